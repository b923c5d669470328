// The item tooltip of the shop windows and the description texts of items.
#include <string_view>
#include <vector>

#include "engine/widgets/label.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/info_modul.hpp"

namespace {

std::string Text(std::string_view key) { return engine::Widgets::Text(key); }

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

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

/// The grade a weapon's bonus value shows: X 700, S 600, A 500, B 400, C 300, D 200, E 100, None 0; any other
/// value as its number.
std::string MultiplyerName(int value) {
  static constexpr std::pair<int, const char*> kGrades[] = {{700, "X"}, {600, "S"}, {500, "A"}, {400, "B"},
                                                            {300, "C"}, {200, "D"}, {100, "E"}, {0, "None"}};
  for (auto& [grade, name] : kGrades)
    if (grade == value) return name;
  return std::to_string(value);
}

int At(const std::vector<std::int32_t>& row, std::size_t index) { return index < row.size() ? row[index] : 0; }

/// The keys whose texts hold two placeholders, "#A" and "#B", for their two values.
bool TakesTwoValues(std::string_view key) { return key == "itemregen" || key == "itemblock" || key == "itemregenmp"; }

}  // namespace

std::string UISingleton::SetDescription(bool first, const std::string& descSource) {
  if (!first) {
    auto values = Split(descSource, '_');
    std::string a = values.size() > 0 ? values[0] : std::string();
    std::string b = values.size() > 1 ? values[1] : std::string();
    return Text("itemcc") + " " + a + "\n" + Text("itemcp") + " " + b;
  }
  if (descSource == "itemnodecr") return Text("itemnodecr");
  auto entries = Split(descSource, '_');
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto parts = Split(entries[i], ':');
    if (parts.size() == 1) {
      text += Text(parts[0]);
      continue;
    }
    const std::string& key = parts[0];
    text += Text(key);
    if (TakesTwoValues(key)) {
      ReplaceAll(text, "#A", parts[1]);
      ReplaceAll(text, "#B", parts.size() > 2 ? parts[2] : std::string());
    } else if (key != "itemfullset") {
      text += " " + parts[1];
    }
    text += key != "itemfullset" && i + 1 < entries.size() ? ", " : "\n";
  }
  return text;
}

void UISingleton::ShowSlotPrevew(engine::Widget* previewWidget, CustomItemInfoModul* ciim,
                                 SimpleTextButton* cm_des_button, engine::Label* cm_des_button_txt,
                                 MetaItemSlot* previewSlot, engine::Label* previerwNameLabel, engine::Label* statName,
                                 const std::vector<engine::Label*>& statBonus, engine::Label* itemType,
                                 InfoModul* infoModul, MetaItemSlot* metaItemSlot, bool) {
  if (!metaItemSlot) {
    if (previewWidget) previewWidget->SetAlpha(0);
    return;
  }
  if (previewWidget) previewWidget->SetAlpha(1);
  auto item = metaItemSlot->ItemContainer;
  auto meta = item ? item->MetaItem : nullptr;

  if (ciim) ciim->Enable(false);
  if (cm_des_button) {
    bool custom = meta && meta->desc_cm;
    cm_des_button->SetEnable(custom);
    if (custom) {
      if (cm_des_button_txt) cm_des_button_txt->SetText(Text(meta->key_button_desc_cm));
      if (ciim) ciim->SetDataByMetaItemAndTriggerSpells(*meta);
    }
  }
  if (previewSlot) {
    previewSlot->SetSprite(metaItemSlot->GetIcon(), metaItemSlot->GetAtlas());
    previewSlot->SetState(item ? item->State : 0);
  }
  if (previerwNameLabel) previerwNameLabel->SetText(metaItemSlot->Name);
  for (auto* label : statBonus)
    if (label) label->SetText("-");

  bool etc = metaItemSlot->MetaItemArchType == MetaItemArchType::Etc;
  ItemStats rows;
  if (etc) {
    rows[0] = {item ? item->Count : 0, 0};
    rows[2] = {0};
  } else if (meta) {
    rows = meta->GetStats(item ? item->State : 0);
  }
  if (itemType) itemType->SetText(Text(metaItemSlot->MetaItemType));

  std::string names[3];
  auto showBonuses = [&](bool grades) {
    if (!meta) return;
    for (std::size_t i = 0; i < meta->CustomBonusEffects.size(); ++i) {
      int position = meta->CustomBonusEffects[i];
      if (position < 0 || position >= static_cast<int>(statBonus.size()) || !statBonus[position]) continue;
      int value = At(meta->CustomBonusEffectValue, i);
      statBonus[position]->SetText(grades ? MultiplyerName(value) : std::to_string(value));
    }
  };
  switch (metaItemSlot->MetaItemArchType) {
    case MetaItemArchType::Weapon:
      if (statName) statName->SetText(Text("multchar"));
      showBonuses(true);
      names[0] = Text("itempatk"), names[1] = Text("itemmatk"), names[2] = Text("disb");
      break;
    case MetaItemArchType::Armor:
    case MetaItemArchType::Jewerly:
      if (statName) statName->SetText(Text("bonuschar"));
      showBonuses(false);
      names[0] = Text("itempdef"), names[1] = Text("itemmdef"), names[2] = Text("itembal");
      break;
    default:
      names[0] = Text("count"), names[1] = "-", names[2] = "-";
      if (statName) statName->SetText(Text("nb"));
      break;
  }

  // The third value: the additive value whose stat id is 0, if there is one.
  std::string third = "-";
  if (!etc)
    for (std::size_t n = 0; n < rows[2].size(); ++n)
      if (n < rows[1].size() && rows[1][n] == 0) {
        third = std::to_string(rows[2][n]);
        break;
      }
  if (infoModul) {
    bool weapon = metaItemSlot->MetaItemArchType == MetaItemArchType::Weapon;
    infoModul->SetsInfo({names[0], names[1], names[2], std::to_string(At(rows[0], 0)), std::to_string(At(rows[0], 1)),
                         third, SetDescription(!weapon, metaItemSlot->Description)});
  }
}
