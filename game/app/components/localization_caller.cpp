/*
 * Keeps the flag in step with the language: `Start` subscribes to `localizationChanged` and draws
 * once, and each later change draws again.
 */
#include "game/app/components/localization_caller.hpp"

#include "engine/scene/operations.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/components/localization_pop_up.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/ui/framework/ui_singleton.hpp"

void LocalizationCaller::Fields(engine::FieldVisitor& v) {
  v("sprite", sprite);
  v("languagessp", languagessp);
}

void LocalizationCaller::Start() {
  // The flag keeps a repeated `Start` from adding a second handler.
  if (!subscribed) {
    AppHelper::Current()->localizationChanged += engine::Action<>(this, &LocalizationCaller::RedrawLanguage);
    subscribed = true;
  }
  RedrawLanguage();
}

void LocalizationCaller::RedrawLanguage() {
  auto texts = AppHelper::Localization();
  auto* flag = sprite.Get();
  // Without a text table or a sprite, the flag stays as it is.
  if (!texts || !flag) return;
  int language = texts->CurrentLanguageIndex;
  if (language >= 0 && language < static_cast<int>(languagessp.size())) flag->SetSpriteName(languagessp[language]);
}

void LocalizationCaller::CallWindow() { UISingleton::Current()->ShowPopUp<LocalizationPopUp>(); }

TARNMAIN_COMPONENT(LocalizationCaller);
TARNMAIN_OPERATION(LocalizationCaller, CallWindow);
