/*
 * Appends the texts of the part tables to the main table once, then builds the key-to-text map of
 * one language from the result. Entry i of a language belongs to key i, and the merge pads short
 * columns to keep that so. GenerateLib has to run before Text can give more than the key itself,
 * and again for each change of language.
 */
#include "game/data/texts/localization_storage.hpp"

#include <cstdlib>
#include <set>

#include "engine/assets/content.hpp"
#include "engine/assets/json.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

void LocalizationStorage::MergeParts() {
  if (merged_) return;
  // Set before the work, so a part that cannot be read is reported once and not tried again.
  merged_ = true;
  std::set<std::string, std::less<>> known(keys.begin(), keys.end());
  for (auto& path : parts) {
    std::string error;
    auto text = engine::Content::Read(path, &error);
    if (!text) {
      engine::Log::Error("{}", error);
      continue;
    }
    LocalizationStorage part;
    engine::json::Report report;
    if (!engine::json::Read(part, *text, path, report)) engine::Log::Error("{}", report.Text());
    if (languages.size() < part.languages.size()) languages.resize(part.languages.size());
    for (std::size_t i = 0; i < part.keys.size(); ++i) {
      if (!known.insert(part.keys[i]).second) {
        engine::Log::Error("{}: the text key \"{}\" is there already", path, part.keys[i]);
        continue;
      }
      std::size_t at = keys.size();
      keys.push_back(std::move(part.keys[i]));
      for (std::size_t l = 0; l < languages.size(); ++l) {
        auto& values = languages[l].Value;
        // Pads a short column up to the new key's index: with 10 keys before this one and 7 texts,
        // 3 empty texts go in and the new one lands at index 10.
        values.resize(at, std::string());
        // A language the part lacks, or a text it lacks, is empty (read by pointer: a copy of the part's whole
        // column per key made the merge quadratic).
        auto* from = l < part.languages.size() ? &part.languages[l].Value : nullptr;
        values.push_back(from && i < from->size() ? std::move((*from)[i]) : std::string());
      }
    }
  }
}

void LocalizationStorage::GenerateLib(int langindex) {
  MergeParts();
  CurrentLanguageIndex = langindex;
  // Emptied before the range check, so a bad index leaves no texts of the former language and Text
  // shows the keys.
  langVal.clear();
  if (langindex < 0 || langindex >= static_cast<int>(languages.size())) {
    engine::Log::Error("The text table has no language {}", langindex);
    return;
  }
  const auto& values = languages[langindex].Value;
  for (std::size_t i = 0; i < keys.size(); ++i) langVal[keys[i]] = i < values.size() ? values[i] : std::string();
}

int LocalizationStorage::LanguageIndexOf(std::string_view code) {
  // Only the part before the first separator counts: "pt_BR.UTF-8" becomes "pt" and gives 5, while
  // "C" matches nothing and gives 0.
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
    // The first variable that is not empty decides alone: LC_ALL "C" gives 0 even if LANG is
    // "de_DE".
    if (value && *value) return LanguageIndexOf(value);
  }
  return 0;
}

std::string LocalizationStorage::Text(std::string_view key) const {
  auto found = langVal.find(key);
  return found != langVal.end() ? found->second : std::string(key);
}
