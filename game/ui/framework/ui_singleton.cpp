/*
 * Resolves a window request, by class or by id, to one cached object, and makes it from its
 * template when the cache has none. Both forms meet in Create, which stores the new window before
 * setting it up; showing then goes through OpenPlaced, which also refreshes the layout.
 * ShowAsCurrent alone records the current and previous window, so pop-ups leave that record
 * untouched. INIT has to run first, as it fetches the window list and creates the sound source.
 * The game state methods build on these calls and report back through _ready.
 */
#include "game/ui/framework/ui_singleton.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/ui_object_configurator.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/ui_binded_button.hpp"

namespace {

/// Where the UI root hangs: far above every world, so that its own camera sees nothing else.
constexpr float kRootHeight = 999;

/// The texts of labels with a key: the current language's. A key the table lacks is a content error; it is named
/// once and shown as itself.
std::string LabelText(std::string_view key) {
  auto table = AppHelper::Localization();
  // Without a loaded table the key is returned without an error, so an early draw does not count
  // as a missing text.
  if (!table) return std::string(key);
  if (auto found = table->langVal.find(key); found != table->langVal.end()) return found->second;
  static std::vector<std::string> reported;
  if (std::find(reported.begin(), reported.end(), key) == reported.end()) {
    reported.emplace_back(key);
    engine::Log::Error("The text table has no key \"{}\"", key);
  }
  return std::string(key);
}

}  // namespace

UISingleton::UISingleton() { animSpeed = kAnimSpeed; }

// Finding and making windows.

UIWindow* UISingleton::FindOrCreate(const std::type_info& type) {
  if (auto* cached = GetWindow(type)) return cached;
  std::string name = singleton_detail::TypeName(type);
  // The class name gives the list position: "QuestLogWindow", for example, leads to 38, the value
  // of UIWindowEnum::QuestLog.
  int index = WindowOfClass(name);
  if (index < 0) {
    engine::Log::Error("The window list has no window of the class {}", name);
    return nullptr;
  }
  auto* made = Create(index);
  // The list position was found by name, so the template may still carry another class; the exact
  // type is compared before a caller casts the result.
  if (made && typeid(*made) != type) {
    engine::Log::Error("The template of window {} makes a {}, not a {}", index,
                       singleton_detail::TypeName(typeid(*made)), name);
    return nullptr;
  }
  return made;
}

UIWindow* UISingleton::FindOrCreate(UIWindowEnum window) {
  if (auto* cached = GetWindow(window)) return cached;
  int index = static_cast<int>(window);
  // Create checks only the upper end against the list, so a negative id has to be stopped here
  // before it is used as an index.
  if (index < 0 || index >= kWindowCount) {
    engine::Log::Error("There is no window with the id {}", index);
    return nullptr;
  }
  return Create(index);
}

UIWindow* UISingleton::Create(int index) {
  if (!uiCollector || uiCollector->windows.empty()) {
    // Only a game run without its interface (a test of the rules behind a window) asks for a window without a
    // window list; it gets none.
    engine::Log::Warning("The window {} is asked for, but there is no window list",
                         WindowClassName(static_cast<UIWindowEnum>(index)));
    return nullptr;
  }
  // The size is tested first, because the list may hold fewer entries than kWindowCount and the
  // second test indexes it.
  if (index >= static_cast<int>(uiCollector->windows.size()) || uiCollector->windows[index].empty()) {
    engine::Log::Error("The window list has no template for window {} ({})", index,
                       WindowClassName(static_cast<UIWindowEnum>(index)));
    return nullptr;
  }
  const std::string& path = uiCollector->windows[index];
  engine::Object* object = engine::Templates::Instantiate(path, &GetObject());
  if (!object) return nullptr;
  auto* window = object->GetComponent<UIWindow>();
  if (!window) {
    engine::Log::Error("The window template {} has no window on its root", path);
    // The object already hangs under the UI root at this point, so it is destroyed rather than
    // left there without a window.
    engine::Object::Destroy(object);
    return nullptr;
  }
  // The two numbers must agree: Create goes by the list position, but the cache lookup by id
  // compares the window's own WindowEnum. A mismatch is only logged, and the window is still used.
  if (static_cast<int>(window->WindowEnum) != index) {
    engine::Log::Error("The window template {} says it is window {}, but it stands at {} in the window list", path,
                       static_cast<int>(window->WindowEnum), index);
  }
  // Cached first: the tabs of a window look the window up while it sets itself up.
  windows.emplace_back(window);
  window->InitWindow();
  return window;
}

UIWindow* UISingleton::GetWindow(const std::type_info& type) {
  for (auto& cached : windows)
    if (auto* window = cached.Get(); window && typeid(*window) == type) return window;
  return nullptr;
}

UIWindow* UISingleton::GetWindow(UIWindowEnum id) {
  for (auto& cached : windows)
    if (auto* window = cached.Get(); window && window->WindowEnum == id) return window;
  return nullptr;
}

// Showing and hiding.

UIWindow* UISingleton::OpenPlaced(UIWindow* window) {
  auto* opened = window->Open();
  // Placed for this screen at once, so that its first frame shows it where it belongs.
  if (auto* root = GetObject().GetComponent<engine::UIRoot>()) root->UpdateLayout();
  return opened;
}

UIWindow* UISingleton::ShowAsCurrent(UIWindow* previous, UIWindow* window) {
  // Tested before anything changes, so a window that cannot be made leaves the open windows and
  // the previous-window record as they were.
  if (!window) return nullptr;
  // Null until a window has been current: currentWindowEnum starts as AcceptWindow, and GetWindow
  // finds nothing unless that window was made. Going from the HUD (12) to the lobby (16) stores
  // the HUD here and 16 below.
  previosWindow.Reset(previous);
  HideAll();
  currentWindowEnum = window->WindowEnum;
  return OpenPlaced(window);
}

UIWindow* UISingleton::ShowWindow(const std::type_info& type) {
  // The previous window is the one current before the wanted one is made.
  auto* previous = GetWindow(currentWindowEnum);
  return ShowAsCurrent(previous, FindOrCreate(type));
}

void UISingleton::ShowWindow(UIWindowEnum id) {
  auto* previous = GetWindow(currentWindowEnum);
  ShowAsCurrent(previous, FindOrCreate(id));
}

UIWindow* UISingleton::ShowPopUp(const std::type_info& type) {
  auto* window = FindOrCreate(type);
  // currentWindowEnum stays as it is, so a later ShowWindow still records the screen beneath the
  // pop-up as the previous one.
  return window ? OpenPlaced(window) : nullptr;
}

void UISingleton::ShowPopUp(UIWindowEnum id) {
  if (auto* window = FindOrCreate(id)) OpenPlaced(window);
}

UIWindow* UISingleton::HideWindow(const std::type_info& type) {
  auto* window = GetWindow(type);
  return window ? window->Close() : nullptr;
}

void UISingleton::HideAll() {
  // By index: a window's Close may make another window, which the cache then gains at its end.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    auto* window = windows[i].Get();
    // Windows that are not showing are skipped, so the work in an overridden Close is not repeated
    // for them.
    if (window && window->IsActiveAndEnabled()) window->Close();
  }
}

void UISingleton::ShowPreviosWindow() {
  // Neither record changes here, so calling this twice opens the same window twice instead of
  // switching back and forth.
  if (auto* window = previosWindow.Get()) window->Open();
}

// Set-up.

void UISingleton::INIT() {
  // A second pass would add another AudioSource, since that component is added unconditionally,
  // unlike the rigidbody and the UI root.
  if (inited_) return;
  inited_ = true;
  uiCollector = AppHelper::UICollector();
  if (uiCollector) DefaultAtlas = uiCollector->DefaultAtlas;
  auto& object = GetObject();
  engine::Object::KeepAlive(&object);
  object.SetPosition(engine::axis::kUp * kRootHeight);
  int layer = engine::Physics::NameToLayer("UI");
  // A negative result means there is no layer of that name; the object then keeps the layer it
  // has.
  if (layer >= 0) object.SetLayer(layer);
  // A kinematic body is not moved by gravity or collisions, so the root stays at its height.
  object.GetOrAddComponent<engine::Rigidbody>()->SetKinematic(true);
  auto* source = object.AddComponent<engine::AudioSource>();
  source->SetPitch(0.9f);
  source->SetSpatialBlend(0);
  source->SetReverbZoneMix(0);
  audioSource_.Reset(source);
  auto* root = object.GetOrAddComponent<engine::UIRoot>();
  UIObjectConfigurator::ConfigureUIRoot(*root);
  root->SetEventsEnabled(true);
  engine::Widgets::SetTextProvider(LabelText);
}

void UISingleton::DefailtGameConfig() {
  auto* hud = ShowWindow<GamePlayWindow>();
  // When the HUD cannot be made, ShowWindow has closed nothing, and the open windows stay as they
  // are.
  if (!hud) return;
  hud->ClearLabels();
  hud->InGame = false;
  // The HUD was opened before its labels were cleared; it is closed along with anything else still
  // open, then opened again in its reset state. Open is called directly, so the previous window
  // recorded by ShowWindow survives.
  HideAll();
  hud->Open();
}

void UISingleton::RepositonBtns(std::vector<UIBindedButton>& bbs) {
  for (auto& button : bbs) {
    // LocalConfig is used without a test, so the player's configuration must exist before buttons
    // are passed in.
    auto& saved = PlayerEntity::LocalConfig->GetBindPosesButtons(button.index);
    button.Bind(saved.pps);
  }
}

void UISingleton::AddAtlasActive(std::shared_ptr<engine::SpriteAtlas> atlas) {
  // Null atlases are dropped here, which lets FlushAtlases call each entry without a test.
  if (atlas) uIAtlases.push_back(std::move(atlas));
}

void UISingleton::FlushAtlases() {
  // The texture is unloaded explicitly, because clearing the list only gives up this share of the
  // atlas and another owner may keep it alive.
  for (auto& atlas : uIAtlases) atlas->UnloadTexture();
  uIAtlases.clear();
}

// Sound.

engine::AudioSource* UISingleton::AudioSource() { return audioSource_.Get(); }

void UISingleton::PlaySound(const std::string& key, engine::AudioSource* source) {
  AudioManager::Current()->PlaySound(source ? source : AudioSource(), key);
}

// The game states.

void UISingleton::EnterGameState() { _ready(); }
// No window is shown for this state or the one before it; both report ready at once.
void UISingleton::LoginState() { _ready(); }

void UISingleton::LobbyState() {
  // Shown before _ready runs, so the lobby has been opened by the time the state machine goes on.
  ShowWindow(UIWindowEnum::LobbyWindow);
  _ready();
}

void UISingleton::CharacterCreationState() {
  ShowWindow(UIWindowEnum::CharacterCreationWindow);
  _ready();
}

void UISingleton::GamePlayState() {
  DefailtGameConfig();
  _ready();
}

void UISingleton::DisconnectState() {}

void UISingleton::Dispose() {
  // GetWindow never makes a window, so a HUD that was never shown is not created just to be
  // cleared.
  if (auto* hud = dynamic_cast<GamePlayWindow*>(GetWindow(UIWindowEnum::GamePlayWindow))) hud->ClearLabels();
  auto* fade = ShowPopUp<LoadingFade>();
  if (fade) {
    // The way to ready has two steps: the fade runs this action, which queues Rdy through
    // DeferredInvoke, and Rdy then calls _ready.
    engine::Action<> black([this] { AppHelper::Current()->DeferredInvoke(engine::Action<>(this, &UISingleton::Rdy)); });
    black.TiedTo(*this);
    fade->OnLoad(black);
  }
  FlushAtlases();
  // Without its fade the state machine still has to go on.
  if (!fade) Rdy();
}

void UISingleton::Rdy() { _ready(); }

TARNMAIN_COMPONENT(UISingleton);
