/*
 * Writes item effects as text from two parallel number lists, and swaps known keys inside a
 * finished text for their localized words. Both paths look words up through `Localized`, which
 * hands back the key itself when there is no localization table. Nothing is kept between calls.
 */
#include "game/data/texts/item_des.hpp"

#include <clocale>

#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/texts/localization_storage.hpp"

namespace {

std::string Localized(const char* key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : std::string(key);
}

/// How one effect type is written: its key, the marker before a value of 1 or more and before one of 0 or less, and
/// the suffix.
struct EffectForm {
  const char* key;
  const char* positive;
  // `std::to_string` already writes the minus sign, so most forms need just a space here.
  const char* negative;
  const char* suffix;
};

// Types may share a key and differ in unit: 3 and 47 both use `itempatk`, the first in per cent,
// the second as a flat number. For an unlisted type `form` stays unset, so it may be read only
// after a true result.
bool FormOf(int type, EffectForm& form) {
  switch (type) {
    case 0: form = {"itemregenhpi", " +", " ", ""}; return true;
    case 1: form = {"itemregenst", " +", " ", ""}; return true;
    case 2: form = {"itemregenmpi", " +", " ", ""}; return true;
    case 3: form = {"itempatk", " +", " ", "%"}; return true;
    case 4: form = {"itemmatk", " +", " ", "%"}; return true;
    case 5: form = {"itempdef", " +", " ", "%"}; return true;
    case 6: form = {"itemmdef", " +", " ", "%"}; return true;
    case 7: form = {"itemcastspeed", " +", " ", "%"}; return true;
    case 8: form = {"itemmdef", " +", " ", ""}; return true;
    case 9: form = {"itempdef", " +", " ", ""}; return true;
    case 15:
    case 22: form = {"itemstan", " +", " ", ""}; return true;
    case 16:
    case 18:
    case 23: form = {"itemmental", " +", " ", ""}; return true;
    case 19: form = {"iteminvul", " ~", " ~", ""}; return true;
    case 21: form = {"itemshieldst", " +", " ", ""}; return true;
    case 26: form = {"itemrmp", " ", "+", "%"}; return true;
    case 27: form = {"itemdesrmp", " ", " ", "%"}; return true;
    case 28: form = {"itemhpow", " +", " ", "%"}; return true;
    case 29:
    case 30:
    case 31: form = {"itemhpow", " +", " +", "%"}; return true;
    case 35: form = {"itemref", " +", " +", "%"}; return true;
    case 36: form = {"hp", " +", "", ""}; return true;
    case 37: form = {"mp", " +", "", ""}; return true;
    case 47: form = {"itempatk", " +", "", ""}; return true;
    case 48: form = {"itemmatk", " +", "", ""}; return true;
    case 50: form = {"itemexp", " +", "", "%"}; return true;
    case 51: form = {"itemrenergy", " +", "", "%"}; return true;
    case 52: form = {"itemregenst", " +", "", ""}; return true;
    case 101: form = {"itemfchcr", " +", " ", ""}; return true;
    case 102: form = {"itemfstrcr", " +", " ", ""}; return true;
    case 111: form = {"itemmchcr", " +", " ", ""}; return true;
    case 112: form = {"itemmstrcr", " +", " ", ""}; return true;
    default: return false;
  }
}

/// Type 52 shows a hundredth, in the number culture of the device (the only text that follows it).
std::string Hundredth(int value) {
  float part = static_cast<float>(value) / 100.0f;
  std::string text = engine::text::FromFloatG(part, 7);
  // The mark comes from the C locale in force; if that gives none, the point stays. A value of 250
  // reads 2.5, or 2,5 where the mark is a comma.
  const char* mark = std::localeconv()->decimal_point;
  if (mark && *mark && *mark != '.') text = engine::text::Replace(text, ".", mark);
  return text;
}

}  // namespace

std::string SH::ItemDes::ExtractDescrSpell(const std::vector<std::int32_t>& tNumeric,
                                           const std::vector<std::int32_t>& iNumeric) {
  std::string text;
  for (std::size_t i = 0; i < tNumeric.size(); ++i) {
    // A value list that is too short counts as zeros, and zero effects are left out of the text.
    int value = i < iNumeric.size() ? iNumeric[i] : 0;
    if (value == 0) continue;
    int type = tNumeric[i];
    std::string number = type == 52 ? Hundredth(value) : std::to_string(value);
    EffectForm form;
    if (FormOf(type, form)) {
      // The sign is chosen from the raw value, not from the hundredth: type 52 with 50 still takes
      // the plus and reads +0.5. Type 3 with -5 ends in -5%.
      text += Localized(form.key) + (value >= 1 ? form.positive : form.negative) + number + form.suffix;
    } else {
      text += "~undefined +" + number;
    }
    if (i + 1 < tNumeric.size()) text += ", ";
  }
  return text;
}

// Order matters in the key list: `itemhpow` must precede `itemhp`, which is its beginning, or the
// shorter key would replace part of it and leave "ow" behind. Each pass works on the result of the
// one before, so a localized word that contains a later key is changed too.
std::string SH::ItemDes::ForwardKeys(std::string source) {
  static const char* const kKeys[] = {"itemcc",      "itemcp",     "itemhpow",   "itemhp",   "itemmp",
                                      "itempdef",    "itemmdef",   "itempatk",   "itemmatk", "itemrmp",
                                      "itemrenergy", "itemrend",   "itemexp",    "itemref",  "itemfchcr",
                                      "itemmchcr",   "itemfstrcr", "itemmstrcr", "itemstan", "itemmental"};
  for (const char* key : kKeys) source = engine::text::Replace(source, key, Localized(key));
  return source;
}
