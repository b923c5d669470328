// The HUD's life: its set-up, opening and closing, the per-frame work, the control settings, the progress
// displays and the buttons of its template.
#include "game/ui/hud/game_play_window.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/settings_window.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/chat_in_game.hpp"
#include "game/ui/hud/controls/joystick_controller.hpp"
#include "game/ui/hud/controls/non_centralized_joystick.hpp"
#include "game/ui/hud/controls/touch_element.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/ui/hud/online/status_invade_pop_up.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/attuned_spells_button.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/hud/windows/spell_roller_widget.hpp"
#include "game/ui/hud/windows/tick_status_panel.hpp"
#include "game/ui/hud/windows/tick_value_slider.hpp"
#include "game/ui/windows/coin_window.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "game/ui/windows/quest_log_window.hpp"
#include "game/ui/windows/stats_pop_up.hpp"

TARNMAIN_COMPONENT(GamePlayWindow);
// The tracker is a type nested in GamePlayWindow, so it is registered by a direct call under its
// bare name. The call runs while statics are initialised; the bool exists only to trigger it.
[[maybe_unused]] static const bool tarnmain_component_HorizontalTracker =
    engine::ComponentRegistry::Register<GamePlayWindow::HorizontalTracker>("HorizontalTracker");
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenSettingsWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenInventoryWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenCoinsWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenStatsWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenMMWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenQuestLogWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, OpenClassWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, ShowAdsWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, EnableDtap);
TARNMAIN_UI_OPERATION(GamePlayWindow, DoNotShowDtap);
TARNMAIN_UI_OPERATION(GamePlayWindow, SetAlignSpellRoll);
TARNMAIN_UI_OPERATION(GamePlayWindow, SendChatMessage);
TARNMAIN_UI_OPERATION(GamePlayWindow, SendMakros);
TARNMAIN_UI_OPERATION(GamePlayWindow, MakrosWindow);
TARNMAIN_UI_OPERATION(GamePlayWindow, ShowChatMW);
TARNMAIN_UI_OPERATION(GamePlayWindow, HideChatMW);
TARNMAIN_UI_OPERATION(GamePlayWindow, ClearChat);
TARNMAIN_UI_OPERATION(GamePlayWindow, SetAlphaPopIntPreview);

namespace {

/// Vignette alpha once faded in; the additive ping's peak and fade.
constexpr float kVigneteAlpha = 0.9f;
constexpr float kPingPeak = 1.7f;
constexpr float kPingSeconds = 3;
/// Seconds the gold gain label takes to fade.
constexpr float kGoldSeconds = 3;
/// The weapon slots the markers stand for start here.
constexpr int kFirstWeaponSlot = 10;

// Falls back to the key when there is no localization table, so labels still get some text.
std::string Localised(const std::string& key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : key;
}

bool Contains(const std::vector<std::int32_t>& pool, int value) {
  return std::find(pool.begin(), pool.end(), value) != pool.end();
}

// Empty references are skipped, so an object the template leaves unassigned needs no check at the
// call.
void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

engine::Camera* MainCamera() { return CameraProccesor::Camera(); }

}  // namespace

// The quoted strings are the names the authored data uses. A member can be renamed freely as long
// as its string stays the same. The base class visits its own fields first.
void GamePlayWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("touchElements", touchElements);
  v("ncj", ncj);
  v("joystickWidget", joystickWidget);
  v("joystickCollider", joystickCollider);
  v("fightWidgetTr", fightWidgetTr);
  v("joystickScaleMinMax", joystickScaleMinMax);
  v("joystickBoxColiderMinMax", joystickBoxColiderMinMax);
  v("fightWidgetScaleMinMax", fightWidgetScaleMinMax);
  v("fightWidgetLocalPosMinMax", fightWidgetLocalPosMinMax);
  v("bbs", bbs);
  v("tickElemSliders", tickElemSliders);
  v("tickStatusPanel", tickStatusPanel);
  v("attunedSpells", attunedSpells);
  v("changeRow", changeRow);
  v("srw", srw);
  v("spellRoller", spellRoller);
  v("timeRollSR", timeRollSR);
  v("spellRotationPassA", spellRotationPassA);
  v("currentWeaponSpriteButton", currentWeaponSpriteButton);
  v("swapWeaponWidget", swapWeaponWidget);
  v("numbActivedWeapon", numbActivedWeapon);
  v("goldLabel", goldLabel);
  v("levelLabel", levelLabel);
  v("explabels", explabels);
  v("sliderEXP", sliderEXP);
  v("recieved", recieved);
  v("PingLockMark", PingLockMark);
  v("S_PingLockMark", S_PingLockMark);
  v("lockTargetMark", lockTargetMark);
  v("FightPad", FightPad);
  v("TopContainer", TopContainer);
  v("horizontalTracker", horizontalTracker);
  v("chatInGame", chatInGame);
  v("dtapPieces", dtapPieces);
  v("vigneteSprite", vigneteSprite);
  v("addVigneteSprite", addVigneteSprite);
  v("timeShowingVignete", timeShowingVignete);
  v("HorLegendsObj", HorLegendsObj);
  v("HorLegendsWidget", HorLegendsWidget);
  v("class_window_Button", class_window_Button);
  v("class_first_Pool", class_first_Pool);
  v("class_second_Pool", class_second_Pool);
  v("nameplateTemplate", nameplateTemplate);
  v("BossLbl", BossLbl);
  v("hpFieldPanel", hpFieldPanel);
  v("popPreview", popPreview);
  v("interactiveGrid", interactiveGrid);
  v("interactivePanel", interactivePanel);
  v("bgInteractiveGrid", bgInteractiveGrid);
}

// Gives null both for a slot outside the list and for an entry left unassigned, so callers test
// the result once. A dynamic_cast of that null is null again, which the joystick code relies on.
TouchElement* GamePlayWindow::Touch(int slot) const {
  return slot >= 0 && slot < static_cast<int>(touchElements.size()) ? touchElements[slot].Get() : nullptr;
}

bool GamePlayWindow::IsActive() const { return GetObject().ActiveInHierarchy(); }

// Set-up, opening and closing.

void GamePlayWindow::InitWindow() {
  // Key of the gold label's fade. DrawAddGold passes the same one for each gain, so successive
  // gains share a single animation slot.
  hashCodeLabel = UISingleton::NewHashCode();
  if (goldLabel) goldLabel->SetAlpha(0);
  if (changeRow) {
    changeRow->Pressed += engine::Action<int>(this, &GamePlayWindow::ChangeRow);
    changeRow->CantPress(false);
  }
  for (int badge = 0; badge < static_cast<int>(recieved.size()); ++badge) ShowBadge(badge, false);
  if (srw) srw->WantSpellRoll += engine::Action<int>(this, &GamePlayWindow::ChangeRowSide);
  // The device events of the spell rows and the use key stay subscribed for the window's life.
  auto* input = InputWrapper::Current();
  // Close does not remove these three, so their handlers can also be called while the HUD is
  // closed.
  input->ChangeSpells += engine::Action<>(this, &GamePlayWindow::ChangeSpells);
  input->UseSpells += engine::Action<int>(this, &GamePlayWindow::UseSpellB);
  input->InteractiveUsedFoD += engine::Action<>(this, &GamePlayWindow::UseFOD);
  UIWindow::InitWindow();
}

// Resets the visuals, binds the controls, subscribes to the game's events and draws the present
// state once, since changes made while the HUD was closed did not reach its handlers. Close takes
// back the touch, tick bar and player event subscriptions, so the two calls belong in pairs.
UIWindow* GamePlayWindow::Open() {
  auto* windows = UISingleton::Current();
  UISingleton::GameWindowActived = true;
  RedrawPosition();
  // Both vignettes start from zero; the main one then fades up to kVigneteAlpha over
  // timeShowingVignete.
  SetVignete(0);
  SetAddVignete(0);
  windows->AnimateAlfaWithEnd(engine::Action<float>(this, &GamePlayWindow::SetVignete), timeShowingVignete,
                              kVigneteAlpha, UISingleton::kHudVignetteKey);
  HideHorLegends();
  if (auto* quests = QuestSystem::Current()) quests->SetHrTracker(horizontalTracker.Get());
  Show(bgInteractiveGrid, false);
  if (PlayerEntityOperator::CanShowDtap()) {
    // EnableDtap shows the piece for the current step and then advances it, so after this call the
    // first hint is visible and dtapStep is 1.
    dtapStep = 0;
    EnableDtap();
  } else {
    DisableDTap();
  }
  Show(TopContainer, true);
  Show(FightPad, true);
  Show(PingLockMark, false);
  Show(S_PingLockMark, false);
  SetupJoystick();
  SetupBasicActionButton();
  CheckBlockAvaliable();
  RedrawSpells();
  ButtonClassWindow();
  for (auto& bar : tickElemSliders)
    if (bar) bar->Subscribe();
  DrawCurrentWeaponIcon();
  SubscribeEvents();
  // The pop-up is fetched through ShowPopUp in either case; whether it stays up is then decided by
  // InProcces.
  if (auto* status = windows->ShowPopUp<StatusInvadePopUp>()) {
    if (status->InProcces())
      status->Open();
    else
      status->Close();
  }
  // Sets the baseline for DrawLvlUp. Levels gained while the HUD was closed are absorbed here and
  // bring up no banner or tutorial.
  previosLvl = PlayerEntityOperator::MainLvL();
  DrawExp();
  FreePointsChanged();
  // The compass hides during boss fights; without the local player's character nothing is decided.
  if (horizontalTracker && horizontalTracker->compasObject) {
    auto* entity = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
    if (auto* main = dynamic_cast<MainCharacterEntity*>(entity))
      horizontalTracker->compasObject->SetActive(!main->InBossFight);
  }
  if (chatInGame) chatInGame->Draw();
  ResubConsumePanel();
  if (tickStatusPanel) tickStatusPanel->Init();
  // This has to follow SetupBasicActionButton, which activates every touch element, both lock
  // buttons included. RebuildByConfig leaves one of the two active, and the EnableLocker call
  // below then hides the primary one until the camera reports targets.
  RebuildByConfig();
  if (auto* stick = Touch(kJoystick)) stick->TriggerTouchElement(false);
  EnableLocker(false);
  return UIWindow::Open();
}

UIWindow* GamePlayWindow::Close() {
  auto* windows = UISingleton::Current();
  UISingleton::GameWindowActived = false;
  // The first Close only clears the flag; later ones hide the quick-use bar that Open brings up
  // through ResubConsumePanel.
  if (first)
    first = false;
  else
    windows->HideWindow<BindedConsumePopUP>();
  // Sends a zero delta while the hub can still be told: the stick is unbound next, so letting go
  // of it later would no longer reach JoystickDeltaChanged.
  JoystickDeltaChanged(0, 0);
  ClearActionButtons();
  for (auto& bar : tickElemSliders)
    if (bar) bar->UnSubscribe();
  UnsubscribeEvents();
  if (tickStatusPanel) tickStatusPanel->Drop();
  // The fades are stopped before the alphas are zeroed; a fade still running would write its own
  // value over the zero.
  windows->KillAnimationAlpha(UISingleton::kHudVignetteKey);
  windows->KillAnimationAlpha(UISingleton::kHudKeyA);
  SetVignete(0);
  SetAddVignete(0);
  EnableLocker(false);
  return UIWindow::Close();
}

void GamePlayWindow::ShowAgain() {
  auto* ui = UISingleton::Current();
  auto* hud = ui->GetWindow<GamePlayWindow>();
  // An open HUD is left alone, which keeps Open from running a second time and repeating its
  // subscriptions.
  if (!hud || !hud->opened) ui->ShowWindow<GamePlayWindow>();
}

// Every subscription here has its counterpart in UnsubscribeEvents, and a new one needs the same.
// The operator's events are static and do not end with the window, so a handler left behind would
// go on being called on a closed HUD. LevelChanged carries two handlers, one for the level display
// and one for the points badge.
void GamePlayWindow::SubscribeEvents() {
  auto* camera = CameraProccesor::Current();
  camera->OnLockTarget += engine::Action<engine::Object*>(this, &GamePlayWindow::TargetLocked);
  camera->LockAvailable += engine::Action<bool>(this, &GamePlayWindow::EnableLocker);
  using Op = PlayerEntityOperator;
  Op::InventoryChanged += engine::Action<>(this, &GamePlayWindow::CheckBlockAvaliable);
  Op::SpellsAttuned += engine::Action<>(this, &GamePlayWindow::RedrawSpells);
  Op::WeaponsChanged += engine::Action<>(this, &GamePlayWindow::DrawCurrentWeaponIcon);
  Op::GoldChangedVal += engine::Action<std::uint32_t>(this, &GamePlayWindow::DrawAddGold);
  Op::LevelChanged += engine::Action<>(this, &GamePlayWindow::DrawLvlUp);
  Op::ExpChanged += engine::Action<>(this, &GamePlayWindow::DrawExp);
  Op::LevelChanged += engine::Action<>(this, &GamePlayWindow::FreePointsChanged);
  Op::StatsUpdated += engine::Action<>(this, &GamePlayWindow::FreePointsChanged);
  if (auto* quests = QuestSystem::Current())
    quests->Changed += engine::Action<bool>(this, &GamePlayWindow::QuestLogChanged);
  if (currentWeaponSpriteButton)
    currentWeaponSpriteButton->Pressed += engine::Action<int>(this, &GamePlayWindow::WantSwapWeapon);
}

// Removal works by value: each line builds a new Action from the same object and method as the one
// added, so a change of handler must be made in both places.
void GamePlayWindow::UnsubscribeEvents() {
  auto* camera = CameraProccesor::Current();
  camera->OnLockTarget -= engine::Action<engine::Object*>(this, &GamePlayWindow::TargetLocked);
  camera->LockAvailable -= engine::Action<bool>(this, &GamePlayWindow::EnableLocker);
  using Op = PlayerEntityOperator;
  Op::InventoryChanged -= engine::Action<>(this, &GamePlayWindow::CheckBlockAvaliable);
  Op::SpellsAttuned -= engine::Action<>(this, &GamePlayWindow::RedrawSpells);
  Op::WeaponsChanged -= engine::Action<>(this, &GamePlayWindow::DrawCurrentWeaponIcon);
  Op::GoldChangedVal -= engine::Action<std::uint32_t>(this, &GamePlayWindow::DrawAddGold);
  Op::LevelChanged -= engine::Action<>(this, &GamePlayWindow::DrawLvlUp);
  Op::ExpChanged -= engine::Action<>(this, &GamePlayWindow::DrawExp);
  Op::LevelChanged -= engine::Action<>(this, &GamePlayWindow::FreePointsChanged);
  Op::StatsUpdated -= engine::Action<>(this, &GamePlayWindow::FreePointsChanged);
  if (auto* quests = QuestSystem::Current())
    quests->Changed -= engine::Action<bool>(this, &GamePlayWindow::QuestLogChanged);
  if (currentWeaponSpriteButton)
    currentWeaponSpriteButton->Pressed -= engine::Action<int>(this, &GamePlayWindow::WantSwapWeapon);
}

engine::Vec2 GamePlayWindow::JoystickScreenPosition() const {
  auto* root = engine::UIRoot::Main();
  auto* stick = Touch(kJoystick);
  // The origin stands in when there is no UI root or no stick, so callers get a usable position in
  // either case.
  if (!root || !stick) return {0, 0};
  return root->WorldToScreen(stick->GetObject().Position());
}

void GamePlayWindow::SetupJoystick() {
  auto* stick = dynamic_cast<JoystickController*>(Touch(kJoystick));
  if (!stick) return;
  // Clearing first leaves exactly one delta handler however often the set-up runs. It also drops
  // any listener someone else has added to this event.
  stick->OnJoydeltaChanged.Clear();
  stick->Init(JoystickScreenPosition());
  stick->OnJoydeltaChanged += engine::Action<float, float>(this, &GamePlayWindow::JoystickDeltaChanged);
}

void GamePlayWindow::SetupBasicActionButton() {
  // Brings back the elements that ClearActionButtons switched off on the last Close.
  for (auto& element : touchElements)
    if (element) element->GetObject().SetActive(true);
  auto bind = [this](int slot, void (GamePlayWindow::*handler)()) {
    // Handlers are added without clearing the event first; ClearActionButtons has to have emptied
    // it since the previous set-up. Both lock buttons share one handler, so the chosen layout
    // makes no difference to the input sent.
    if (auto* element = Touch(slot)) element->Pressed += engine::Action<>(this, handler);
  };
  bind(kDodge, &GamePlayWindow::Dodge);
  bind(kLock, &GamePlayWindow::LockPressed);
  bind(kAltLock, &GamePlayWindow::LockPressed);
  bind(kAttack, &GamePlayWindow::SendAttackEvent);
  bind(kBlock, &GamePlayWindow::BlockChange);
}

void GamePlayWindow::ClearActionButtons() {
  for (auto& element : touchElements) {
    if (!element) continue;
    // Clear removes all listeners of the element, not only this window's. Anyone else listening to
    // a touch element has to subscribe again after the HUD reopens.
    element->Pressed.Clear();
    element->Realised.Clear();
    element->GetObject().SetActive(false);
  }
  // The delta event belongs to the joystick type and is not covered by the loop, so its handler is
  // removed separately.
  if (auto* stick = dynamic_cast<JoystickController*>(Touch(kJoystick)))
    stick->OnJoydeltaChanged -= engine::Action<float, float>(this, &GamePlayWindow::JoystickDeltaChanged);
}

// Per-frame work.

void GamePlayWindow::Update() {
  // Checked every frame because the hint must give way whenever a tutorial pop-up opens and return
  // when it closes, and neither change is signalled to this window.
  DrawDtap();
  // Repeats Init with the current position so the stick's reference point follows its widget when
  // the layout or the screen changes. The delta handler is not touched, so nothing is subscribed
  // twice.
  if (auto* stick = dynamic_cast<JoystickController*>(Touch(kJoystick))) stick->Init(JoystickScreenPosition());
  for (auto& button : attunedSpells)
    if (button && button->ArchIndex != AttunedSpellsButton::kNoSpell) button->Redraw();
  for (auto& bar : tickElemSliders)
    if (bar) bar->LUpdate();
}

// Advances the touch elements, the lock mark, the nameplates and the spell roller in the fixed
// step. The camera and UI root are fetched once and shared, and both are handed on without a null
// check here.
void GamePlayWindow::FixedUpdate() {
  for (auto& element : touchElements)
    if (element) element->Execute();
  auto* camera = MainCamera();
  auto* root = engine::UIRoot::Main();
  if (lockTargetMark) lockTargetMark->Execute(camera, root);
  if (IsActive() && !characterLabels.empty()) {
    // One sight object serves all labels of the step and is built only when the HUD is visible and
    // has labels to place.
    NameplateSight sight(camera, root);
    for (auto& label : characterLabels)
      if (label) label->UpdateLookPosition(false, sight);
  }
  if (spellRolling) SpellRoll();
  if (srw) srw->TweenerRotation();
}

void GamePlayWindow::LateUpdate() {
  if (horizontalTracker) horizontalTracker->Execute(MainCamera(), engine::UIRoot::Main());
  if (chatInGame) chatInGame->Execute(engine::Time::DeltaTime());
}

// Control settings.

void GamePlayWindow::RebuildByConfig() {
  // Without a local config the template's layout stays as authored. Otherwise each setting is a
  // blend factor between entry 0 and entry 1 of its pair: with scales 1 and 2, a joystickSize of
  // 0.5 gives 1.5.
  auto& config = PlayerEntity::LocalConfig;
  if (!config) return;
  if (joystickWidget)
    joystickWidget->SetLocalScale(engine::Lerp(joystickScaleMinMax[0], joystickScaleMinMax[1], config->joystickSize));
  if (joystickCollider) {
    auto size = engine::Lerp(joystickBoxColiderMinMax[0], joystickBoxColiderMinMax[1], config->joystickSize);
    // Automatic sizing is turned off before the size is written, so the collider keeps the
    // configured size.
    joystickCollider->autoSize = false;
    joystickCollider->size = {size.x, size.y};
  }
  if (fightWidgetTr) {
    fightWidgetTr->SetLocalScale(
        engine::Lerp(fightWidgetScaleMinMax[0], fightWidgetScaleMinMax[1], config->fightWidget));
    fightWidgetTr->SetLocalPosition(
        engine::Lerp(fightWidgetLocalPosMinMax[0], fightWidgetLocalPosMinMax[1], config->fightWidget));
  }
  if (ncj) ncj->SetEnabled(config->dragableJoystick);
  // Position 0 selects the kLock button and any other value selects kAltLock; just one of the two
  // is active after these lines.
  bool alternate = config->locker_position != 0;
  if (auto* lock = Touch(kLock)) lock->GetObject().SetActive(!alternate);
  if (auto* lock = Touch(kAltLock)) lock->GetObject().SetActive(alternate);
}

void GamePlayWindow::RedrawPosition() { UISingleton::Current()->RepositonBtns(bbs); }

// Governs the primary lock button only. With position 0, or no config, the button follows
// haveTargets; with another position it stays hidden, while the alternate button keeps the state
// RebuildByConfig gave it whether or not there are targets.
void GamePlayWindow::EnableLocker(bool haveTargets) {
  bool alternate = PlayerEntity::LocalConfig && PlayerEntity::LocalConfig->locker_position != 0;
  if (auto* lock = Touch(kLock)) lock->GetObject().SetActive(!alternate && haveTargets);
}

void GamePlayWindow::TargetLocked(engine::Object* target) {
  // A null target means the lock was released. The marks go off, lockTargetMark is still told, and
  // the stick and the input hub receive the same flag so that they agree on the lock state.
  bool locked = target != nullptr;
  Show(PingLockMark, locked);
  Show(S_PingLockMark, locked);
  if (lockTargetMark) lockTargetMark->Activate(target, MainCamera(), engine::UIRoot::Main());
  if (auto* stick = Touch(kJoystick)) stick->CustomBool = locked;
  InputWrapper::SetCustomBool(locked);
}

void GamePlayWindow::EnableFightPad(bool show) { Show(FightPad, show); }

bool GamePlayWindow::FightPadEnabled() const { return FightPad && FightPad->ActiveInHierarchy(); }

void GamePlayWindow::EnableTopContainer(bool show) { Show(TopContainer, show); }

// The weapon, the block button and the badges.

void GamePlayWindow::CheckBlockAvaliable() {
  auto* block = Touch(kBlock);
  if (!block) return;
  bool can = PlayerEntityOperator::CanBlockShield();
  // An unavailable block is dimmed to half alpha and ignores touches, but stays in place.
  block->SetAlpha(can ? 1.0f : 0.5f);
  block->ignore = !can;
}

void GamePlayWindow::DrawCurrentWeaponIcon() {
  auto character = PlayerEntity::CurrentCharacter;
  if (character && character->HasWeaponsForSwap()) {
    Show(swapWeaponWidget, true);
    for (auto& marker : numbActivedWeapon)
      if (marker) marker->SetAlpha(0);
    // The markers are counted from the first weapon slot: slot 11 gives 11 - 10 = 1 and lights the
    // second marker. A slot outside the range leaves all of them dark.
    int active = character->CWSlot - kFirstWeaponSlot;
    if (active >= 0 && active < static_cast<int>(numbActivedWeapon.size()) && numbActivedWeapon[active])
      numbActivedWeapon[active]->SetAlpha(1);
    if (currentWeaponSpriteButton) {
      ItemRef weapon;
      // The equipment list is indexed by the slot itself, without the offset used for the markers.
      // An empty slot, or an item without a meta item, gets the generic icon below.
      if (character->CWSlot >= 0 && character->CWSlot < static_cast<int>(character->Equiped.size()))
        weapon = character->Equiped[character->CWSlot];
      if (weapon && weapon->MetaItem)
        currentWeaponSpriteButton->SetSprite(weapon->MetaItem->IconName, weapon->MetaItem->IconAtlas);
      else
        currentWeaponSpriteButton->SetSprite("Weapon", UISingleton::Current()->DefaultAtlas);
    }
  } else {
    Show(swapWeaponWidget, false);
  }
  // Runs on both paths, so a weapon change refreshes the block button even when there is nothing
  // to swap.
  CheckBlockAvaliable();
}

void GamePlayWindow::ShowBadge(int badge, bool shown) {
  if (badge >= 0 && badge < static_cast<int>(recieved.size())) Show(recieved[badge], shown);
}

void GamePlayWindow::InvetoryChanged() { ShowBadge(kBadgeInventory, true); }

// This badge follows the character's free points and goes out by itself when they reach zero or
// there is no character. The inventory and quest badges stay lit until their window is opened.
void GamePlayWindow::FreePointsChanged() {
  auto character = PlayerEntity::CurrentCharacter;
  ShowBadge(kBadgePoints, character && character->FreePoints > 0);
}

void GamePlayWindow::QuestLogChanged(bool added) {
  if (added) ShowBadge(kBadgeQuests, true);
}

// Progress displays.

void GamePlayWindow::DrawExp() {
  if (levelLabel) levelLabel->SetText(std::to_string(PlayerEntityOperator::MainLvL()));
  // The operator holds the percentage twice, as text for the label and as a number for the bar.
  // The bar is set without notification because this is a display update, not user input.
  if (explabels) explabels->SetText(PlayerEntityOperator::getCExp + "%");
  if (sliderEXP) sliderEXP->SetValueWithoutNotify(PlayerEntityOperator::percentExp);
}

void GamePlayWindow::DrawAddGold(std::uint32_t amount) {
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &GamePlayWindow::SetGoldAlpha), kGoldSeconds,
                                      hashCodeLabel);
  // The label shows the latest amount, not a sum: a gain of 50 followed by one of 30 reads "+ 30".
  if (goldLabel) goldLabel->SetText(Localised("gold") + " + " + std::to_string(amount));
}

void GamePlayWindow::SetGoldAlpha(float value) {
  // The animation's value is inverted, so a rising value fades the label out: 0.25 gives alpha
  // 0.75.
  if (goldLabel) goldLabel->SetAlpha(1 - value);
}

void GamePlayWindow::DrawLvlUp() {
  int level = PlayerEntityOperator::MainLvL();
  // Only the exact step from 1 to 2 opens the characteristics tutorial, in place of the banner. A
  // jump from 1 to 3 gets the banner, and an unchanged or lower level gets neither.
  if (previosLvl == 1 && level == 2) {
    AppHelper::Current()->SendEvent("Beginner/StatsTutor/+");
    if (auto* tutorial = UISingleton::Current()->ShowPopUp<CharacteristicsTutorialPopUp>()) tutorial->Continue();
  } else if (previosLvl < level) {
    if (auto* banner = UISingleton::Current()->ShowPopUp<EventPopUp>()) {
      // Above kEnergyShown the banner carries a dash instead of the energy text.
      std::string energy = PlayerEntityOperator::currentEnergy() > kEnergyShown ? "-" : Localised("popenergy");
      banner->OpenView(Localised("EvLvlUp1") + " " + std::to_string(level), Localised("EvLvlUp2"), energy, true);
    }
  }
  // Stored after the comparison and also when the level fell, so the next event is compared with
  // the present level.
  previosLvl = level;
  DrawExp();
  ButtonClassWindow();
}

void GamePlayWindow::ButtonClassWindow() {
  if (!class_window_Button) return;
  class_window_Button->SetActive(false);
  int predicted = PlayerEntityOperator::PredictMasterClass;
  int level = PlayerEntityOperator::MainLvL();
  bool inFirst = Contains(class_first_Pool, predicted);
  bool inSecond = Contains(class_second_Pool, predicted);
  // The button shows in three cases. With no predicted class it appears from kFirstClassLevel;
  // with a class in neither pool, from kSecondClassLevel; with a class in the first pool only,
  // from kThirdClassLevel. A positive class found in the second pool keeps it hidden at every
  // level.
  bool shown = (predicted <= 0 && level >= kFirstClassLevel) || (level >= kSecondClassLevel && !inFirst && !inSecond) ||
               (inFirst && !inSecond && level >= kThirdClassLevel);
  class_window_Button->SetActive(shown);
}

// The vignettes and the compass legend.

void GamePlayWindow::SetVignete(float alpha) {
  if (vigneteSprite) vigneteSprite->SetAlpha(alpha);
}

void GamePlayWindow::SetAddVignete(float alpha) {
  if (addVigneteSprite) addVigneteSprite->SetAlpha(alpha);
}

void GamePlayWindow::SetHorLegends(float alpha) {
  if (HorLegendsWidget) HorLegendsWidget->SetAlpha(alpha);
}

void GamePlayWindow::PingAdditiveVignete() {
  // Runs under kHudKeyA, the key Close kills, so a ping cannot outlast the HUD.
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &GamePlayWindow::SetAddVignete), kPingPeak,
                                      kPingSeconds, UISingleton::kHudKeyA);
}

void GamePlayWindow::ShowHorLegends() {
  Show(HorLegendsObj, true);
  // Starting from zero keeps a previous alpha from flashing up before the fade takes over.
  SetHorLegends(0);
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &GamePlayWindow::SetHorLegends),
                                      UISingleton::kHudKeyB);
}

void GamePlayWindow::HideHorLegends() {
  Show(HorLegendsObj, false);
  // The fade is killed before the alpha is reset, so it cannot raise the alpha again afterwards.
  UISingleton::Current()->KillAnimationAlpha(UISingleton::kHudKeyB);
  SetHorLegends(0);
}

void GamePlayWindow::ShowCompas() {
  if (horizontalTracker) Show(horizontalTracker->compasObject, true);
}

// The double-tap hint.

void GamePlayWindow::EnableDtap() {
  auto piece = [this](int index, bool shown) {
    if (index < static_cast<int>(dtapPieces.size())) Show(dtapPieces[index], shown);
  };
  // Each call plays one step: 0 shows piece 1, 1 swaps it for piece 2, and 2 hides the hint. Later
  // calls change nothing until Open sets the step back to 0. Piece 0 is the container, which
  // DrawDtap switches.
  switch (dtapStep) {
    case 0:
      dtapShown = true;
      piece(1, true);
      piece(2, false);
      break;
    case 1:
      dtapShown = true;
      piece(2, true);
      piece(1, false);
      break;
    case 2: dtapShown = false; break;
    default: break;
  }
  ++dtapStep;
  DrawDtap();
}

void GamePlayWindow::DisableDTap() {
  // The step is left as it is; only the container's visibility changes.
  dtapShown = false;
  DrawDtap();
}

void GamePlayWindow::DrawDtap() {
  if (dtapPieces.empty()) return;
  auto* windows = UISingleton::Current();
  auto open = [](UIWindow* window) { return window && window->opened; };
  // A tutorial window that does not exist counts as closed. While either one is open the hint is
  // hidden, but dtapShown keeps its value, so the hint returns afterwards.
  bool covered = windows && (open(windows->GetWindow<FightTutorialPopUp>()) ||
                             open(windows->GetWindow<CharacteristicsTutorialPopUp>()));
  Show(dtapPieces[0], dtapShown && !covered);
}

void GamePlayWindow::DoNotShowDtap() {
  // Hides the hint at once, then passes the choice to PlayerEntityOperator, which Open asks
  // through CanShowDtap.
  DisableDTap();
  PlayerEntityOperator::DoNotShowDtap();
}

// The quick-use bar.

void GamePlayWindow::ResubConsumePanel() {
  if (auto* bar = UISingleton::Current()->ShowPopUp<BindedConsumePopUP>())
    bar->Subcribe(engine::Action<int>(this, &GamePlayWindow::UsedConsumeBySlot));
}

void GamePlayWindow::UsedConsumeBySlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(PlayerEntityOperator::ConsumeBind.size())) return;
  int id = PlayerEntityOperator::ConsumeBind[slot];
  // The value -1 marks a slot with nothing bound. It is tested before the cast, which would turn
  // it into 4294967295 and pass that on as an item id.
  if (id != -1) PlayerEntityOperator::UsedConsume(static_cast<std::uint32_t>(id));
}

// Buttons of the template.

void GamePlayWindow::OpenSettingsWindow() {
  AppHelper::Current()->SendEventGameStage("OpenWindow:settings");
  // The window is told whether it was opened in game, as the stats window is below; both take the
  // flag from this HUD.
  if (auto* settings = UISingleton::Current()->ShowPopUp<SettingsWindow>()) settings->SetInGame(InGame);
}

void GamePlayWindow::OpenInventoryWindow() {
  AppHelper::Current()->SendEventGameStage("OpenWindow:inventory");
  // Opening the window counts as having seen the news, so its badge goes out here. The coin window
  // clears two badges and the quest log one in the same way.
  ShowBadge(kBadgeInventory, false);
  UISingleton::Current()->ShowPopUp<InventoryPopUp>();
}

void GamePlayWindow::OpenCoinsWindow() {
  AppHelper::Current()->SendEventGameStage("OpenWindow:coins");
  ShowBadge(kBadgeShopA, false);
  ShowBadge(kBadgeShopB, false);
  UISingleton::Current()->ShowPopUp<CoinWindow>();
}

void GamePlayWindow::OpenStatsWindow() {
  AppHelper::Current()->SendEventGameStage("OpenWindow:stats");
  if (auto* stats = UISingleton::Current()->ShowPopUp<StatsPopUp>()) stats->SetInGame(InGame);
}

void GamePlayWindow::OpenMMWindow() {
  AppHelper::Current()->SendEventGameStage("OpenWindow:attunespells");
  UISingleton::Current()->ShowPopUp(UIWindowEnum::AttuneSpellsWindow);
}

void GamePlayWindow::OpenQuestLogWindow() {
  AppHelper::Current()->SendEventGameStage("OpenWindow:qvlog");
  ShowBadge(kBadgeQuests, false);
  UISingleton::Current()->ShowPopUp<QuestLogWindow>();
}

void GamePlayWindow::OpenClassWindow() { UISingleton::Current()->ShowPopUp(UIWindowEnum::ClassMasterWindow); }

void GamePlayWindow::ShowAdsWindow() { UISingleton::Current()->ShowPopUp(UIWindowEnum::AdsPopUp); }

// Input handlers: the touch controls go on to the input hub.

void GamePlayWindow::JoystickDeltaChanged(float vertical, float horizontal) {
  // The vertical part comes first, in the order of the stick's own event; swapping the two would
  // exchange the axes without a compile error, as both are floats.
  InputWrapper::Current()->ChangeDeltaPosition(vertical, horizontal);
}
void GamePlayWindow::Dodge() { InputWrapper::Current()->SendDodgeEvent(); }
// Only sends the request. The lock marks change when the camera raises OnLockTarget, which calls
// TargetLocked.
void GamePlayWindow::LockPressed() { InputWrapper::Current()->ELockTarget(); }
void GamePlayWindow::SendAttackEvent() { InputWrapper::Current()->SendAttackEvent(); }
void GamePlayWindow::BlockChange() { InputWrapper::Current()->EBlockShieldChanged(); }
// The pressed button's number is not used. The icon is redrawn when WeaponsChanged arrives, not by
// the press.
void GamePlayWindow::WantSwapWeapon(int) { InputWrapper::Current()->EWantSwapWeapon(); }
