#pragma once
// The fixture of the item windows' journeys: the real game booted on the real content, offline, with a character
// made as the creator makes one, in the world with the HUD showing. Errors that name these windows, their
// templates or their texts fail a journey; the world's own are other journeys' business.
#include <string>

#include "engine/widgets/label.hpp"
#include "game/data/records/char_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "tests/support/world_journey.hpp"

class JourneyWindows : public testing_support::WorldJourney {
 protected:
  using Op = PlayerEntityOperator;

  JourneyWindows()
      : WorldJourney({"ui/items", "texts/windows", "InventoryPopUp", "ItemVendorWindow", "BuyItemWindow",
                      "SellItemsWindow", "EnchantItemWindow", "CountSelectionPopUp", "CoinWindow", "SpellVendorWindow",
                      "StatsPopUp", "PopUpLootPreview", "TutorialPopUp", "QuestLogWindow", "CustomItemInfoModul",
                      "text key"}) {}

  CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }

  /// The text a label under a window shows.
  static std::string TextOf(UIWindow* window, const std::string& path) {
    auto* object = Part(window, path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->Text() : std::string();
  }

  static std::string T(const char* key) { return engine::Widgets::Text(key); }

  /// How many of an item the character carries, over all stacks.
  int Held(std::uint32_t id) {
    int count = 0;
    for (auto& item : Character().Inventory)
      if (item && item->MetaID() == id) count += item->Count;
    return count;
  }
  /// The shown slot of a list that holds an item of that id.
  template <class Slots>
  static MetaItemSlot* SlotOf(const Slots& slots, std::uint32_t id) {
    for (auto& slot : slots)
      if (slot && slot->ItemContainer && slot->ItemContainer->MetaID() == id && slot->GetObject().ActiveSelf())
        return slot.Get();
    return nullptr;
  }
  /// Sets the gold as the game's own operations change it.
  void Gold(std::uint32_t gold) {
    Op::RemoveGold(Character().GetGold);
    Op::AddGold(gold);
  }
};
