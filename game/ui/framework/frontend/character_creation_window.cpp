/*
 * Runs the character creator: it keeps the player's current choices and applies them to the main
 * character that serves as the preview. Changes to the look go straight to that character's
 * SkinComponent, while class, costume and weapon changes go through PlayerEntityOperator and the
 * entity registry. When a preset or gender replaces the whole look, WrapperChanged tells the tabs
 * to read it again, and the clothes and helmet choice are then reapplied. Open resets most of the
 * choices, and Registration ends the flow by creating the character under the typed name.
 */
#include "game/ui/framework/frontend/character_creation_window.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

namespace {

/// The equipment slots the creator clears when it takes the weapons off: the shield, the weapon and the two hand
/// slots beside it.
constexpr int kShieldSlot = 5;
constexpr int kWeaponSlots[] = {10, 11, 12};

}  // namespace

void CharacterCreationWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("closeButton", closeButton);
  v("contextSwitchers", contextSwitchers);
  v("contextTabs", contextTabs);
  v("firstTabsFromTree", firstTabsFromTree);
  v("nameInput", nameInput);
  v("panelInsertName", panelInsertName);
  v("locker", locker);
  v("hideShowHelm", hideShowHelm);
}

// Looked up afresh on each call and null while the main character has no entity, so callers test
// the result before using it.
SkinComponent* CharacterCreationWindow::Skin() {
  auto* registry = EntityManager::Current();
  const std::string& guid = PlayerEntity::MainCharacterGUID();
  return registry->ENTITY_EXIST(guid) ? registry->GetSkinComponent(guid) : nullptr;
}

const ClassInfo* CharacterCreationWindow::CurrentClass() const {
  auto balance = AppHelper::CharacterBalance();
  // Also covers the -1 that Open stores before it picks the first class.
  if (!balance || lastSelectedClass < 0 || lastSelectedClass >= static_cast<int>(balance->ClassInfo.size()))
    return nullptr;
  // Points into the balance storage's own list; the caller does not own it.
  return &balance->ClassInfo[lastSelectedClass];
}

int CharacterCreationWindow::CharacterCount(const std::string& text) {
  int count = 0;
  // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "Zoë" takes
  // four bytes and counts as 3.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// Set-up, opening and closing.

void CharacterCreationWindow::InitWindow() {
  for (auto& switcher : contextSwitchers)
    if (switcher) switcher->Init();
  for (auto& tab : contextTabs)
    if (tab) tab->Init();
  if (closeButton) {
    // Cleared first so that the button does nothing but return to the lobby, even if InitWindow
    // runs again.
    closeButton->Pressed.Clear();
    engine::Action<int> back([this](int) { ToLobby(); });
    closeButton->Pressed.Add(back.TiedTo(*this));
  }
  using Toggle = void (CharacterCreationWindow::*)(int);
  // ChangeHelm has two overloads, and the cast picks the int one, which ignores its argument and
  // toggles.
  for (auto& button : hideShowHelm) {
    if (!button) continue;
    button->Pressed.Add(engine::Action<int>(this, static_cast<Toggle>(&CharacterCreationWindow::ChangeHelm)));
    button->CantPress(false);
  }
  UIWindow::InitWindow();
}

UIWindow* CharacterCreationWindow::Open() {
  classOpened = false;
  ShowLocker(false);
  lastPresset = 0;
  lastSelectedClass = -1;
  HideInsertName();
  ChangeClass(0);
  for (auto& switcher : firstTabsFromTree)
    if (switcher) switcher->ActivateTab(0);
  // Stays off until the character count arrives, and comes on only if there is at least one
  // character. A player with none cannot leave by this button.
  if (closeButton) closeButton->SetEnable(false);
  engine::Action<std::int64_t> counted([this](std::int64_t count) {
    // The count is captured by value because the deferred action can run after this callback has
    // returned.
    engine::Action<> show([this, count] {
      if (closeButton) closeButton->SetEnable(count > 0);
    });
    AppHelper::Current()->DeferredInvoke(show.TiedTo(*this));
  });
  PlayerSaveHandler::CheckCountOfCharacters(counted.TiedTo(*this));
  WrapperChanged.Raise();
  // ChangeClass above has already applied the helmet flag left from the previous opening, so the
  // default has to be applied again here.
  showhelmet = true;
  ReactHideShowHelmet();
  return UIWindow::Open();
}

UIWindow* CharacterCreationWindow::Close() {
  lastSelectedClass = 0;
  lastPresset = 0;
  return UIWindow::Close();
}

void CharacterCreationWindow::ToLobby() {
  Close();
  AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
}

void CharacterCreationWindow::ShowLocker(bool shown) {
  if (locker) locker->SetActive(shown);
}

// Class and costumes.

void CharacterCreationWindow::ChangeClass(int classIndex) {
  // Costume 0 is the first preview set; the stock items are marked by -1. A new class therefore
  // starts in its first costume.
  lastCostume = 0;
  lastSelectedClass = classIndex;
  PlayerEntityOperator::ApplyClassIndex(classIndex, showWeapon, true, 0);
  // Changes of clothes in this file are followed by this call, so that dressing the character does
  // not override the player's helmet choice.
  ReactHideShowHelmet();
}

void CharacterCreationWindow::ChangePreviewClassByIndex(int setIndex) {
  // Pressing the costume already worn does not dress the character again.
  if (setIndex == lastCostume) return;
  lastCostume = setIndex;
  PlayerEntityOperator::ApplyClassIndex(lastSelectedClass, showWeapon, true, setIndex);
  ReactHideShowHelmet();
}

void CharacterCreationWindow::ChangePreviewToStock() {
  if (lastCostume == -1) return;
  // With -1 stored, the third argument turns the preview set off and the 0 after it selects no
  // costume.
  lastCostume = -1;
  PlayerEntityOperator::ApplyClassIndex(lastSelectedClass, showWeapon, false, 0);
  ReactHideShowHelmet();
}

void CharacterCreationWindow::Redress() {
  // Puts the current clothes back after the look was replaced: lastCostume 2 passes true and 2,
  // while -1 passes false and 0. The helmet is left to the caller.
  bool preview = lastCostume != -1;
  PlayerEntityOperator::ApplyClassIndex(lastSelectedClass, showWeapon, preview, preview ? lastCostume : 0);
}

void CharacterCreationWindow::ShowWeapon() {
  // Empties the hand slots first, so weapons of the previous costume do not remain. It also sets
  // showWeapon to false, which is why the flag is set after it.
  HideWeapon();
  showWeapon = true;
  const ClassInfo* info = CurrentClass();
  if (!info) return;
  // Starts from the class's stock weapons and switches to the costume's own only when lastCostume
  // is a valid set index, so -1 keeps the stock ones.
  const std::vector<std::uint32_t>* weapons = &info->HandIds;
  if (lastCostume >= 0 && lastCostume < static_cast<int>(info->previewSets.size()))
    weapons = &info->previewSets[lastCostume].handids;
  for (std::uint32_t id : *weapons) PlayerEntityOperator::SetItem(std::make_shared<ItemContainer>(id), false);
}

void CharacterCreationWindow::HideWeapon() {
  showWeapon = false;
  auto* registry = EntityManager::Current();
  const std::string& guid = PlayerEntity::MainCharacterGUID();
  auto& equipped = PlayerEntity::GetEquipedItems();
  // The registry and the equipped item table are updated together; clearing only one would leave
  // them disagreeing about what is worn.
  if (equipped[kShieldSlot]) {
    registry->UnEquipWear(guid, kShieldSlot);
    equipped[kShieldSlot] = nullptr;
  }
  // One call takes the weapon off the entity, while the table needs its three slots emptied one by
  // one.
  registry->UnEquipWeapon(guid);
  for (int slot : kWeaponSlots) equipped[slot] = nullptr;
}

void CharacterCreationWindow::ReactHideShowHelmet() {
  // showhelmet is the single source for both the buttons and the character, so callers set it
  // first and then call this.
  for (auto& button : hideShowHelm)
    if (button) button->Hightlight(showhelmet ? 1 : 0);
  if (showhelmet) {
    PlayerEntityOperator::ShowHelmet();
  } else {
    PlayerEntityOperator::HideHelmet();
  }
}

void CharacterCreationWindow::ChangeHelm(int) {
  // The version the buttons use: it flips the state, where the bool overload sets it outright.
  showhelmet = !showhelmet;
  ReactHideShowHelmet();
}

void CharacterCreationWindow::ChangeHelm(bool show) {
  showhelmet = show;
  ReactHideShowHelmet();
}

// Presets and gender.

void CharacterCreationWindow::ChangePresset(int index) {
  // Stored before the checks, so a later gender change uses this preset even if there was no
  // character to apply it to.
  lastPresset = index;
  auto* skin = Skin();
  auto* entity = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (!skin || !entity) return;
  entity->ReSetWrapperData(CharacterStaticInfo::GetPreset(skin->GetGender(), index));
  // Raised only once the new data is in place, since the listening tabs read their values from the
  // skin.
  WrapperChanged.Raise();
  Redress();
  ReactHideShowHelmet();
}

void CharacterCreationWindow::ChangeCharacterGender(int gender) {
  auto* skin = Skin();
  if (!skin) return;
  // The preset index carries over: with preset 3 chosen, changing gender gives preset 3 of the
  // other gender.
  skin->ReSetWrapperData(CharacterStaticInfo::GetPreset(gender, lastPresset));
  // The transform is read after the reset, so the camera gets the one that belongs to the new
  // look.
  CameraProccesor::Current()->SetPreview(skin->GetTransformWrapper());
  WrapperChanged.Raise();
  Redress();
  ReactHideShowHelmet();
}

void CharacterCreationWindow::ForceUpdate() { WrapperChanged.Raise(); }

// The look.

void CharacterCreationWindow::ChangeCharacterColor(float value) {
  // This setter and those below do nothing without a skin, and none raises WrapperChanged: the
  // control that made the change already shows it.
  if (auto* skin = Skin()) skin->SetSkinColor(value);
}
void CharacterCreationWindow::ChangeHair(int id) {
  if (auto* skin = Skin()) skin->SetHair(id);
}
void CharacterCreationWindow::ChangeFirstSpecial(int id) {
  if (auto* skin = Skin()) skin->SetFirstSpecial(id);
}
void CharacterCreationWindow::ChangeSecondSpecial(int id) {
  if (auto* skin = Skin()) skin->SetSecondSpecial(id);
}
void CharacterCreationWindow::ChangeHairColor(engine::Color color) {
  if (auto* skin = Skin()) skin->SetHrColor(color);
}
void CharacterCreationWindow::ChangeFirstSpecialColor(engine::Color color) {
  if (auto* skin = Skin()) skin->SetFirstSpecialColor(color);
}
void CharacterCreationWindow::ChangeSecondSpecialColor(engine::Color color) {
  if (auto* skin = Skin()) skin->SetSecondSpecialColor(color);
}
void CharacterCreationWindow::ChangeEyeIrisColor(engine::Color color) {
  if (auto* skin = Skin()) skin->SetEyeColor(color);
}
void CharacterCreationWindow::ChangeEyeShadowColor(engine::Color color) {
  if (auto* skin = Skin()) skin->SetEyeShadowColor(color);
}
void CharacterCreationWindow::ChangeLipColor(engine::Color color) {
  if (auto* skin = Skin()) skin->SetLipColor(color);
}
void CharacterCreationWindow::ChangeEyeIrisColorSaturate(float value) {
  if (auto* skin = Skin()) skin->SetEyeColorSaturate(value);
}
void CharacterCreationWindow::ChangeEyeShadowColorSaturate(float value) {
  if (auto* skin = Skin()) skin->SetEyeShadowColorSaturate(value);
}
void CharacterCreationWindow::ChangeLipColorSaturate(float value) {
  if (auto* skin = Skin()) skin->SetLipColorSaturate(value);
}
void CharacterCreationWindow::ChangeBlendShape(int index, float value) {
  // The sliders send a shape id and a value from 1 to 100, not their 0 to 1 position.
  if (auto* skin = Skin()) skin->SetBlendShape(index, value);
}

// The name.

void CharacterCreationWindow::ShowInsertName() {
  // The first call after Open only moves the first switcher to its tab 1; the name panel appears
  // from the second call on.
  if (!classOpened) {
    classOpened = true;
    if (!contextSwitchers.empty() && contextSwitchers.front()) contextSwitchers.front()->ActivateTab(1);
    return;
  }
  // The panel is shown and hidden by its alpha alone; its object is not deactivated.
  if (panelInsertName) panelInsertName->SetAlpha(1);
  if (auto* field = nameInput.Get()) {
    field->defaultText = engine::Widgets::Text("cc_nameplaceholder");
    field->SetValueSilently("");
    field->SetFocus(true);
  }
}

void CharacterCreationWindow::HideInsertName() {
  if (panelInsertName) panelInsertName->SetAlpha(0);
}

void CharacterCreationWindow::Registration() {
  std::string name = nameInput ? nameInput->Value() : std::string();
  // The comparison is strict, so a name of exactly kMinNameLength characters is refused.
  // Characters are counted instead of bytes, so a two-byte letter does not count double.
  if (CharacterCount(name) > kMinNameLength) {
    HideInsertName();
    if (nameInput) nameInput->SetFocus(false);
    PlayerEntityOperator::CreateCharacter(name);
    // Stays up after the request; Open is where this file takes it down again.
    ShowLocker(true);
    return;
  }
  if (auto* error = UISingleton::Current()->ShowPopUp<ErorrPopUp>())
    error->SetStatus(engine::Widgets::Text("ccerror"), engine::Widgets::Text("ccerrortitle"), nullptr, "Recconect");
}

TARNMAIN_COMPONENT(CharacterCreationWindow);
TARNMAIN_UI_OPERATION(CharacterCreationWindow, ShowInsertName);
TARNMAIN_UI_OPERATION(CharacterCreationWindow, HideInsertName);
TARNMAIN_UI_OPERATION(CharacterCreationWindow, Registration);
TARNMAIN_UI_OPERATION(CharacterCreationWindow, ChangePreviewToStock);
// The signature is spelled out because ChangeHelm is overloaded; the operation gets the version
// that takes the wanted state.
TARNMAIN_UI_OPERATION_OVERLOAD(CharacterCreationWindow, ChangeHelm, void (CharacterCreationWindow::*)(bool));
