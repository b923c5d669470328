#include "game/data/texts/localization_storage.hpp"

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

void LocalizationStorage::GenerateLib(int langindex) {
  CurrentLanguageIndex = langindex;
  langVal.clear();
  if (langindex < 0 || langindex >= static_cast<int>(languages.size())) {
    engine::Log::Error("The text table has no language {}", langindex);
    return;
  }
  const auto& values = languages[langindex].Value;
  for (std::size_t i = 0; i < keys.size(); ++i) langVal[keys[i]] = i < values.size() ? values[i] : std::string();
}

int LocalizationStorage::LanguageIndexOf(std::string_view code) {
  std::string language = engine::text::ToLower(code.substr(0, code.find_first_of("_.@-")));
  if (language == "ru" || language == "be" || language == "uk") return 1;
  if (language == "fr") return 2;
  if (language == "de") return 3;
  if (language == "es") return 4;
  if (language == "pt") return 5;
  if (language == "zh") return 6;
  if (language == "ko") return 7;
  if (language == "ja") return 8;
  return 0;
}

int LocalizationStorage::DetectSysLang() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageIndexOf(value);
  }
  return 0;
}

std::string LocalizationStorage::Text(std::string_view key) const {
  auto found = langVal.find(key);
  return found != langVal.end() ? found->second : std::string(key);
}
