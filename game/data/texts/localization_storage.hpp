#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.hpp"

/// The texts of one language, parallel to the table's keys.
class Localization {
 public:
  std::int32_t langIndex = 0;
  std::vector<std::string> Value;
  void Fields(engine::FieldVisitor& v) {
    v("langIndex", langIndex);
    v("Value", Value);
  }
};

/// The text table: every key once, and per language the texts parallel to the keys. Every text the player sees is
/// looked up here by key in the current language.
class LocalizationStorage {
 public:
  std::vector<std::string> keys;
  /// One entry per language; the index is the language index (0 default, 1 Russian, 2 French, 3 German, 4 Spanish,
  /// 5 Portuguese, 6 Chinese, 7 Korean, 8 Japanese).
  std::vector<Localization> languages;
  /// Key to text in the current language; empty until built.
  std::map<std::string, std::string, std::less<>> langVal;
  std::int32_t CurrentLanguageIndex = 0;
  /// Further tables of the same form, one per area of the game ("texts/items.json"), merged in when the table is
  /// first built, so that each area keeps its texts in a file of its own.
  std::vector<std::string> parts;

  /// Builds `langVal` for that language.
  void GenerateLib(int langindex);
  /// Appends the keys and texts of the parts; a key that is there already is reported and skipped. Done once.
  void MergeParts();
  /// The language index of the device's system language.
  static int DetectSysLang();
  /// The language index for a language code such as "uk" or "pt_BR".
  static int LanguageIndexOf(std::string_view code);
  /// The text of a key in the current language; a key the table lacks shows as itself.
  std::string Text(std::string_view key) const;

  void Fields(engine::FieldVisitor& v) {
    v("keys", keys);
    v("languages", languages);
    v("parts", parts);
  }

 private:
  bool merged_ = false;
};

/// The window templates and the default sprite atlas of placeholder icons ("Weapon").
class UICollector {
 public:
  std::string DefaultAtlas;
  /// Window template paths; the window manager makes each window from it on first use.
  std::vector<std::string> windows;
  void Fields(engine::FieldVisitor& v) {
    v("DefaultAtlas", DefaultAtlas);
    v("windows", windows);
  }
};

/// The named sounds: `audioNames` i is the name of the sound asset `assetReference` i.
class AudioContainer {
 public:
  std::vector<std::string> assetReference;
  std::vector<std::string> audioNames;
  void Fields(engine::FieldVisitor& v) {
    v("assetReference", assetReference);
    v("audioNames", audioNames);
  }
};
