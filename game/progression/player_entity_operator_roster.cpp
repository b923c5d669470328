// The lobby roster, character selection, the creation screen's preview and the creation of a character.
#include <algorithm>

#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/helper_extension.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"

namespace {
/// The look an appearance text describes, with indices the catalogs do not hold brought back to defaults.
std::shared_ptr<CharacterWrapperData> ReadLook(const std::string& text) {
  auto look = std::make_shared<CharacterWrapperData>(text);
  // The pool supplies the catalog sizes, so it must exist before an appearance text is read.
  auto* pool = EntityObjectsSystem::Current();
  look->Sanitize(pool->HairCount(), pool->SpecialCount());
  return look;
}

// Gives null when the balance storage is absent or the index lies outside its classes. The result
// points into the storage's own list and is not owned by the caller.
const ClassInfo* ClassAt(int index) {
  auto balance = AppHelper::CharacterBalance();
  if (!balance || index < 0 || index >= static_cast<int>(balance->ClassInfo.size())) return nullptr;
  return &balance->ClassInfo[index];
}
}  // namespace

void PlayerEntityOperator::SetCharacters(const std::vector<std::string>& wrappers,
                                         const std::vector<std::string>& names, const std::vector<std::string>& guids,
                                         const std::vector<std::vector<std::string>>& equipment,
                                         const std::vector<std::vector<std::string>>& slots) {
  tempCharsInfo.clear();
  // The five lists run in parallel, entry i of each describing one character. The shortest
  // decides: three wrappers with two names give two characters.
  std::size_t count = std::min({wrappers.size(), names.size(), guids.size(), equipment.size(), slots.size()});
  for (std::size_t i = 0; i < count; ++i) {
    auto info = std::make_shared<CharInfo>();
    info->Name = names[i];
    info->GUID = guids[i];
    info->CharacterWrapperData = ReadLook(wrappers[i]);
    info->Equiped = HelperExtension::DeserializeItemContainers(equipment[i], slots[i]);
    tempCharsInfo.push_back(std::move(info));
  }
}

// Index -1 asks for the current character, which must exist then; any other index outside the
// roster gives an empty name.
std::string PlayerEntityOperator::GetNameOfCharacter(int index) {
  if (index == -1) return PlayerEntity::CurrentCharacter->Name;
  if (index < 0 || index >= GetCharCount()) return {};
  return tempCharsInfo[index]->Name;
}

std::vector<std::string> PlayerEntityOperator::GetNameOfCharacters() {
  std::vector<std::string> names;
  for (auto& info : tempCharsInfo) names.push_back(info->Name);
  return names;
}

// Both lists keep the roster's order, so a position in them is also the index
// SelectCharacterByIndex takes.
void PlayerEntityOperator::GetNameGUIDOfCharacters(std::vector<std::string>& names, std::vector<std::string>& guids) {
  names.clear();
  guids.clear();
  for (auto& info : tempCharsInfo) {
    names.push_back(info->Name);
    guids.push_back(info->GUID);
  }
}

// Makes a roster entry the current character, builds its entity and dresses it. An index outside
// the roster changes nothing and returns the GUID already in use.
std::string PlayerEntityOperator::SelectCharacterByIndex(int charIndex) {
  if (charIndex < 0 || charIndex >= GetCharCount()) return PlayerEntity::MainCharacterGUID();
  auto* registry = EntityManager::Current();
  // The outgoing entity is removed while CurrentCharacter is still the old record; the GUID is
  // read anew after the switch.
  registry->RemoveControlledEntity(PlayerEntity::MainCharacterGUID());
  // The record is shared with the roster, not copied, so changes to it show in both until the load
  // chain puts a fresh record in its place.
  PlayerEntity::CurrentCharacter = tempCharsInfo[charIndex];
  const std::string guid = PlayerEntity::MainCharacterGUID();
  registry->CreateControlledEntities<CharacterEntity>(guid, PlayerEntity::CurrentCharacter->CharacterWrapperData,
                                                      false);
  if (auto* skin = registry->GetSkinComponent(guid)) {
    CameraProccesor::Current()->SetPreview(skin->GetTransformWrapper());
    CameraProccesor::Current()->SetDistance(2.5f);
  }
  auto& equiped = PlayerEntity::CurrentCharacter->Equiped;
  // Slots 0 to 9 are put on one by one; the weapon slots follow through SetWeaponFromCWSlot.
  for (int slot = 0; slot <= 9; ++slot) SetItem(equiped[slot], false);
  SetWeaponFromCWSlot(10, false);
  if (auto* skin = registry->GetSkinComponent(guid)) skin->EnableHelmet(true);
  return guid;
}

// Takes the first entry with this GUID; when none matches, the selection stays as it was.
void PlayerEntityOperator::SelectCharacterByGuid(const std::string& guid) {
  for (int i = 0; i < GetCharCount(); ++i) {
    if (tempCharsInfo[i]->GUID == guid) {
      SelectCharacterByIndex(i);
      return;
    }
  }
}

// Strips the current character, both its entity and its record, and sends no write of its own.
// Slots 0 to 9 and 13 to 16 are taken off singly as wear, while 10 to 12 are the weapon slots and
// share one UnEquipWeapon call. Equiped is indexed up to 16 and must be that long.
void PlayerEntityOperator::UnEquipEquipedLocalPreview() {
  auto character = PlayerEntity::CurrentCharacter;
  if (!character) return;
  auto* registry = EntityManager::Current();
  const std::string guid = character->GUID;
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16}) {
    if (!character->Equiped[slot]) continue;
    registry->UnEquipWear(guid, slot);
    character->Equiped[slot] = nullptr;
  }
  registry->UnEquipWeapon(guid);
  for (int slot : {10, 11, 12}) character->Equiped[slot] = nullptr;
}

// Dresses the current character as a class and gives it the class's starting inventory. The old
// equipment comes off first, so an unknown class leaves the character bare and lastSelectedClass
// unchanged.
void PlayerEntityOperator::ApplyClassIndex(int newclass, bool equipWeapon, bool preview, int concreteind) {
  UnEquipEquipedLocalPreview();
  const ClassInfo* info = ClassAt(newclass);
  if (!info) return;
  lastSelectedClass = newclass;
  // A costume needs both preview and a concreteind within previewSets; otherwise, as with -1, the
  // class's own items are worn.
  bool costume = preview && concreteind >= 0 && concreteind < static_cast<int>(info->previewSets.size());
  const auto& worn = costume ? info->previewSets[concreteind].set : info->MetaItemIds;
  for (std::uint32_t id : worn) SetItem(std::make_shared<ItemContainer>(id), false);
  if (equipWeapon) {
    const auto& hands = costume ? info->previewSets[concreteind].handids : info->HandIds;
    for (std::uint32_t id : hands) SetItem(std::make_shared<ItemContainer>(id), false);
  }
  // Without this the items of each class tried would pile up.
  PlayerEntity::CurrentCharacter->Inventory.clear();
  for (std::size_t i = 0; i < info->InvMetaItemsIds.size(); ++i) {
    // A missing count means 1: three ids with the single count 5 give 5, 1 and 1.
    int count = i < info->C_InvMetaItemsIds.size() ? info->C_InvMetaItemsIds[i] : 1;
    AddItemInInventory(info->InvMetaItemsIds[i], 0, count, false);
  }
}

std::vector<std::string> PlayerEntityOperator::SerializeFullEquiped() {
  std::vector<std::string> texts;
  // An empty slot is written as "-1" rather than left out, so each text keeps the position of its
  // slot.
  for (auto& item : PlayerEntity::CurrentCharacter->Equiped) texts.push_back(item ? item->Serialize() : "-1");
  return texts;
}

// Unlike the equipment, empty entries are skipped, so positions can shift.
std::vector<std::string> PlayerEntityOperator::SerializeInventory() {
  std::vector<std::string> texts;
  for (auto& item : PlayerEntity::CurrentCharacter->Inventory)
    if (item) texts.push_back(item->Serialize());
  return texts;
}

// Sends a new character of the class last chosen through ApplyClassIndex, with the inventory held
// by the current record; Created follows on completion. Without a valid class it returns before
// anything is changed or sent.
void PlayerEntityOperator::CreateCharacter(const std::string& name) {
  const ClassInfo* info = ClassAt(lastSelectedClass);
  if (!info) return;
  // The class's own items are put on again, so a preview costume is not what gets serialized
  // below.
  UnEquipEquipedLocalPreview();
  for (std::uint32_t id : info->MetaItemIds) SetItem(std::make_shared<ItemContainer>(id), false);
  for (std::uint32_t id : info->HandIds) SetItem(std::make_shared<ItemContainer>(id), false);
  std::vector<std::int32_t> spells = info->LearnedSpells;
  std::string appearance;
  // The look is taken from the entity on screen first, then from the record, and last from a
  // default look, so there is a source even without an entity.
  if (auto* skin = EntityManager::Current()->GetSkinComponent(PlayerEntity::MainCharacterGUID())) {
    appearance = skin->SerializeCharacterWrapper();
  }
  if (appearance.empty()) {
    auto look = PlayerEntity::CurrentCharacter->CharacterWrapperData;
    appearance = look ? look->SerializeData() : CharacterWrapperData().SerializeData();
  }
  PlayerSaveHandler::CreateCharacter(name, appearance, SerializeFullEquiped(), SerializeInventory(),
                                     info->CharCharacteristics.GetClassInfo(), 1, spells,
                                     engine::Action<>(&PlayerEntityOperator::Created));
}

void PlayerEntityOperator::Created() {
  ShowHelmet();
  AppHelper::Current()->AddNextState(GameStates::LobbyState);
}

// The old record lives on as long as the roster still shares it.
void PlayerEntityOperator::ResetCharInfo() { PlayerEntity::CurrentCharacter = std::make_shared<CharInfo>(); }

void PlayerEntityOperator::SetChrParams(const CharCharacteristics& characteristics) {
  // The calculator gets an object of its own, separate from the caller's; CharacterCalcr must
  // already be set.
  PlayerEntity::CharacterCalcr->SetCharacteristics(std::make_shared<CharCharacteristics>(characteristics));
}

std::shared_ptr<CharacterWrapperData> PlayerEntityOperator::GetCurrentCharacterWrapper() {
  return PlayerEntity::CurrentCharacter->CharacterWrapperData;
}

// The current character is not lost with the roster, since CurrentCharacter holds its own share of
// the record.
void PlayerEntityOperator::Clear() { tempCharsInfo.clear(); }
