// The HUD's nameplates, boss bar, interaction prompts and chat.
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/chat_in_game.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/world/interactive/interactive_summoner_siege.hpp"

namespace {

std::string Localised(const std::string& key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : key;
}

/// The title that means none.
constexpr const char* kNoTitle = "-";

/// Whether a kept plate still stands for the character: not freed, nor shown since for another one.
bool Live(const engine::Ref<CharacterGameplayLabel>& plate, const std::string& guid) {
  return plate && plate->GUID == guid;
}

}  // namespace

// Nameplates and the boss bar.

bool GamePlayWindow::OnCharacterJoined(engine::Object* lookTransform, const std::string& nickname,
                                       const std::string& tittle, const std::string& guid,
                                       const std::shared_ptr<BaseTickElement>& hpElement, bool boss, bool side) {
  if (!IsActive()) return false;
  CharacterGameplayLabel* label = nullptr;
  if (boss) {
    label = BossLbl.Get();
    if (!label) return false;
    if (horizontalTracker && horizontalTracker->compasObject) horizontalTracker->compasObject->SetActive(false);
    label->SetNickName(Localised(nickname));
    label->GetObject().SetActive(true);
    label->SetSliderValue(1);
  } else {
    auto* made = engine::Templates::Instantiate(nameplateTemplate, hpFieldPanel ? hpFieldPanel.Get() : &GetObject());
    label = made ? made->GetComponent<CharacterGameplayLabel>() : nullptr;
    if (!label) return false;
    label->SetSide(side);
    if (!tittle.empty() && tittle != kNoTitle) {
      label->SetTittle(Localised(tittle));
      label->SetNickName(Localised(nickname));
    } else {
      label->SetTittle("");
      label->SetNickName(nickname);
    }
    label->Show(false);
    label->SetLookTransform(lookTransform);
    label->UpdateLookPosition(false, CameraProccesor::Camera(), engine::UIRoot::Main());
    label->Show(true);
    characterLabels.emplace_back(label);
  }
  label->GUID = guid;
  // A second plate for the same character stays behind the first, as in the list.
  if (!boss && !Live(labelsByGuid_[guid], guid)) Remap(guid);
  // The boss bar keeps listening to whoever it was shown for last; a nameplate stops with its removal.
  label->Listen(hpElement);
  return true;
}

bool GamePlayWindow::OnDrawHPbar(const std::string& nickname, InteractiveSummonerSiege* summoner) {
  if (!IsActive() || !BossLbl) return false;
  BossLbl->SetNickName(Localised(nickname));
  BossLbl->GetObject().SetActive(true);
  if (horizontalTracker && horizontalTracker->compasObject) horizontalTracker->compasObject->SetActive(false);
  BossLbl->SetSliderValue(1);
  BossLbl->GUID = nickname;
  if (summoner) summoner->countChanged = engine::Action<float>(BossLbl.Get(), &CharacterGameplayLabel::SetSliderValue);
  return true;
}

void GamePlayWindow::OnCharacterDisconnected(const std::string& guid) {
  if (BossLbl && BossLbl->GUID == guid) {
    BossLbl->GetObject().SetActive(false);
    if (horizontalTracker && horizontalTracker->compasObject) horizontalTracker->compasObject->SetActive(true);
    return;
  }
  auto found = std::find_if(characterLabels.begin(), characterLabels.end(),
                            [&guid](const auto& label) { return label && label->GUID == guid; });
  if (found == characterLabels.end()) return;
  auto* label = found->Get();
  characterLabels.erase(found);
  Remap(guid);
  label->StopListening();
  engine::Object::Destroy(&label->GetObject());
}

void GamePlayWindow::SetSideExistWidget(const std::string& guid, bool side) {
  if (auto* label = PlateOf(guid)) label->SetSide(side);
}

CharacterGameplayLabel* GamePlayWindow::LabelOf(const std::string& guid) {
  if (BossLbl && BossLbl->GUID == guid) return BossLbl.Get();
  return PlateOf(guid);
}

CharacterGameplayLabel* GamePlayWindow::PlateOf(const std::string& guid) {
  auto found = labelsByGuid_.find(guid);
  if (found == labelsByGuid_.end()) return nullptr;
  // A plate freed with its parent reads as null: the next one of the same character, if any, takes its place.
  return Live(found->second, guid) ? found->second.Get() : Remap(guid);
}

CharacterGameplayLabel* GamePlayWindow::Remap(const std::string& guid) {
  auto next = std::find_if(characterLabels.begin(), characterLabels.end(),
                           [&guid](const auto& label) { return label && label->GUID == guid; });
  if (next == characterLabels.end()) {
    labelsByGuid_.erase(guid);
    return nullptr;
  }
  labelsByGuid_[guid] = *next;
  return next->Get();
}

void GamePlayWindow::ShowDamage(const std::string& guid, int damage) {
  if (auto* label = LabelOf(guid)) label->ShowDamage(damage);
}

void GamePlayWindow::ShowDamage(const std::string& guid, const std::string& state) {
  if (auto* label = LabelOf(guid)) label->ShowDamage(state);
}

void GamePlayWindow::ClearLabels() {
  for (auto& label : characterLabels) {
    if (!label) continue;
    label->StopListening();
    engine::Object::Destroy(&label->GetObject());
  }
  characterLabels.clear();
  labelsByGuid_.clear();
  OnPopHideAll();
  if (BossLbl) BossLbl->GetObject().SetActive(false);
  UISingleton::AvailInteractive = false;
}

// Interaction prompts.

void GamePlayWindow::ShowPrompts() {
  bool any = !popPreviews.empty();
  if (bgInteractiveGrid) bgInteractiveGrid->SetActive(any);
}

void GamePlayWindow::OnPopUsePreview(const engine::Vec3& point, const std::string& guid, const std::string& atlas,
                                     const std::string& spriteName, const std::string& text, engine::Action<> action) {
  // Kept also while a window stands in place of the HUD: the object offers it once, on entering its trigger.
  UISingleton::AvailInteractive = true;
  auto* made =
      engine::Templates::Instantiate(popPreview, interactiveGrid ? &interactiveGrid->GetObject() : &GetObject());
  auto* prompt = made ? made->GetComponent<PopGamePlayInteractiveLabel>() : nullptr;
  if (!prompt) return;
  prompt->SetData(point, atlas, spriteName, text, std::move(action));
  made->SetActive(true);
  prompt->GUID = guid;
  popPreviews.emplace_back(prompt);
  if (interactiveGrid) interactiveGrid->Reposition();
  ShowPrompts();
}

void GamePlayWindow::OnPopHide(const std::string& guid) {
  auto found = std::find_if(popPreviews.begin(), popPreviews.end(),
                            [&guid](const auto& prompt) { return prompt && prompt->GUID == guid; });
  if (found != popPreviews.end()) {
    // Freed at the frame's end: the prompt may be running its own press.
    engine::Object::Destroy(&(*found)->GetObject());
    popPreviews.erase(found);
  }
  UISingleton::AvailInteractive = !popPreviews.empty();
  ShowPrompts();
  if (interactiveGrid) interactiveGrid->Reposition();
}

void GamePlayWindow::OnPopHideAll() {
  for (auto& prompt : popPreviews)
    if (prompt) engine::Object::Destroy(&prompt->GetObject());
  popPreviews.clear();
}

PopGamePlayInteractiveLabel* GamePlayWindow::GetPopPreview(const std::string& guid) {
  for (auto& prompt : popPreviews)
    if (prompt && prompt->GUID == guid) return prompt.Get();
  return nullptr;
}

void GamePlayWindow::UseFOD() {
  // The key uses a prompt the HUD shows: while another screen has put the HUD away (the death screen, whose buttons
  // a window opened by it would lie under) its prompts are kept for its return, but the key leaves them alone.
  if (!IsActiveAndEnabled()) return;
  // After all prompts were taken down the flag may still say one is offered: then the key does nothing.
  if (popPreviews.empty() || !popPreviews.front()) return;
  popPreviews.front()->PressExt();
}

void GamePlayWindow::SetAlphaPopIntPreview(float alpha) {
  if (interactivePanel) interactivePanel->SetAlpha(alpha);
}

// Chat.

void GamePlayWindow::SendToChat(const std::string& text) {
  if (chatInGame) chatInGame->ShowShort(text);
}

void GamePlayWindow::EnableChat(bool show) {
  if (!chatInGame) return;
  chatInGame->chatEnabled = show;
  if (IsActive()) chatInGame->Draw();
}

void GamePlayWindow::SendChatMessage(const std::string& text) {
  if (text.empty()) return;
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (!main) return;
  // Online the message goes through the room and comes back like everyone's; offline it is shown here.
  if (main->InfoComponent && main->InfoComponent->Sync() && main->StreamComponent) {
    main->StreamComponent->SendChatMessage(text);
  } else {
    std::string name = PlayerEntity::CurrentCharacter ? PlayerEntity::CurrentCharacter->Name : "";
    SendToChat(name + ": " + text);
  }
  if (chatInGame) chatInGame->ClearWriteLabel();
}

void GamePlayWindow::SendMakros(const std::string& key) {
  MakrosWindow();
  SendChatMessage(Localised(key));
}

void GamePlayWindow::MakrosWindow() {
  if (chatInGame) chatInGame->ToggleMakros();
}

void GamePlayWindow::ShowChatMW() {
  if (chatInGame) chatInGame->ShowChatWindow();
}

void GamePlayWindow::HideChatMW() {
  if (chatInGame) chatInGame->HideChatWindow();
}

void GamePlayWindow::ClearChat() {
  if (chatInGame) chatInGame->Clear();
}
