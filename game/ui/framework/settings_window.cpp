/*
 * Turns button presses and slider values into fields of the local settings record, and passes many
 * of them on to the engine, audio or camera in the same call. On the graphics page a press carries
 * the button's value to a QualityLevelTab handler, which calls the matching change method of
 * SettingsWindow and then redraws the group's mark. The change methods do not save; Close does,
 * through ApplySettings. Leaving for the lobby is a separate path with its own checks.
 */
#include "game/ui/framework/settings_window.hpp"

#include "engine/core/log.hpp"
#include "engine/host/open_url.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/player_data.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/touch_zone_rotation.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

namespace {

// Dereferences the record without a check, so it has to exist before a page is drawn or a setting
// changed.
PlayerData& Config() { return *PlayerEntity::LocalConfig; }

/// Marks button `chosen` of a group as the current choice (none when it is outside the group); the chosen one's
/// plate lights up too.
void Mark(const std::vector<engine::Ref<SimpleTextButton>>& group, int chosen) {
  SettingsWindow::MarkChoice(group, chosen);
}

/// The frame rates and animation qualities the page offers, by button.
constexpr int kFrameRates[] = {20, 30, 45, 60};
constexpr int kBoneCounts[] = {1, 2, 4};

// The result is a button index: 45 among the frame rates gives 2. A value not on offer gives -1,
// which matches no button, so Mark leaves the whole group unmarked and pressable.
template <std::size_t N>
int IndexOf(const int (&values)[N], int value) {
  for (std::size_t i = 0; i < N; ++i)
    if (values[i] == value) return static_cast<int>(i);
  return -1;
}

/// What a float slider's value does to a volume or speed field.
enum VolumeType { kEffects = 0, kMusic = 1, kAmbience = 2, kInterface = 3 };

/// Whether the main character fights a boss now; nobody leaves a boss fight for the lobby.
bool InBossFight(const CharacterEntity& character) {
  auto* main = dynamic_cast<const MainCharacterEntity*>(&character);
  return main && main->InBossFight;
}

/// The fraction of a bounded value of the character (health, mana) in whole percent.
int PercentOf(const CharacterEntity& character, int element) {
  // Missing stats, an index past the end or an empty slot count as 100, so an incomplete character
  // is stored as full rather than empty. Otherwise the fraction is cut, not rounded: 0.456 becomes
  // 45.
  auto& stats = character.StatComponent;
  if (!stats || element >= static_cast<int>(stats->BaseTickElements.size()) || !stats->BaseTickElements[element])
    return 100;
  return engine::TruncToInt(stats->BaseTickElements[element]->Percent() * 100);
}

/// Leaving a world that keeps map progress stores where the character stands and how it fares.
void SaveMapProgress(CharacterEntity& character) {
  // Without a skin there is no transform to read, so the position is left out while health and
  // mana are still sent.
  if (auto* body = character.SkinComponent ? character.SkinComponent->GetTransformWrapper() : nullptr)
    PlayerEntityOperator::SendPosition(body->Position());
  PlayerEntityOperator::SendHealth(PercentOf(character, StatComponent::kHealth));
  PlayerEntityOperator::SendMP(PercentOf(character, StatComponent::kMana));
}

}  // namespace

// The window.

void SettingsWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("btnsExit", btnsExit);
  v("contextSwitchers", contextSwitchers);
  v("contextTabs", contextTabs);
  v("firstTabsFromTree", firstTabsFromTree);
  v("openbtnsLayout", openbtnsLayout);
}

void SettingsWindow::InitWindow() {
  InputWrapper::Current();
  for (auto& switcher : contextSwitchers)
    if (switcher) switcher->Init();
  for (auto& tab : contextTabs)
    if (tab) tab->Init();
  if (!btnsExit.empty() && btnsExit[0]) btnsExit[0]->Pressed.Add(engine::Action<int>(this, &SettingsWindow::ToLobby));
  if (openbtnsLayout) openbtnsLayout->Pressed.Add(engine::Action<int>(this, &SettingsWindow::ShowLayoutWindow));
  UIWindow::InitWindow();
}

void SettingsWindow::MarkChoice(const std::vector<engine::Ref<SimpleTextButton>>& group, int chosen) {
  for (std::size_t i = 0; i < group.size(); ++i) {
    // Empty slots are skipped but still take up an index, so the other buttons keep matching their
    // values.
    auto* button = group[i].Get();
    if (!button) continue;
    bool marked = static_cast<int>(i) == chosen;
    button->CantPress(marked);
    button->Hightlight(marked ? 1 : 0);
  }
}

void SettingsWindow::SetInGame(bool inGame) {
  if (btnsExit.size() > 0 && btnsExit[0]) btnsExit[0]->SetEnable(!inGame);
  if (btnsExit.size() > 1 && btnsExit[1]) btnsExit[1]->SetEnable(inGame);
}

UIWindow* SettingsWindow::Open() {
  ShowFirstTab();
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void SettingsWindow::ShowFirstTab() {
  for (auto& switcher : firstTabsFromTree)
    if (switcher) switcher->ActivateTab(0);
}

UIWindow* SettingsWindow::Close() {
  PlayerEntityOperator::SetUploaded(false);
  // The size setters only write the record, so the HUD is rebuilt here, if it exists. ForceClose
  // comes through this method too and therefore also saves.
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->RebuildByConfig();
  ApplySettings();
  return UIWindow::Close();
}

void SettingsWindow::ApplySettings() { PlayerEntity::SavePlayerLocalConfigs(); }
void SettingsWindow::ForceClose() { Close(); }
void SettingsWindow::RebuildInput() { InputWrapper::Current()->LoadConfig(); }
void SettingsWindow::ShowLayoutWindow(int) { UISingleton::Current()->ShowPopUp(UIWindowEnum::UIButtonBindPopUp); }

// Change handlers of the pages.

void SettingsWindow::ChangeFightWidgetSize(float value) { Config().fightWidget = value; }
void SettingsWindow::ChangeJostickSize(float value) { Config().joystickSize = value; }

void SettingsWindow::ChangeCameraRotationSpeed(float xValue, float yValue) {
  Config().XCameraRotationSpeed = xValue;
  Config().YCameraRotationSpeed = yValue;
  if (auto* zone = TouchZoneRotation::CurrentTouchZone.Get()) zone->SetCameraSpeed(xValue, yValue);
  InputWrapper::RebuildSettings();
}

void SettingsWindow::ChangeTimeTextSpeedSlider(float vale) { Config().TimeTextSpeed = vale; }
void SettingsWindow::ChangeAutoLock(bool aut) { Config().AutoLockCamera = aut; }
// Writes the same field as ChangeAutoLock, so the later call of the two wins.
void SettingsWindow::ChangeAutLock(bool lockable) { Config().AutoLockCamera = lockable; }

void SettingsWindow::ChangeVolume(int type, float volume) {
  switch (type) {
    case kEffects: Config().sfxVolume = volume; break;
    case kMusic: Config().musicVolume = volume; break;
    case kAmbience: Config().ambientVolume = volume; break;
    case kInterface: Config().interfaceVolume = volume; break;
    default: break;
  }
  AudioManager::Current()->ResetVolume();
}

void SettingsWindow::ChangePostEffect(int vPp) {
  Config().PostProccesing = vPp;
  AppHelper::ApplyApplicationSettings();
}

void SettingsWindow::ChangeTextureSize(int size) {
  Config().Resolution = size;
  AppHelper::ApplyApplicationSettings();
}

void SettingsWindow::ChangeBlendWeight(int blendWeight) {
  Config().BlendWeight = blendWeight;
  // RedrawBlendWeight reads the engine's value, not the record's, so the mark would stay on the
  // old button without this call. ChangeFPSRate follows the same rule.
  engine::Quality::SetSkinWeights(blendWeight);
}

void SettingsWindow::ChangeFPSRate(int countFPS) {
  Config().CountMaxFps = countFPS;
  engine::Quality::SetTargetFrameRate(countFPS);
}

void SettingsWindow::ChangeRenderCamera(int s) {
  Config().CameraRender = s;
  // The mode has to be in the record before these two calls, as neither is given it as an
  // argument.
  GameJudge::ConfigSceneSettings();
  AppHelper::ApplyApplicationSettings();
}

// The community and the way back.

void SettingsWindow::ShowDiscordConnect() {
  // When no pop-up comes back, no question is asked. Otherwise the answer arrives in DiscRes,
  // where true opens the link and false does nothing.
  if (auto* question = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    question->Show(engine::Widgets::Text("set_discord"), engine::Action<bool>(this, &SettingsWindow::DiscRes),
                   engine::Widgets::Text("set_d_jn"));
}

void SettingsWindow::DiscRes(bool obj) {
  if (obj) engine::OpenUrl(kCommunityLink);
}

void SettingsWindow::ToLobby(int) {
  auto* character = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  bool falling = character && character->MovementComponent && character->MovementComponent->CheckExtremalVelocity();
  // The null test comes first because the later ones read the character. A missing, dead or
  // falling character, a boss fight or a running online game each refuse the trip, and the press
  // then just closes the settings.
  if (!character || character->dead || falling || InBossFight(*character) || PhotonManager::WeAreInGame) {
    Close();
    return;
  }
  // Progress is sent before the lobby state is queued, while the character is still at hand.
  // Outside the open world nothing is sent.
  if (GameJudge::InOpenWorld) SaveMapProgress(*character);
  if (character->InfoComponent) character->InfoComponent->Dodge = true;
  AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
}

// The graphics page.

void QualityLevelTab::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("screenResolutionButtons", screenResolutionButtons);
  v("postEffectProfiles", postEffectProfiles);
  v("qualityAnimationButtons", qualityAnimationButtons);
  v("qualityFPSButtons", qualityFPSButtons);
  v("cameraRender", cameraRender);
}

void QualityLevelTab::Init() {
  // One loop serves all five groups: `value` turns a button's index into the number that its
  // handler takes as its argument.
  auto wire = [this](const std::vector<engine::Ref<SimpleTextButton>>& group, void (QualityLevelTab::*handler)(int),
                     auto value) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      auto* button = group[i].Get();
      if (!button) continue;
      button->callBackObject = value(static_cast<int>(i));
      button->Pressed.Add(engine::Action<int>(this, handler));
    }
  };
  wire(screenResolutionButtons, &QualityLevelTab::ChangeTextureSize, [](int i) { return i; });
  // The order is reversed: button 0 sends 1 and button 1 sends 0. RedrawRender maps the stored
  // mode back the same way, so the two must change together.
  wire(cameraRender, &QualityLevelTab::ChangeRender, [](int i) { return i == 0 ? 1 : 0; });
  // The third button sends 45. An index past the table sends 0 instead of reading beyond its end;
  // a longer table needs this bound raised as well.
  wire(qualityFPSButtons, &QualityLevelTab::ChangeFPSLevel, [](int i) { return i < 4 ? kFrameRates[i] : 0; });
  wire(qualityAnimationButtons, &QualityLevelTab::ChangeBlendWeightLevel,
       [](int i) { return i < 3 ? kBoneCounts[i] : 0; });
  wire(postEffectProfiles, &QualityLevelTab::ChangePostEffectEnable, [](int i) { return i; });
  settingsWindow.Reset(UISingleton::Current()->GetWindow<SettingsWindow>());
  ContextTab::Init();
}

// The marks are redrawn whether the page is switched on or off, so changes made elsewhere since
// the last drawing show up.
void QualityLevelTab::SetEnable(bool enable) {
  RedrawResolution();
  RedrawFps();
  RedrawBlendWeight();
  RedrawPostEffect();
  RedrawRender();
  ContextTab::SetEnable(enable);
}

void QualityLevelTab::RedrawResolution() { Mark(screenResolutionButtons, Config().Resolution); }
// Reads the engine's rate, not the record's: at 30 button 1 is marked, and a rate missing from the
// table marks none.
void QualityLevelTab::RedrawFps() { Mark(qualityFPSButtons, IndexOf(kFrameRates, engine::Quality::TargetFrameRate())); }
void QualityLevelTab::RedrawBlendWeight() {
  Mark(qualityAnimationButtons, IndexOf(kBoneCounts, engine::Quality::SkinWeights()));
}
void QualityLevelTab::RedrawPostEffect() { Mark(postEffectProfiles, Config().PostProccesing); }
void QualityLevelTab::RedrawRender() { Mark(cameraRender, Config().CameraRender == 1 ? 0 : 1); }

// The value changes first and the mark is drawn from it afterwards; the other order would mark the
// previous choice. Without a window nothing changes and the old mark stays. The four handlers
// below work the same way.
void QualityLevelTab::ChangeTextureSize(int size) {
  if (settingsWindow) settingsWindow->ChangeTextureSize(size);
  RedrawResolution();
}
void QualityLevelTab::ChangeFPSLevel(int fps) {
  if (settingsWindow) settingsWindow->ChangeFPSRate(fps);
  RedrawFps();
}
void QualityLevelTab::ChangeBlendWeightLevel(int bones) {
  if (settingsWindow) settingsWindow->ChangeBlendWeight(bones);
  RedrawBlendWeight();
}
void QualityLevelTab::ChangePostEffectEnable(int profile) {
  if (settingsWindow) settingsWindow->ChangePostEffect(profile);
  RedrawPostEffect();
}
void QualityLevelTab::ChangeRender(int mode) {
  if (settingsWindow) settingsWindow->ChangeRenderCamera(mode);
  RedrawRender();
}

TARNMAIN_COMPONENT(SettingsWindow);
TARNMAIN_COMPONENT(QualityLevelTab);
TARNMAIN_UI_OPERATION(SettingsWindow, ForceClose);
TARNMAIN_UI_OPERATION(SettingsWindow, ShowDiscordConnect);
TARNMAIN_UI_OPERATION(SettingsWindow, ToLobby);
