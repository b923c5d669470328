/*
 * Shows spoken lines, either a single one that times out or a conversation stepped by presses.
 * Callers open the window first and hand over the text afterwards, because Open clears the pending
 * callback and the conversation flags. Both kinds draw through SetTextOneShot; then Update runs
 * the timer or PressNext walks the lists, and either ends in Close. The `block` flag decides
 * whether that Close runs `listened`.
 */
#include "game/ui/hud/windows/dialogue_pop_up.hpp"

#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"

TARNMAIN_COMPONENT(DialoguePopUp);
TARNMAIN_UI_OPERATION(DialoguePopUp, PressNext);

namespace {

/// The HUD's prompts are drawn this dim while someone speaks.
constexpr float kDimmedPrompts = 0.3f;

std::string Localised(const std::string& key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : key;
}

}  // namespace

void DialoguePopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("talker", talker);
  v("textField", textField);
  v("buttonNext", buttonNext);
}

void DialoguePopUp::ClearLabels() {
  if (talker) talker->SetText("");
  if (textField) textField->SetText("");
}

void DialoguePopUp::InitWindow() {
  ClearLabels();
  UIWindow::InitWindow();
  // The skip event may fire with no conversation on screen; PressNext ignores it unless
  // waitForPress is set, which Open and Close both clear.
  InputWrapper::Current()->SkipDialogue += engine::Action<>(this, &DialoguePopUp::PressNext);
}

UIWindow* DialoguePopUp::Open() {
  block = false;
  UISingleton::DialogueActived = true;
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->SetAlphaPopIntPreview(kDimmedPrompts);
  multyTexsts = false;
  waitForPress = false;
  if (buttonNext) buttonNext->SetActive(false);
  listened = nullptr;
  ClearLabels();
  return UIWindow::Open();
}

UIWindow* DialoguePopUp::Close() {
  UISingleton::DialogueActived = false;
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>(); hud && hud->GetObject().ActiveInHierarchy())
    hud->SetAlphaPopIntPreview(1);
  waitForPress = false;
  multyTexsts = false;
  if (buttonNext) buttonNext->SetActive(false);
  // A conversation closed from elsewhere before its end still has `block` set, so its callback is
  // dropped; PressNext clears the flag first. The copy keeps the running action intact should it
  // assign `listened` itself.
  if (!block) {
    auto done = listened;
    done();
  }
  play = false;
  listened = nullptr;
  ClearLabels();
  block = false;
  return UIWindow::Close();
}

void DialoguePopUp::SetTextOneShot(const std::string& talkr, const std::string& txt) {
  float speed = PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->TimeTextSpeed : 0.2f;
  // At the fallback speed of 0.2 this gives 0.2 * 8 + 2 = 3.6 seconds: 2.6 at full alpha, then one
  // of fading.
  currentTimer = speed * 8 + 2;
  if (talker) talker->SetText(Localised(talkr));
  if (textField) {
    std::string name = PlayerEntity::CurrentCharacter ? PlayerEntity::CurrentCharacter->Name : "";
    textField->SetText(engine::text::Replace(Localised(txt), "***", name));
    textField->SetAlpha(1);
  }
  play = true;
  waitForPress = multyTexsts;
  if (buttonNext) buttonNext->SetActive(multyTexsts);
}

void DialoguePopUp::SetTextPull(const std::vector<std::string>& newAuthors, const std::vector<std::string>& newTexts,
                                engine::Action<> done) {
  waitForPress = true;
  block = true;
  // Added to what is already waiting, which only an opening clears.
  if (listened.Empty())
    listened = std::move(done);
  else
    listened = [before = listened, done = std::move(done)] {
      // The earlier callback runs first. Its conversation's unread lines are replaced below, yet
      // both callbacks run when the new one ends.
      before();
      done();
    };
  currentIndex = 0;
  multyTexsts = true;
  authors = newAuthors;
  texts = newTexts;
  if (!authors.empty() && !texts.empty()) SetTextOneShot(authors[0], texts[0]);
  ShowPressNext();
}

void DialoguePopUp::ShowPressNext() {
  if (multyTexsts && buttonNext) buttonNext->SetActive(true);
}

void DialoguePopUp::PressNext() {
  if (!waitForPress) return;
  ++currentIndex;
  // The shorter list sets the length: with three authors and two texts, the press after the second
  // line closes the window.
  if (currentIndex < static_cast<int>(authors.size()) && currentIndex < static_cast<int>(texts.size())) {
    SetTextOneShot(authors[currentIndex], texts[currentIndex]);
    return;
  }
  block = false;
  Close();
}

void DialoguePopUp::Block() { listened = nullptr; }

void DialoguePopUp::Update() {
  if (!play) return;
  float dt = engine::Time::DeltaTime();
  currentTimer -= dt;
  if (currentTimer <= 1) {
    if (!multyTexsts) {
      // Losing dt per frame takes alpha from 1 to 0 in the second the timer has left.
      if (textField) textField->SetAlpha(textField->Alpha() - dt);
    } else if (!waitForPress) {
      ShowPressNext();
    }
  }
  if (currentTimer <= 0 && !multyTexsts) {
    block = false;
    Close();
  }
}
