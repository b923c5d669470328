// Equipment bonuses, and the inventory and equipment operations: what is worn feeds the calculator, exactly what was
// added is withdrawn again, and every change is stored item by item.
#include <algorithm>
#include <map>

#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"

namespace {
// Slot layout used below: 0 is the body armour, 1 to 3 complete its set, 5 is the shield, 10 to 12
// hold weapons with `CWSlot` naming the one in hand, and 13 is the sphere.
constexpr int kShieldSlot = 5;
constexpr int kSphereSlot = 13;

const std::string& Guid() { return PlayerEntity::MainCharacterGUID(); }
CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }
CharacterCalculator& Calculator() { return *PlayerEntity::CharacterCalcr; }
EquipmentSlots& Slots() { return PlayerEntity::CurrentCharacter->Equiped; }
EntityManager& Registry() { return *EntityManager::Current(); }

bool Valid(const ItemRef& item) { return item && item->MetaItem; }
// Reads a slot with a range check and returns null outside it. The result is a copy of the
// reference, so changing a slot has to go through Slots().
ItemRef Slot(int slot) { return slot >= 0 && slot < static_cast<int>(Slots().size()) ? Slots()[slot] : nullptr; }

/// The item's stats at its enchant level; none for an item without a definition.
ItemStats Leveled(const ItemRef& item) { return Valid(item) ? item->MetaItem->GetStats(item->State) : ItemStats{}; }
/// The item's catalog stats, without enchant growth.
ItemStats Catalog(const ItemRef& item) { return Valid(item) ? item->MetaItem->GetStats() : ItemStats{}; }

// The two flags choose which parts of the stats are counted. A later Remove has to use the same
// flags and the same level, or a remainder stays in the calculator.
void Add(const ItemStats& stats, bool base, bool additive) { Calculator().AddBonusFromItem(stats, base, additive); }
void Remove(const ItemStats& stats, bool base, bool additive) {
  Calculator().RemoveBonusFromItem(stats, base, additive);
}

/// The set bonus is carried by the body armour: its catalog additive values, without enchant growth.
void AddSetBonus() { Add(Catalog(Slot(0)), false, true); }
// Reads slot 0 at the moment of the call, so it must run while the armour that brought the bonus
// is still in the slot.
void RemoveSetBonus() { Remove(Catalog(Slot(0)), false, true); }

// With an empty slot this withdraws nothing; taking a sphere off goes through RemoveBonusSphere.
void TakeSphere() {
  if (ItemRef sphere = Slot(kSphereSlot)) Calculator().CalculateAttackRateFromSphere(Leveled(sphere));
}

// Requires a valid item, since the definition is read without a check.
MetaItemArchType Family(const ItemRef& item) { return item->MetaItem->MetaItemArchType; }

/// The shield counts only while it can block with the weapon in hand.
void JudgeShield() {
  ItemRef shield = Slot(kShieldSlot);
  if (!shield) return;
  // `shieldStatAdded` records whether the shield is in the calculator right now. Comparing it with
  // the present ability to block makes repeated calls harmless: stats move only when the two
  // differ.
  bool canBlock = PlayerEntityOperator::CanBlockShield();
  if (PlayerEntityOperator::shieldStatAdded && !canBlock) {
    Remove(Leveled(shield), true, true);
    PlayerEntityOperator::shieldStatAdded = false;
  } else if (!PlayerEntityOperator::shieldStatAdded && canBlock) {
    Add(Leveled(shield), true, true);
    PlayerEntityOperator::shieldStatAdded = true;
  }
}

// Compares references, so it removes this very container and not another entry with the same meta
// id.
void RemoveFromList(std::vector<ItemRef>& list, const ItemRef& item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}
}  // namespace

// Equipment bonuses

void PlayerEntityOperator::ReCalculateFullEquiped() {
  // Adds on top of what the calculator holds, so earlier equipment bonuses have to be cleared
  // first, as REBUILDCharacter does; a second run without that would count everything twice.
  setoviyBonusActiven = false;
  // Slot 0 goes in without its additive part, which is counted separately as the set bonus. Slots
  // 10 to 13 are left out of both loops because weapons and the sphere act through the attack
  // rate.
  for (int slot = 0; slot <= 9; ++slot)
    if (ItemRef item = Slot(slot); Valid(item)) Add(Leveled(item), true, slot != 0);
  for (int slot = 14; slot <= 18; ++slot)
    if (ItemRef item = Slot(slot); Valid(item)) Add(Leveled(item), true, true);
  // The loop above has counted the shield unconditionally; here it is taken out again if it cannot
  // block, and the flag is brought into line.
  if (ItemRef shield = Slot(kShieldSlot); Valid(shield)) {
    if (!CanBlockShield()) {
      Remove(Leveled(shield), true, true);
      shieldStatAdded = false;
    } else {
      shieldStatAdded = true;
    }
  }
  if (Valid(Slot(0))) {
    // The flag is kept because later removals rely on it to know whether the set bonus was added.
    setoviyBonusActiven = CheckSetBonusAvaliable();
    if (setoviyBonusActiven) AddSetBonus();
  }
  if (ItemRef weapon = Slot(Character().CWSlot); Valid(weapon)) {
    Calculator().CalculateAttackRateFromWeapon(
        Leveled(weapon), CharacterStaticInfo::CheckScaleTypePhys(weapon->MetaItem->EnchantType), !Slot(kSphereSlot));
    TakeSphere();
  }
  StatsUpdated.Raise();
}

// Mirrors ReCalculateFullEquiped and leaves the slots filled. It depends on the shield and set
// flags telling what was really added, so they are reset at the very end.
void PlayerEntityOperator::ClearEquiped() {
  for (int slot = 0; slot <= 9; ++slot) {
    ItemRef item = Slot(slot);
    // A shield that is not counted is passed over, since withdrawing it would take off stats that
    // were not added.
    if (!Valid(item) || (slot == kShieldSlot && !shieldStatAdded)) continue;
    if (slot == 0) {
      // The set bonus went in from the catalog values; it comes out the same way.
      Remove(Leveled(item), true, false);
      if (setoviyBonusActiven) RemoveSetBonus();
    } else {
      Remove(Leveled(item), true, true);
    }
  }
  for (int slot = 14; slot <= 18; ++slot)
    if (ItemRef item = Slot(slot); Valid(item)) Remove(Leveled(item), true, true);
  Calculator().RemoveBonusAttacks();
  shieldStatAdded = false;
  setoviyBonusActiven = false;
}

// `CustomRequirment` serves as the set number, with 0 meaning no set. Slots 0 to 3 holding 12, 12,
// 12, 12 form a set; 12, 12, 0, 12 or an empty slot among them do not.
bool PlayerEntityOperator::CheckSetBonusAvaliable() {
  ItemRef armour = Slot(0);
  if (!Valid(armour) || armour->MetaItem->CustomRequirment == 0) return false;
  for (int slot = 1; slot <= 3; ++slot) {
    ItemRef piece = Slot(slot);
    if (!Valid(piece) || piece->MetaItem->CustomRequirment != armour->MetaItem->CustomRequirment) return false;
  }
  return true;
}

// Needs a shield in its slot and, in the `CWSlot` slot, a weapon whose definition has `CustomMark`
// set. The answer changes with either slot, so JudgeShield has to follow a weapon change.
bool PlayerEntityOperator::CanBlockShield() {
  ItemRef weapon = Slot(Character().CWSlot);
  return Slot(kShieldSlot) && Valid(weapon) && weapon->MetaItem->CustomMark;
}

// Returns -1 when no valid armour is worn; GetWeaponType does the same for the weapon in hand.
int PlayerEntityOperator::GetArmorType() {
  ItemRef armour = Slot(0);
  return Valid(armour) ? armour->MetaItem->PassiveIndex : -1;
}

int PlayerEntityOperator::GetWeaponType() {
  ItemRef weapon = Slot(Character().CWSlot);
  return Valid(weapon) ? weapon->MetaItem->PassiveIndex : -1;
}

// With `inGame` false just the look and `CWSlot` are set; stats, saving and events are left out,
// which lets REBUILDCharacter count the equipment afterwards.
void PlayerEntityOperator::SetWeaponFromCWSlot(int index, bool inGame) {
  // An index outside the weapon slots falls back to the first of them, so 9 and 13 both become 10.
  if (index < 10 || index > 12) index = 10;
  ItemRef weapon = Slot(index);
  if (Valid(weapon)) {
    if (inGame) {
      Calculator().CalculateAttackRateFromWeapon(
          Leveled(weapon), CharacterStaticInfo::CheckScaleTypePhys(weapon->MetaItem->EnchantType), !Slot(kSphereSlot));
      TakeSphere();
    }
    Registry().SetWeapon(Guid(), weapon->MetaID(), weapon->State, false);
    Registry().SetCheckMetaId(Guid(), static_cast<std::uint32_t>(weapon->MetaItem->MetaCheckID));
  } else {
    // An empty slot leaves the hand bare, so the attack bonuses of the previous weapon have to go.
    if (inGame) Calculator().RemoveBonusAttacks();
    Registry().UnEquipWeapon(Guid());
  }
  if (inGame) {
    PlayerSaveHandler::ChangeCWESlot(Guid(), index);
    // The new weapon may allow or prevent blocking, which decides whether the shield's stats
    // count.
    JudgeShield();
    WeaponsChanged.Raise();
    StatsUpdated.Raise();
  }
  Character().CWSlot = index;
}

void PlayerEntityOperator::SetItem(ItemRef itemContainer, bool inGame) {
  if (!Valid(itemContainer)) return;
  switch (Family(itemContainer)) {
    case MetaItemArchType::Weapon:
      Registry().SetWeapon(Guid(), itemContainer->MetaID(), itemContainer->State, false);
      Registry().SetCheckMetaId(Guid(), static_cast<std::uint32_t>(itemContainer->MetaItem->MetaCheckID));
      Slots()[10] = itemContainer;
      break;
    case MetaItemArchType::Jewerly:
      // The false holds back StatsUpdated, which this method raises itself at the end.
      if (inGame) SetJewerly(itemContainer, 7, false);
      break;
    case MetaItemArchType::Armor:
      SetWear(itemContainer, inGame);
      if (inGame) TakeSphere();
      break;
    default: break;
  }
  InventoryChanged.Raise();
  if (inGame) StatsUpdated.Raise();
}

// Sends the pieces already in the slots through SetItem again, so SetWear meets the same reference
// in the slot and moves nothing to or from the inventory.
void PlayerEntityOperator::ReEquipEquiped(bool ingame) {
  SetWeaponFromCWSlot(Character().CWSlot, ingame);
  for (int slot = 0; slot <= 6; ++slot)
    if (ItemRef item = Slot(slot)) SetItem(item, ingame);
}

// The look is restored first without touching stats. The bonuses are then cleared before being
// counted afresh, because the count adds to whatever is there.
void PlayerEntityOperator::REBUILDCharacter() {
  ReEquipEquiped(false);
  if (ItemRef shield = Slot(kShieldSlot)) {
    if (auto* entity = Registry().GetCharacterEntity(Guid())) entity->SetShieldInfo(shield);
  }
  ClearEquiped();
  ReCalculateFullEquiped();
  ShowHelmet();
}

void PlayerEntityOperator::ShowHelmet() {
  if (auto* skin = Registry().GetSkinComponent(Guid())) skin->EnableHelmet(true);
}

void PlayerEntityOperator::HideHelmet() {
  if (auto* skin = Registry().GetSkinComponent(Guid())) skin->EnableHelmet(false);
}

// Inventory

void PlayerEntityOperator::AddItemInInventory(std::uint32_t metaId, int state, int count, bool inGame) {
  auto definition = EntityObjectsSystem::Current()->GetMetaItem(metaId);
  if (!definition) return;
  // A count of 0 is taken as one unit.
  int n = count == 0 ? 1 : count;
  auto& inventory = Character().Inventory;
  // A stackable item joins the first entry with its id: 3 held plus 2 added gives 5. The entry
  // keeps its own level, and the `state` argument is not used in that case.
  if (definition->StackableInInventory) {
    for (auto& entry : inventory) {
      if (entry && entry->MetaID() == metaId) {
        entry->Count += n;
        if (inGame) PlayerSaveHandler::UploadInventoryItem(Guid(), entry->UID, entry->Serialize());
        InventoryChanged.Raise();
        return;
      }
    }
  }
  // Reached by items that do not stack and by the first of a stack; the whole count goes into a
  // single entry.
  auto item = std::make_shared<ItemContainer>(metaId);
  item->State = state;
  item->Count = n;
  inventory.push_back(item);
  if (inGame) PlayerSaveHandler::UploadInventoryItem(Guid(), item->UID, item->Serialize());
  InventoryChanged.Raise();
}

void PlayerEntityOperator::AddItemsInInventory(const std::vector<std::uint32_t>& metaIds,
                                               const std::vector<std::int32_t>& counts, bool callback) {
  AddItemsInInventory(metaIds, std::vector<std::int32_t>(metaIds.size(), 0), counts, callback);
}

void PlayerEntityOperator::AddItemsInInventory(const std::vector<std::uint32_t>& metaIds,
                                               const std::vector<std::int32_t>& states,
                                               const std::vector<std::int32_t>& counts, bool callback) {
  // The id list sets the length; a missing state counts as 0 and a missing count as 1. Each
  // successful add raises InventoryChanged by itself, and `callback` asks for one more at the end.
  for (std::size_t i = 0; i < metaIds.size(); ++i) {
    AddItemInInventory(metaIds[i], i < states.size() ? states[i] : 0, i < counts.size() ? counts[i] : 1, true);
  }
  if (callback) InventoryChanged.Raise();
}

// Returns the first match, so with several entries of one id the later ones are not reached
// through here.
ItemRef PlayerEntityOperator::GetItem(std::uint32_t consumeId) {
  for (auto& entry : Character().Inventory)
    if (entry && entry->MetaID() == consumeId) return entry;
  return nullptr;
}

// The container is taken by value, which keeps it alive even when the list held the last other
// reference.
void PlayerEntityOperator::RemoveFromInventory(ItemRef itemContainer, engine::Action<> completed) {
  if (!itemContainer) return;
  PlayerSaveHandler::RemoveFromInventorItem(
      Guid(), itemContainer->UID, engine::Action<>([completed] {
        AppHelper::Current()->DeferredInvoke(engine::Action<>([completed] { completed(); }));
      }));
  // The list shrinks at once, without waiting for the save. This invalidates iterators into the
  // inventory, so it must not be called from inside a walk over it.
  RemoveFromList(Character().Inventory, itemContainer);
}

// Ignores null, which UnequipItem relies on for an empty slot. The item comes back as an entry of
// its own and is not merged into a stack.
void PlayerEntityOperator::ReturnToInventory(ItemRef itemContainer) {
  if (!itemContainer) return;
  PlayerSaveHandler::UploadInventoryItem(Guid(), itemContainer->UID, itemContainer->Serialize());
  Character().Inventory.push_back(itemContainer);
}

void PlayerEntityOperator::UploadInventoryItem(ItemRef itemContainer, engine::Action<> success) {
  if (!itemContainer) return;
  PlayerSaveHandler::UploadInventoryItem(Guid(), itemContainer->UID, itemContainer->Serialize(), success);
}

// Writes the given level into the saved form; the enchant callback assigns the live `State` later.
void PlayerEntityOperator::UploadInventoryItemWithNewState(ItemRef itemContainer, int newState,
                                                           engine::Action<> success) {
  if (!itemContainer) return;
  PlayerSaveHandler::UploadInventoryItem(Guid(), itemContainer->UID, itemContainer->Serialize(newState), success);
}

// Worn items are stored by slot number, inventory items by UID.
void PlayerEntityOperator::UploadEquipedItem(ItemRef itemContainer, int slot, engine::Action<> success) {
  if (!itemContainer) return;
  PlayerSaveHandler::UploadEquiped(Guid(), slot, itemContainer->Serialize(), success);
}

void PlayerEntityOperator::UploadEquipedItemWithState(ItemRef itemContainer, int slot, int newState,
                                                      engine::Action<> success) {
  if (!itemContainer) return;
  PlayerSaveHandler::UploadEquiped(Guid(), slot, itemContainer->Serialize(newState), success);
}

void PlayerEntityOperator::AutoFixNonStackableItems() {
  // Groups first, from a snapshot, so that removing merged entries cannot disturb the walk.
  std::vector<std::uint32_t> order;
  std::map<std::uint32_t, std::vector<ItemRef>> groups;
  for (auto& entry : Character().Inventory) {
    if (!Valid(entry) || !entry->MetaItem->StackableInInventory) continue;
    auto& group = groups[entry->MetaID()];
    // Remembers ids in the order they first appear, since the map would walk them by number.
    if (group.empty()) order.push_back(entry->MetaID());
    group.push_back(entry);
  }
  for (std::uint32_t id : order) {
    auto& group = groups[id];
    if (group.size() < 2) continue;
    // The first entry survives with the sum: counts of 3, 2 and 5 leave one entry of 10 and two to
    // remove.
    for (std::size_t i = 1; i < group.size(); ++i) group[0]->Count += group[i]->Count;
    // The total is sent for saving before the merged entries are removed, so their units are not
    // dropped from storage ahead of it.
    UploadInventoryItem(group[0], nullptr);
    for (std::size_t i = 1; i < group.size(); ++i) RemoveFromInventory(group[i], nullptr);
  }
}

// Equipment

void PlayerEntityOperator::SetWear(ItemRef metaWearObject, bool inGame) {
  if (!Valid(metaWearObject)) return;
  // The slot type of the definition doubles as the slot index, hence the range check before it is
  // used.
  int s = static_cast<int>(metaWearObject->MetaItem->ItemSlotType);
  if (s < 0 || s >= static_cast<int>(Slots().size())) return;
  // Outside the game the piece is just placed; ReCalculateFullEquiped counts the stats later.
  if (!inGame) {
    Slots()[s] = metaWearObject;
  } else {
    ItemRef old = Slots()[s];
    // True when a worn piece is set again. It must then neither leave nor enter the inventory,
    // though its stats are still withdrawn and added back.
    bool same = old == metaWearObject;
    // The slot is saved before the inventory entry is removed, so the piece is not taken out of
    // storage before it is recorded as worn.
    PlayerSaveHandler::UploadEquiped(Guid(), s, metaWearObject->Serialize());
    if (!same) RemoveFromInventory(metaWearObject, nullptr);
    // All withdrawals happen while the old piece is still in its slot, because RemoveSetBonus
    // reads the armour from slot 0.
    if (Valid(old)) {
      if (s == kShieldSlot) {
        if (shieldStatAdded) {
          Remove(Leveled(old), true, true);
          shieldStatAdded = false;
        }
      } else if (s <= 3 && setoviyBonusActiven) {
        if (s == 0) {
          Remove(Leveled(old), true, false);
          RemoveSetBonus();
        } else {
          Remove(Leveled(old), true, true);
          RemoveSetBonus();
        }
        // Replacing a set piece ends the bonus for now. If the new piece belongs to the same set,
        // the check after the slot change brings it back.
        setoviyBonusActiven = false;
      } else if (s <= 3) {
        Remove(Leveled(old), true, s != 0);
      } else if (s == kSphereSlot) {
        Calculator().RemoveBonusSphere();
      } else {
        Remove(Leveled(old), true, true);
      }
    }
    if (old && !same) ReturnToInventory(old);
    // Must come before the shield and set checks below, since both read the slots.
    Slots()[s] = metaWearObject;
    if (s == kShieldSlot) {
      if (CanBlockShield()) {
        Add(Leveled(metaWearObject), true, true);
        shieldStatAdded = true;
      }
    } else if (s <= 3) {
      Add(Leveled(metaWearObject), true, s != 0);
      // The flag test keeps the bonus from being added a second time.
      if (!setoviyBonusActiven && Valid(Slot(0))) {
        setoviyBonusActiven = CheckSetBonusAvaliable();
        if (setoviyBonusActiven) AddSetBonus();
      }
    } else if (s == kSphereSlot) {
      Calculator().CalculateAttackRateFromSphere(Leveled(metaWearObject));
    } else {
      Add(Leveled(metaWearObject), true, true);
    }
    TakeSphere();
    StatsUpdated.Raise();
  }
  // Slots above the shield have no look to update here.
  if (s > kShieldSlot) return;
  if (s <= 3 && setoviyBonusActiven) {
    // The new piece gets the set colour, and SetColorState then applies it to all four slots,
    // because the pieces worn earlier had none until the set was complete.
    Registry().SetWear(Guid(), metaWearObject->MetaID(), ExtractColorWear(), true);
    SetColorState();
  } else if (s <= 3) {
    Registry().SetWear(Guid(), metaWearObject->MetaID(), 0, false);
  } else {
    // Slots 4 and 5 take their look from the item's own level, not from the set.
    Registry().SetWear(Guid(), metaWearObject->MetaID(), metaWearObject->State, false);
  }
}

// The caller names the slot, unlike SetWear, which takes it from the definition.
void PlayerEntityOperator::SetJewerly(ItemRef metaJewelObject, int slotIndex, bool callback) {
  if (!Valid(metaJewelObject) || slotIndex < 0 || slotIndex >= static_cast<int>(Slots().size())) return;
  ItemRef old = Slots()[slotIndex];
  bool same = old == metaJewelObject;
  if (!same) RemoveFromInventory(metaJewelObject, nullptr);
  if (old) {
    if (!same) ReturnToInventory(old);
    // Setting the worn piece again withdraws its stats here and adds them back below, so the total
    // is unchanged.
    if (Valid(old)) Remove(Leveled(old), true, true);
  }
  Slots()[slotIndex] = metaJewelObject;
  Add(Leveled(metaJewelObject), true, true);
  PlayerSaveHandler::UploadEquiped(Guid(), slotIndex, metaJewelObject->Serialize());
  InventoryChanged.Raise();
  if (callback) StatsUpdated.Raise();
}

// Works in a fixed order: stats are withdrawn while the item is still in its slot, the item
// returns to the inventory, the slot is emptied, and after that the shield and sphere are judged
// anew.
void PlayerEntityOperator::UnequipItem(int slotNumber) {
  int s = slotNumber;
  if (s < 0 || s >= static_cast<int>(Slots().size())) return;
  ItemRef item = Slots()[s];
  bool weaponInHand = false;
  if (s <= 9) {
    if (s <= 6) Registry().UnEquipWear(Guid(), s);
    if (Valid(item)) {
      if (s == 0) {
        Remove(Leveled(item), true, false);
        // The bonus is read from slot 0, so this has to happen before the slot is emptied.
        if (setoviyBonusActiven) RemoveSetBonus();
        setoviyBonusActiven = false;
      } else if (s == kShieldSlot) {
        if (shieldStatAdded) {
          Remove(Leveled(item), true, true);
          shieldStatAdded = false;
        }
      } else {
        Remove(Leveled(item), true, true);
        if (s <= 3 && setoviyBonusActiven) {
          RemoveSetBonus();
          setoviyBonusActiven = false;
        }
      }
    }
  } else if (s >= 14) {
    if (Valid(item)) Remove(Leveled(item), true, true);
  } else if (s == kSphereSlot) {
    // A weapon outside the hand matches none of these branches, because it has added nothing to
    // the calculator.
    Calculator().RemoveBonusSphere();
  } else if (item && s == Character().CWSlot) {
    Registry().UnEquipWeapon(Guid());
    Calculator().RemoveBonusAttacks();
    weaponInHand = true;
  }
  ReturnToInventory(item);
  Registry().SendDefence(Guid());
  Slots()[s] = nullptr;
  // Without the weapon in hand the shield can no longer block, so its stats no longer count.
  if (weaponInHand) JudgeShield();
  TakeSphere();
  if (s >= 10 && s <= 12) WeaponsChanged.Raise();
  // The text "-1" is what gets stored for an emptied slot.
  PlayerSaveHandler::UploadEquiped(Guid(), s, "-1");
  InventoryChanged.Raise();
  // Without an active set this puts the colour of slots 0 to 3 back to 0, also on the pieces that
  // stay worn.
  if (s <= 3) SetColorState();
  StatsUpdated.Raise();
}

// Stores the weapon in one of the three weapon slots; null or another slot is ignored. Stats and
// look change only if that slot is the one in hand.
void PlayerEntityOperator::SetWeaponToSlot(ItemRef newMetaWeapon, int slotIndex) {
  if (!newMetaWeapon || slotIndex < 10 || slotIndex > 12) return;
  ItemRef old = Slots()[slotIndex];
  bool same = old == newMetaWeapon;
  if (old && !same) ReturnToInventory(old);
  PlayerSaveHandler::UploadEquiped(Guid(), slotIndex, newMetaWeapon->Serialize());
  if (!same) RemoveFromInventory(newMetaWeapon, nullptr);
  Slots()[slotIndex] = newMetaWeapon;
  if (slotIndex == Character().CWSlot) {
    // Raises WeaponsChanged itself, which is why the other branch has to do it separately.
    SetWeaponFromCWSlot(slotIndex, true);
  } else {
    WeaponsChanged.Raise();
  }
  InventoryChanged.Raise();
}

void PlayerEntityOperator::WantSwapWeapon() {
  // Cycles 10, 11, 12 and back to 10. Empty slots are not skipped, so a swap can leave the hand
  // bare.
  int next = Character().CWSlot < 12 ? Character().CWSlot + 1 : 10;
  // Set before the call because JudgeShield, reached inside it, finds the weapon through `CWSlot`;
  // with the old value it would judge the shield by the previous weapon.
  Character().CWSlot = next;
  SetWeaponFromCWSlot(next, true);
}

// Paints slots 0 to 3 alike: the set colour while the bonus is active, otherwise 0.
void PlayerEntityOperator::SetColorState() {
  int shown = setoviyBonusActiven ? ExtractColorWear() : 0;
  for (int slot = 0; slot <= 3; ++slot) Registry().SetWearState(Guid(), slot, shown);
}

// Does not test for a complete set itself; SetWear and SetColorState check the flag before using
// the colour.
int PlayerEntityOperator::ExtractColorWear() { return CharacterStaticInfo::GetSetColor(Slots()); }
