// Enchanting: the attempt, the stored result, and how the stats and the look follow a worn piece.
#include "engine/core/random.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"

namespace {
// Indices into the `Equiped` slots.
constexpr int kShieldSlot = 5;
constexpr int kSphereSlot = 13;

CharacterCalculator& Calculator() { return *PlayerEntity::CharacterCalcr; }
EquipmentSlots& Slots() { return PlayerEntity::CurrentCharacter->Equiped; }

// From level 6, success gives 7, a blessed failure keeps 6 and a plain failure drops to 0.
int NewLevel(int state, bool success, bool blessed) { return success ? state + 1 : blessed ? state : 0; }

// Feeds the worn sphere at its current level into the attack rate; with an empty slot the
// calculator is left alone.
void TakeSphere() {
  if (ItemRef sphere = Slots()[kSphereSlot]; sphere && sphere->MetaItem) {
    Calculator().CalculateAttackRateFromSphere(sphere->MetaItem->GetStats(sphere->State));
  }
}

/// The equipment slot that holds this very instance (by instance id); -1 when it is not worn.
int WornSlot(const ItemRef& item) {
  for (int slot = 0; slot < static_cast<int>(Slots().size()); ++slot)
    if (Slots()[slot] && Slots()[slot]->UID == item->UID) return slot;
  return -1;
}
}  // namespace

// The outcome is fixed up front and the resulting level is saved first; the live item changes in
// the callback. That callback works the level out again from `State`, so `State` must not change
// in between, or the stored and live levels would differ.
void PlayerEntityOperator::TryEnchant(ItemRef itemContainer, engine::Action<bool> success, int safeEnchant,
                                      float procentFail, bool blessed) {
  if (!itemContainer) return;
  // `procentFail` is a fraction: with 0.3, draws up to and including 0.3 fail.
  bool outcome = engine::Random::Value() > procentFail;
  // Stays 1 until one of the CalculateEnchant methods resets it in the callback.
  CurrentlyEnchantWorker = 1;
  // The comparison includes the limit: with `safeEnchant` 3, an attempt at level 3 still succeeds
  // and reaches 4, and the first risky attempt is the one from 4.
  if (itemContainer->State <= safeEnchant) outcome = true;
  int level = NewLevel(itemContainer->State, outcome, blessed);
  // Decides where the level is stored: a worn piece is saved under its slot, any other under its
  // UID in the inventory.
  int slot = WornSlot(itemContainer);
  if (slot >= 0) {
    UploadEquipedItemWithState(
        itemContainer, slot, level, engine::Action<>([itemContainer, success, outcome, blessed, slot] {
          AppHelper::Current()->DeferredInvoke(engine::Action<>([itemContainer, success, outcome, blessed, slot] {
            // Must run before the look is updated, because SetWearState is given the new `State`.
            CalculateEnchantEquiped(itemContainer, outcome, blessed);
            // Slots 4 and 5 show the item's own level, while slots 0 to 3 share the colour that
            // SetColorState picks.
            if (slot == 4 || slot == kShieldSlot) {
              EntityManager::Current()->SetWearState(MainCharacterGUID(), slot, itemContainer->State);
            } else if (slot <= 3) {
              SetColorState();
            }
            success(outcome);
            InventoryChanged.Raise();
          }));
        }));
  } else {
    UploadInventoryItemWithNewState(
        itemContainer, level, engine::Action<>([itemContainer, success, outcome, blessed] {
          AppHelper::Current()->DeferredInvoke(engine::Action<>([itemContainer, success, outcome, blessed] {
            CalculateEnchantInventory(itemContainer, outcome, blessed);
            success(outcome);
            InventoryChanged.Raise();
          }));
        }));
  }
  InventoryChanged.Raise();
}

// An item that is not worn has no stats in the calculator, so its level alone changes.
void PlayerEntityOperator::CalculateEnchantInventory(ItemRef itemContainer, bool random, bool blessed) {
  CurrentlyEnchantWorker = 0;
  if (itemContainer) itemContainer->State = NewLevel(itemContainer->State, random, blessed);
}

// Expects `State` to hold the level from before the attempt, because the bonuses counted at that
// level are withdrawn before the new ones go in.
void PlayerEntityOperator::CalculateEnchantEquiped(ItemRef itemContainer, bool random, bool blessed) {
  CurrentlyEnchantWorker = 0;
  if (!itemContainer) return;
  if (!itemContainer->MetaItem) {
    itemContainer->State = NewLevel(itemContainer->State, random, blessed);
    StatsUpdated.Raise();
    return;
  }
  const MetaItemObject& definition = *itemContainer->MetaItem;
  switch (definition.MetaItemArchType) {
    case MetaItemArchType::Weapon: {
      itemContainer->State = NewLevel(itemContainer->State, random, blessed);
      // Weapons in the other slots do not feed the calculator; for them the new level is enough.
      ItemRef inHand = Slots()[PlayerEntity::CurrentCharacter->CWSlot];
      if (inHand && inHand->UID == itemContainer->UID) {
        // The last argument tells the calculator whether the sphere slot is empty; a worn sphere
        // is applied right after.
        Calculator().CalculateAttackRateFromWeapon(definition.GetStats(itemContainer->State),
                                                   CharacterStaticInfo::CheckScaleTypePhys(definition.EnchantType),
                                                   !Slots()[kSphereSlot]);
        TakeSphere();
        EntityManager::Current()->SetWeaponState(MainCharacterGUID(), itemContainer->MetaID(), itemContainer->State);
      }
      break;
    }
    case MetaItemArchType::Armor:
      // A sphere works through the attack rate instead of the item bonuses, so nothing is
      // withdrawn or added here.
      if (definition.ItemSlotType == ItemSlotType::ScaleSphere) {
        itemContainer->State = NewLevel(itemContainer->State, random, blessed);
        Calculator().CalculateAttackRateFromSphere(definition.GetStats(itemContainer->State));
        break;
      }
      [[fallthrough]];
    case MetaItemArchType::Jewerly: {
      // A worn shield that cannot block with the weapon in hand has no stats counted: only its level changes.
      bool counted = !(WornSlot(itemContainer) == kShieldSlot && !shieldStatAdded);
      // Has to come before `State` changes: going from 4 to 5, the level 4 stats leave and the
      // level 5 stats enter. Reversed, level 5 stats would be withdrawn that had not been added.
      if (counted) Calculator().RemoveBonusFromItem(definition.GetStats(itemContainer->State), true, true);
      itemContainer->State = NewLevel(itemContainer->State, random, blessed);
      if (counted) Calculator().AddBonusFromItem(definition.GetStats(itemContainer->State), true, true);
      TakeSphere();
      break;
    }
    default: break;
  }
  StatsUpdated.Raise();
}
