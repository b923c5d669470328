#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class AudioSource;
class Label;
class SpriteAtlas;
class UIRoot;
class Widget;
}  // namespace engine
class UICollector;
class UIBindedButton;
class CustomItemInfoModul;
class InfoModul;
class MetaItemSlot;
class SimpleTextButton;

/// The one window manager. Every screen, window and pop-up is made from its template in the window list
/// (`UICollector`) on first use, as a child of the UI root that the manager's object carries, and kept for the rest
/// of the run; nothing else makes windows. It also owns the sound source of the interface, the alpha fades keyed by
/// int, the flags that the HUD and the gamepad share, and it takes part in the game states: it shows the lobby and
/// the creator and fades to black when a state is disposed.
///
/// Every window operation comes in two forms: by class (`ShowWindow<LobbyWindow>()`, which matches the exact class,
/// never a subclass) and by id (`ShowWindow(UIWindowEnum::LobbyWindow)`); both share one cache.
class UISingleton : public Singleton<UISingleton>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  /// The shortest fade's duration, seconds.
  static constexpr float kAnimSpeed = 0.7f;
  /// Fade keys of their own: the HUD's vignette and two HUD fades, and the login curtain.
  static constexpr int kHudVignetteKey = 777;
  static constexpr int kHudKeyA = 9967;
  static constexpr int kHudKeyB = 9978;
  static constexpr int kLoginCurtainKey = 1231333;

  UISingleton();

  // Windows.
  /// Closes every open window (the wanted one too, when it is open) and opens the wanted one, made on first use.
  template <class T>
  T* ShowWindow() {
    return dynamic_cast<T*>(ShowWindow(typeid(T)));
  }
  /// Opens the window over the others, made on first use; nothing else changes.
  template <class T>
  T* ShowPopUp() {
    return dynamic_cast<T*>(ShowPopUp(typeid(T)));
  }
  /// The window when it has been made; never makes one.
  template <class T>
  T* GetWindow() {
    return dynamic_cast<T*>(GetWindow(typeid(T)));
  }
  /// Closes the window when it has been made.
  template <class T>
  T* HideWindow() {
    return dynamic_cast<T*>(HideWindow(typeid(T)));
  }
  UIWindow* ShowWindow(const std::type_info& type);
  void ShowWindow(UIWindowEnum window);
  UIWindow* ShowPopUp(const std::type_info& type);
  void ShowPopUp(UIWindowEnum window);
  UIWindow* GetWindow(const std::type_info& type);
  UIWindow* GetWindow(UIWindowEnum window);
  UIWindow* HideWindow(const std::type_info& type);
  /// Closes every window that is open, in the order they were made.
  void HideAll();
  /// Opens the window that was shown before the last `ShowWindow`, over the current one.
  void ShowPreviosWindow();

  /// Sets up the UI root once, when the window list has loaded: its place, layer, sound source and scaling, the
  /// texts of labels and the sprite atlases of the window skin.
  void INIT();
  /// Shows the HUD for play: it ends as the only open window, with its labels cleared.
  void DefailtGameConfig();
  /// Puts each movable control at its saved place (or its default one).
  void RepositonBtns(std::vector<UIBindedButton>& bbs);
  void AddAtlasActive(std::shared_ptr<engine::SpriteAtlas> atlas);
  /// Frees the textures of the atlases added with `AddAtlasActive` and forgets them.
  void FlushAtlases();

  // The alpha-fade registry. A fade drives its setter from a start value to an end value; it is kept after it
  // ends under its key, and a later start with a key in use restarts that fade as it was made (its first setter,
  // range and duration), not a new one. Keys come from `NewHashCode` or are one of the fixed keys above.
  /// 0 to 1 in 0.7 s.
  void AnimateAlfa(engine::Action<float> setWidgetsAlpha, int hashCode);
  /// 0 to 1 in `duration` seconds.
  void AnimateAlfa(engine::Action<float> setWidgetsAlpha, float duration, int hashCode);
  /// 0 to `endval` in `duration` seconds.
  void AnimateAlfaWithEnd(engine::Action<float> setWidgetsAlpha, float duration, float endval, int hashCode);
  /// From `from` to 1 when `from` is below 0.9, else to 0, in `duration` seconds.
  void AnimateAlfa(engine::Action<float> setWidgetsAlpha, float from, float duration, int hashCode);
  /// Pauses the fade; it stays registered.
  void StopAnimationAlpha(int hashCode);
  /// Stops the fade where it is and frees its key.
  void KillAnimationAlpha(int hashCode);
  /// True while a fade is registered under the key.
  bool HasAnimationAlpha(int hashCode) const { return animDict.contains(hashCode); }
  /// A fresh fade key for a window or widget: unique, with room for a few keys after it, and never a fixed key.
  static int NewHashCode();

  // The item tooltip of the shop windows.
  /// Fills the tooltip widgets of a window from the selected slot, or hides them when there is none.
  void ShowSlotPrevew(engine::Widget* previewWidget, CustomItemInfoModul* ciim, SimpleTextButton* cm_des_button,
                      engine::Label* cm_des_button_txt, MetaItemSlot* previewSlot, engine::Label* previerwNameLabel,
                      engine::Label* statName, const std::vector<engine::Label*>& statBonus, engine::Label* itemType,
                      InfoModul* infoModul, MetaItemSlot* metaItemSlot, bool unused);
  /// The description text of an item from its description source: "first" is false for weapons.
  static std::string SetDescription(bool first, const std::string& descSource);

  // The game states.
  void SetFallBack(engine::Action<std::string> onFallBack) override { _fallback = std::move(onFallBack); }
  void SetOnReady(engine::Action<> onReady) override { _ready = std::move(onReady); }
  void EnterGameState() override;
  void LoginState() override;
  void LobbyState() override;
  void CharacterCreationState() override;
  void GamePlayState() override;
  void DisconnectState() override;
  /// Fades to black, then reports ready one deferred step later.
  void Dispose() override;

  /// The source that plays every sound of the interface; none before `INIT`.
  static engine::AudioSource* AudioSource();
  /// Plays the sound of that key through the audio manager, on the interface's source or on `source`.
  static void PlaySound(const std::string& key, engine::AudioSource* source = nullptr);

  /// Shared with the gamepad, which decides by them what its use button does: the dialogue pop-up is open, the
  /// loot preview is open, an interaction prompt is shown, the HUD is open.
  static inline bool DialogueActived = false;
  static inline bool PickUpActived = false;
  static inline bool AvailInteractive = false;
  static inline bool GameWindowActived = false;

  engine::Action<std::string> _fallback;
  engine::Action<> _ready;
  static inline std::shared_ptr<::UICollector> uiCollector;
  std::map<int, engine::Tween> animDict;
  float animSpeed = kAnimSpeed;
  UIWindowEnum currentWindowEnum = UIWindowEnum::AcceptWindow;
  /// The atlas of placeholder icons ("Weapon").
  std::string DefaultAtlas;
  engine::Ref<UIWindow> previosWindow;
  /// Every window made so far, in the order they were made.
  std::vector<engine::Ref<UIWindow>> windows;
  std::vector<std::shared_ptr<engine::SpriteAtlas>> uIAtlases;

 private:
  UIWindow* FindOrCreate(const std::type_info& type);
  UIWindow* FindOrCreate(UIWindowEnum window);
  UIWindow* Create(int index);
  void StartFade(engine::Action<float> setter, float from, float to, float duration, int hashCode);
  void Rdy();

  bool inited_ = false;
  static inline engine::Ref<engine::AudioSource> audioSource_;
};
