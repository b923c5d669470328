/*
 * Runs a banner through two chained alpha animations: Show with a text starts the fade-in, whose
 * setter starts the hiding fade at 1, whose setter closes the window at 0. Both run under
 * `hashCode`, drawn in InitWindow, so that must come before Show.
 */
#include "game/ui/framework/preview_location_pop_up.hpp"

#include <algorithm>

#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/ui/framework/ui_singleton.hpp"

void PreviewLocationPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("llbl", llbl);
  v("beginCOlor", beginCOlor);
  v("endColor", endColor);
  v("bg", bg);
}

void PreviewLocationPopUp::InitWindow() {
  hashCode = UISingleton::NewHashCode();
  UIWindow::InitWindow();
}

void PreviewLocationPopUp::Show(const std::string& text) {
  UISingleton::PlaySound("popwin");
  if (llbl) {
    llbl->SetText(text);
    llbl->SetColor(endColor);
  }
  if (bg) bg->SetAlpha(0);
  using Setter = void (PreviewLocationPopUp::*)(float);
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, static_cast<Setter>(&PreviewLocationPopUp::Show)),
                                      kInSeconds, hashCode);
}

void PreviewLocationPopUp::Show(float alpha) {
  if (llbl) llbl->SetColor(engine::Lerp(endColor, beginCOlor, alpha));
  if (bg) bg->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
  if (alpha == 1) {
    auto* ui = UISingleton::Current();
    // The fade-in is ended before its successor starts under the same code; killing afterwards
    // would hit the new fade too.
    ui->KillAnimationAlpha(hashCode);
    ui->AnimateAlfa(engine::Action<float>(this, &PreviewLocationPopUp::Hide), kHideFrom, kHideSeconds, hashCode);
  }
}

void PreviewLocationPopUp::Hide(float alpha) {
  if (alpha > 1) return;
  if (bg) bg->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
  if (alpha == 0) Close();
}

UIWindow* PreviewLocationPopUp::Close() {
  // Ends a fade still running when the window is closed early, so its setter does not go on
  // driving a closed banner.
  UISingleton::Current()->KillAnimationAlpha(hashCode);
  return UIWindow::Close();
}

TARNMAIN_COMPONENT(PreviewLocationPopUp);
