/*
 * Turns an item slot into the text, numbers and colours of a preview panel, and turns description
 * sources and bonus values into display strings. FillItemPreview reads the item's catalog row and
 * level, then writes through the widget pointers it is given, testing each for null. Order
 * matters: the bonus labels are reset first, the stat rows are read next, the bonuses are written
 * over the reset, and the info module gets its strings last. No state is kept here between calls,
 * so whatever a fill leaves untouched still shows the previous item.
 */
#include "game/ui/windows/item_preview.hpp"

#include <string_view>

#include "engine/widgets/label.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/info_modul.hpp"

namespace {

// Tints a bonus that the next enchant level would change; an unchanged one is set to white.
const engine::Color kComparedColor{0.45f, 0.95f, 0.45f, 1};

std::string Text(std::string_view key) { return engine::Widgets::Text(key); }

// Empty parts are kept, so the result holds at least one element: "" gives {""} and "a__b" gives
// {"a", "", "b"}. ItemDescriptionText relies on this when it reads parts[0] unchecked.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

/// A description as it is built: the pieces of the keys' texts, whose "#A" and "#B" are placeholders, and the values
/// put in their place, which read as they are. A value that holds "#A" fills no later placeholder: were it one, each
/// entry could multiply the text.
class DescriptionText {
 public:
  // Neighbouring key texts merge into one piece; a new piece starts only at the beginning or after
  // a value, so that values stay apart from searchable text.
  void Append(const std::string& text) {
    if (pieces_.empty() || pieces_.back().value) pieces_.push_back({std::string(), false});
    pieces_.back().text += text;
  }
  void AppendValue(std::string value) { pieces_.push_back({std::move(value), true}); }
  /// Puts `value` in place of every `placeholder` in the keys' texts so far.
  void Fill(std::string_view placeholder, const std::string& value) {
    // The list is rebuilt because one text can become several pieces: "+#A/#B" filled with 5 for
    // "#A" becomes "+", the value "5" and "/#B", which is still open to the next Fill.
    std::vector<Piece> filled;
    for (auto& piece : pieces_) {
      if (piece.value) {
        filled.push_back(std::move(piece));
        continue;
      }
      std::size_t start = 0;
      for (auto at = piece.text.find(placeholder); at != std::string::npos;
           start = at + placeholder.size(), at = piece.text.find(placeholder, start)) {
        filled.push_back({piece.text.substr(start, at - start), false});
        filled.push_back({value, true});
      }
      // The rest after the last match, or the whole text when nothing matched. It may be empty.
      filled.push_back({piece.text.substr(start), false});
    }
    pieces_ = std::move(filled);
  }
  std::string Text() const {
    std::string text;
    for (auto& piece : pieces_) text += piece.text;
    return text;
  }

 private:
  struct Piece {
    std::string text;
    bool value;
  };
  std::vector<Piece> pieces_;
};

/// Catalogs may leave a row short: a missing value reads 0 rather than past the row's end.
int At(const std::vector<std::int32_t>& row, std::size_t index) { return index < row.size() ? row[index] : 0; }

/// The keys whose texts hold two placeholders, "#A" and "#B", for their two values.
bool TakesTwoValues(std::string_view key) { return key == "itemregen" || key == "itemblock" || key == "itemregenmp"; }

std::string Number(int value) { return std::to_string(value); }

/// How one variant shows the bonuses of one family.
struct BonusLook {
  // Values pass through GradeName instead of being printed as plain numbers.
  bool grades = false;
  // Labels of the item's attributes are blanked, replacing even the "-" of the reset.
  bool empty = false;
  // Values come from the catalog row as it stands, not from the stats computed for the item's
  // level.
  bool fromCatalog = false;
};

// The braces fill grades, empty and fromCatalog in that order. Weapons show grades in every
// variant, and only Vendor takes them by level. Armor uses level values in Vendor and Inventory,
// as grades only with ScaleSphere. Jewerly is blank in those two variants and shows catalog
// numbers in the others.
BonusLook LookFor(PreviewVariant variant, MetaItemArchType family, EnchantType enchant) {
  bool sphere = enchant == EnchantType::ScaleSphere;
  bool levelled = variant == PreviewVariant::Vendor || variant == PreviewVariant::Inventory;
  switch (family) {
    case MetaItemArchType::Weapon: return {true, false, variant != PreviewVariant::Vendor};
    case MetaItemArchType::Armor: return {levelled && sphere, false, !levelled};
    case MetaItemArchType::Jewerly: return {false, levelled, !levelled};
    default: return {};
  }
}

// Closes the extra description on each fill, so that the previous item's text does not stay open,
// then offers the button only if the catalog row has one. Without a row the button goes off.
void ShowCustomDescription(const ItemPreviewWidgets& w, const MetaItemObject* meta) {
  if (w.ciim) w.ciim->Enable(false);
  if (!w.customButton) return;
  bool custom = meta && meta->desc_cm;
  w.customButton->SetEnable(custom);
  if (!custom) return;
  if (w.customButtonText) w.customButtonText->SetText(Text(meta->key_button_desc_cm));
  if (w.ciim) w.ciim->SetDataByMetaItemAndTriggerSpells(*meta);
}

// Attribute numbers come from catalog data, so one that has no label in this panel gives null and
// its bonus is skipped.
engine::Label* BonusLabel(const ItemPreviewWidgets& w, int attribute) {
  if (attribute < 0 || attribute >= static_cast<int>(w.statBonus.size())) return nullptr;
  return w.statBonus[attribute];
}

// Entry k of the effects names the attribute, and thus the label; the same k picks the value, from
// the catalog list or from row 4 of the level's stats. A null `next` means no comparison.
void ShowBonuses(const ItemPreviewWidgets& w, const MetaItemObject& meta, const ItemStats& rows, BonusLook look,
                 const ItemStats* next) {
  for (std::size_t k = 0; k < meta.CustomBonusEffects.size(); ++k) {
    auto* label = BonusLabel(w, meta.CustomBonusEffects[k]);
    if (!label) continue;
    int value = look.fromCatalog ? At(meta.CustomBonusEffectValue, k) : At(rows[4], k);
    auto show = [&](int v) { return look.grades ? GradeName(v) : Number(v); };
    if (look.empty) {
      label->SetText("");
    } else if (next && (meta.EnchantType == EnchantType::ScaleSphere || meta.EnchantType == EnchantType::OlfKanore) &&
               meta.MetaItemArchType == MetaItemArchType::Armor) {
      // Going from 100 to 200 reads "E=>D" when grades are shown and "100=>200" when they are not;
      // an equal value is shown once.
      int after = At((*next)[4], k);
      bool grow = after != value;
      label->SetText(grow ? show(value) + "=>" + show(after) : show(value));
      label->SetColor(grow ? kComparedColor : engine::Color::White());
    } else {
      label->SetText(show(value));
    }
  }
}

}  // namespace

std::string GradeName(int value) {
  static constexpr std::pair<int, const char*> kGrades[] = {{700, "X"}, {600, "S"}, {500, "A"}, {400, "B"},
                                                            {300, "C"}, {200, "D"}, {100, "E"}, {0, "None"}};
  // The match is exact, not a range: 300 gives "C", but 350 gives "350".
  for (auto& [grade, name] : kGrades)
    if (grade == value) return name;
  return Number(value);
}

std::string ItemDescriptionText(bool first, const std::string& descSource) {
  if (!first) {
    // "15_30" puts 15 after the first text and 30 after the second, on two lines. A missing part
    // leaves its line without a value.
    auto values = Split(descSource, '_');
    std::string a = values.size() > 0 ? values[0] : std::string();
    std::string b = values.size() > 1 ? values[1] : std::string();
    return Text("itemcc") + " " + a + "\n" + Text("itemcp") + " " + b;
  }
  if (descSource == "itemnodecr") return Text("itemnodecr");
  // Split would make one empty key of an empty source and look that up, so it is answered
  // beforehand.
  if (descSource.empty()) return "";
  auto entries = Split(descSource, '_');
  DescriptionText text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto parts = Split(entries[i], ':');
    // An entry without a colon is a bare key: its text is added with no separator or line end.
    if (parts.size() == 1) {
      text.Append(Text(parts[0]));
      continue;
    }
    const std::string& key = parts[0];
    text.Append(Text(key));
    if (TakesTwoValues(key)) {
      // Fill covers all key texts so far, so a placeholder left open by an earlier entry is filled
      // here too. A missing second value replaces "#B" with nothing.
      text.Fill("#A", parts[1]);
      text.Fill("#B", parts.size() > 2 ? parts[2] : std::string());
    } else if (key != "itemfullset") {
      text.Append(" ");
      text.AppendValue(parts[1]);
    }
    // Entries with values are joined by commas and the last ends the line. "itemfullset" ends its
    // line wherever it stands, and its value is not shown.
    text.Append(key != "itemfullset" && i + 1 < entries.size() ? ", " : "\n");
  }
  return text.Text();
}

void FillItemPreview(const ItemPreviewWidgets& w, MetaItemSlot* slot, PreviewVariant variant, bool compareNext) {
  if (!slot) {
    if (w.panel) w.panel->SetAlpha(0);
    return;
  }
  if (w.panel) w.panel->SetAlpha(1);
  auto item = slot->ItemContainer;
  // A slot may hold no item, or an item no catalog row; the parts that depend on the row are then
  // skipped.
  const MetaItemObject* meta = item ? item->MetaItem.get() : nullptr;
  int level = item ? item->State : 0;
  int count = item ? item->Count : 0;

  if (variant != PreviewVariant::Loot) ShowCustomDescription(w, meta);
  if (w.previewSlot) {
    w.previewSlot->SetSprite(slot->GetIcon(), slot->GetAtlas());
    w.previewSlot->SetState(level);
  }
  if (w.name) w.name->SetText(slot->Name);
  // Attributes this item lacks would otherwise keep the last item's values. Only Vendor
  // comparisons tint labels, so only Vendor resets the colour.
  for (auto* label : w.statBonus) {
    if (!label) continue;
    label->SetText("-");
    if (variant == PreviewVariant::Vendor) label->SetColor(engine::Color::White());
  }

  auto family = slot->MetaItemArchType;
  bool etc = family == MetaItemArchType::Etc;
  // As used here, row 0 holds the physical and magical values, row 1 the stat ids of the additive
  // values in row 2, and row 4 the bonuses.
  ItemStats rows;
  if (etc) {
    // The count takes the place of the physical value, under the "count" name chosen below: a
    // stack of 12 shows "12".
    rows[0] = {count, 0};
    rows[2] = {0};
  } else if (meta) {
    rows = meta->GetStats(level);
  }
  ItemStats next;
  bool comparing = compareNext && variant == PreviewVariant::Vendor && meta && !etc;
  if (comparing) next = meta->GetStats(level + 1);
  if (w.itemType) w.itemType->SetText(Text(slot->MetaItemType));

  std::string names[3];
  auto enchant = meta ? meta->EnchantType : EnchantType::NotEnchanted;
  switch (family) {
    case MetaItemArchType::Weapon:
      if (w.statName) w.statName->SetText(Text("multchar"));
      names[0] = Text("itempatk"), names[1] = Text("itemmatk"), names[2] = Text("disb");
      break;
    case MetaItemArchType::Armor:
    case MetaItemArchType::Jewerly: {
      bool multiplied =
          family == MetaItemArchType::Armor && variant == PreviewVariant::Vendor && enchant == EnchantType::ScaleSphere;
      if (w.statName) w.statName->SetText(Text(multiplied ? "multchar" : "bonuschar"));
      names[0] = Text("itempdef"), names[1] = Text("itemmdef"), names[2] = Text("itembal");
      break;
    }
    default:
      if (w.statName) w.statName->SetText(Text("nb"));
      names[0] = Text("count"), names[1] = "-", names[2] = "-";
      break;
  }
  if (meta && !etc) ShowBonuses(w, *meta, rows, LookFor(variant, family, enchant), comparing ? &next : nullptr);

  // The third value: the additive value whose stat id is 0 (balance), if there is one.
  std::string third = "-";
  if (!etc)
    for (std::size_t n = 0; n < rows[2].size(); ++n)
      if (n < rows[1].size() && rows[1][n] == 0) {
        // Rows 1 and 2 run in parallel and the first match wins: ids {3, 0} with values {12, 40}
        // give "40".
        third = Number(rows[2][n]);
        break;
      }
  std::string physical = Number(At(rows[0], 0)), magical = Number(At(rows[0], 1));
  if (comparing) {
    physical += " => " + Number(At(next[0], 0));
    magical += " => " + Number(At(next[0], 1));
  }
  if (w.infoModul)
    w.infoModul->SetsInfo({names[0], names[1], names[2], physical, magical, third,
                           ItemDescriptionText(family != MetaItemArchType::Weapon, slot->Description)});
}
