/*
 * Holds the choice in `lastlang` until it is applied. `Open` sets it from the current language,
 * `SelectLang` moves it, and both redraw the marks. Only `ApplyLanguage` passes it to `AppHelper`,
 * so closing the window any other way leaves the language unchanged.
 */
#include "game/app/components/localization_pop_up.hpp"

#include "engine/core/text.hpp"
#include "engine/scene/operations.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/ui/framework/ui_operation.hpp"

void LocalizationPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("selectiontext", selectiontext);
  v("sprites", sprites);
  v("spritesEnable", spritesEnable);
  v("applytext", applytext);
}

UIWindow* LocalizationPopUp::Open() {
  auto texts = AppHelper::Localization();
  lastlang = texts ? texts->CurrentLanguageIndex : 0;
  RedrawSprites();
  return UIWindow::Open();
}

void LocalizationPopUp::SelectLang(std::string index) {
  auto language = engine::text::ToInt(index);
  auto texts = AppHelper::Localization();
  // A binding names a language of the text table; any other text marks nothing new.
  if (!language || !texts || *language < 0 || *language >= static_cast<int>(texts->languages.size())) return;
  lastlang = *language;
  RedrawSprites();
}

void LocalizationPopUp::RedrawSprites() {
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    auto* mark = sprites[i].Get();
    // Look 1 is the marked sprite and 0 the plain one: with `lastlang` 2, the third entry gets
    // `spritesEnable[1]` and the others `spritesEnable[0]`.
    std::size_t look = static_cast<int>(i) == lastlang ? 1 : 0;
    if (mark && look < spritesEnable.size()) mark->SetSpriteName(spritesEnable[look]);
  }
  if (auto* label = applytext.Get(); label && lastlang >= 0 && lastlang < static_cast<int>(selectiontext.size()))
    label->SetText(selectiontext[lastlang]);
}

void LocalizationPopUp::ApplyLanguage() {
  // Passing true raises `localizationChanged`, so subscribers redraw before this window closes.
  AppHelper::Current()->ChangeLocalization(true, lastlang);
  Close();
}

TARNMAIN_COMPONENT(LocalizationPopUp);
TARNMAIN_OPERATION(LocalizationPopUp, SelectLang);
TARNMAIN_OPERATION(LocalizationPopUp, ApplyLanguage);
TARNMAIN_UI_OPERATION(LocalizationPopUp, Close);
