// The alpha-fade registry of the window manager.
#include <atomic>

#include "game/ui/framework/ui_singleton.hpp"

namespace {

/// Keys are handed out upward from here, a few apart, so that a window may use the keys just after its own (the
/// death window uses three more) without meeting another window's.
constexpr int kFirstHashCode = 100000;
constexpr int kHashCodeStep = 8;

}  // namespace

int UISingleton::NewHashCode() {
  static std::atomic<int> next{kFirstHashCode};
  for (;;) {
    int key = next.fetch_add(kHashCodeStep);
    // The fixed keys must never be handed out, nor be among the few after a handed-out key.
    bool clashes = false;
    for (int fixed : {kHudVignetteKey, kHudKeyA, kHudKeyB, kLoginCurtainKey})
      if (fixed >= key && fixed < key + kHashCodeStep) clashes = true;
    if (!clashes) return key;
  }
}

void UISingleton::StartFade(engine::Action<float> setter, float from, float to, float duration, int hashCode) {
  if (auto found = animDict.find(hashCode); found != animDict.end()) {
    // A key in use restarts its fade as it was made; the new setter and values are not used.
    found->second.Restart(true);
    return;
  }
  auto tween = engine::Tweens::Value(from, to, duration, [setter](float value) { setter(value); })
                   .SetAutoKill(false)
                   .SetId(hashCode);
  animDict.emplace(hashCode, tween);
}

void UISingleton::AnimateAlfa(engine::Action<float> setWidgetsAlpha, int hashCode) {
  StartFade(std::move(setWidgetsAlpha), 0, 1, animSpeed, hashCode);
}

void UISingleton::AnimateAlfa(engine::Action<float> setWidgetsAlpha, float duration, int hashCode) {
  StartFade(std::move(setWidgetsAlpha), 0, 1, duration, hashCode);
}

void UISingleton::AnimateAlfaWithEnd(engine::Action<float> setWidgetsAlpha, float duration, float endval,
                                     int hashCode) {
  StartFade(std::move(setWidgetsAlpha), 0, endval, duration, hashCode);
}

void UISingleton::AnimateAlfa(engine::Action<float> setWidgetsAlpha, float from, float duration, int hashCode) {
  StartFade(std::move(setWidgetsAlpha), from, from < 0.9f ? 1.0f : 0.0f, duration, hashCode);
}

void UISingleton::StopAnimationAlpha(int hashCode) {
  if (auto found = animDict.find(hashCode); found != animDict.end()) found->second.Pause();
}

void UISingleton::KillAnimationAlpha(int hashCode) {
  auto found = animDict.find(hashCode);
  if (found == animDict.end()) return;
  auto tween = found->second;
  animDict.erase(found);
  tween.Kill(false);
}
