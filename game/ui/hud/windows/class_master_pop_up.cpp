/*
 * Lets the player look through the classes that follow the current one, then take the class quest
 * or change class. Open fills the class buttons and selects the first class; SelectContext then
 * loads its video, texts, action buttons and spell rows. The action buttons ask through
 * AcceptWindow, and the answer comes back to QuestClass or SelectClass, both of which work on
 * selectedClass. Spell rows are recycled between spellsButtons and pool_spellsButtons. Closing by
 * CloseToHud also brings the HUD back.
 */
#include "game/ui/hud/windows/class_master_pop_up.hpp"

#include <algorithm>

#include "engine/audio/video_player.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/attune_spells_window.hpp"

TARNMAIN_COMPONENT(ClassMasterPopUp);
TARNMAIN_UI_OPERATION(ClassMasterPopUp, SClose);
TARNMAIN_UI_OPERATION(ClassMasterPopUp, ClosepellInfo);

namespace {

std::string Localised(const std::string& key) {
  auto table = AppHelper::Localization();
  // Without a localization table the key itself is shown, so callers always get a text to display.
  return table ? table->Text(key) : key;
}

std::string ClassCaption(int index) { return Localised("cl_" + std::to_string(index)); }

bool Holds(const std::vector<std::int32_t>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

void ClassMasterPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("classViewLabel", classViewLabel);
  v("classNameLabel", classNameLabel);
  v("viewClassVideo", viewClassVideo);
  v("videoPlayer", videoPlayer);
  v("availableClassButtons", availableClassButtons);
  v("changeClassButtons_Parent", changeClassButtons_Parent);
  v("questOrPay_Parent", questOrPay_Parent);
  v("execution_Parent", execution_Parent);
  v("select_quest", select_quest);
  v("select_pay", select_pay);
  v("select_change", select_change);
  v("infowidget", infowidget);
  v("desc", desc);
  v("namesp", namesp);
  v("uISprite", uISprite);
  v("uIScrollView", uIScrollView);
  v("uIGrid", uIGrid);
  v("buttonPref", buttonPref);
}

void ClassMasterPopUp::InitWindow() {
  // The class buttons are connected once here; FillClassButtons later changes only their text,
  // callback value and enabled state.
  for (auto& button : availableClassButtons)
    if (button) button->Pressed += engine::Action<int>(this, &ClassMasterPopUp::SelectContext);
  if (select_quest) select_quest->Pressed += engine::Action<int>(this, &ClassMasterPopUp::SelectQuest);
  if (select_pay) select_pay->Pressed += engine::Action<int>(this, &ClassMasterPopUp::BuyClass);
  if (select_change) select_change->Pressed += engine::Action<int>(this, &ClassMasterPopUp::ChangeCLASS);
  if (videoPlayer)
    videoPlayer->prepareCompleted += engine::Action<engine::VideoPlayer&>(this, &ClassMasterPopUp::PrCompleted);
  UIWindow::InitWindow();
}

UIWindow* ClassMasterPopUp::Open() {
  FillClassButtons();
  auto storage = AppHelper::SpellsStorage();
  auto following =
      storage ? storage->GetClassesByRoot(PlayerEntityOperator::MasterClass) : std::vector<const ClassTree*>{};
  // With no class to move on to there is nothing to select, and following.front() below would be
  // invalid. The window closes itself and returns without running the base Open.
  if (following.empty()) {
    CloseToHud();
    return this;
  }
  GetObject().SetActive(true);
  SelectContext(following.front()->indexClass);
  return UIWindow::Open();
}

void ClassMasterPopUp::StopVideo() {
  if (!videoPlayer) return;
  // Stopping gives back the decoder and the picture, which is what releasing the render target means here.
  if (videoPlayer->IsPlaying() || videoPlayer->IsPrepared()) videoPlayer->Stop();
  if (viewClassVideo) viewClassVideo->Clear();
}

UIWindow* ClassMasterPopUp::Close() {
  StopVideo();
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>(); hud && hud->opened) hud->ButtonClassWindow();
  return UIWindow::Close();
}

void ClassMasterPopUp::SClose() { CloseToHud(); }

void ClassMasterPopUp::CloseToHud() {
  // The window is closed before the HUD is asked to show again.
  Close();
  // A world object shows this window in place of the HUD; whichever way it closes, the HUD comes back.
  GamePlayWindow::ShowAgain();
}

void ClassMasterPopUp::FillClassButtons() {
  // A negative master class is treated as root 0.
  int root = PlayerEntityOperator::MasterClass > 0 ? PlayerEntityOperator::MasterClass : 0;
  // All buttons are switched off first, so those beyond the number of classes stay off: with two
  // classes and three buttons, the third remains disabled.
  for (auto& button : availableClassButtons)
    if (button) button->SetEnable(false);
  auto storage = AppHelper::SpellsStorage();
  if (!storage) return;
  auto classes = storage->GetClassesByRoot(root);
  for (std::size_t k = 0; k < classes.size() && k < availableClassButtons.size(); ++k) {
    auto* button = availableClassButtons[k].Get();
    if (!button) continue;
    button->SetText(ClassCaption(classes[k]->indexClass));
    // The class index, not the button's position, is what a press hands to SelectContext, and what
    // the highlight there is compared with.
    button->callBackObject = classes[k]->indexClass;
    button->SetEnable(true);
  }
}

void ClassMasterPopUp::SelectContext(int v) {
  // Stored before the lookup because the later confirmations read it. If the class is not found,
  // the highlight has already moved but the video, texts and rows stay as they were.
  selectedClass = v;
  for (auto& button : availableClassButtons)
    if (button) button->Hightlight(button->callBackObject == v ? 1 : 0);
  auto storage = AppHelper::SpellsStorage();
  const ClassTree* node = storage ? storage->GetClass(v) : nullptr;
  if (!node) return;
  // The clip of the previously selected class is stopped and its picture cleared before the player
  // gets a new address.
  StopVideo();
  if (videoPlayer) {
    videoPlayer->SetUrl(engine::VideoPlayer::StreamingPath(node->pathVideo + ".mp4"));
    // Playback does not start here; PrCompleted starts it once the player reports that it is
    // ready.
    videoPlayer->Prepare();
  }
  if (classViewLabel) classViewLabel->SetText(Localised("clD_" + std::to_string(node->indexClass)));
  if (classNameLabel) classNameLabel->SetText(ClassCaption(node->indexClass));
  FillExecutionButtons(*node);
  // The old rows must go back to the pool first: Addspb takes from the pool before it instantiates
  // anything, and the grid would otherwise hold both classes' spells.
  ClearSpPool();
  for (auto& spell : storage->GetClassMetaSpells(selectedClass)) {
    if (!spell) continue;
    if (auto* row = Addspb(static_cast<int>(spell->MetaID))) row->SetSprite(spell->IconName, spell->IconAtlas);
  }
  // Laid out once after all rows are in, and only then is the scroll position reset, so that it
  // applies to the new content.
  if (uIGrid) uIGrid->Reposition();
  if (uIScrollView) uIScrollView->ResetPosition();
}

void ClassMasterPopUp::PrCompleted(engine::VideoPlayer&) {
  if (!videoPlayer) return;
  // Preparing takes time, so the window may have been closed or hidden in between. In that case,
  // or after a player error, the clip is stopped instead of played.
  if (opened && GetObject().ActiveInHierarchy() && !videoPlayer->HasError())
    videoPlayer->Play();
  else
    StopVideo();
}

void ClassMasterPopUp::FillExecutionButtons(const ClassTree& node) {
  // Completed quests are checked before active ones, so a quest found in both lists offers the
  // class change.
  if (Holds(PlayerEntityOperator::CompletedQuests(), node.questIndex)) {
    EnableButtons(0);
    if (select_change) select_change->SetText(Localised("get_class") + " - " + ClassCaption(node.indexClass));
  } else if (Holds(PlayerEntityOperator::GetActiveQuests(), node.questIndex)) {
    EnableButtons(2);
    if (select_change) select_change->SetText(Localised("qv_class_inpr"));
  } else {
    EnableButtons(1);
    if (select_quest) select_quest->SetText(Localised("getqvclass"));
  }
}

// Exactly one of the three groups is shown: 0 for changing class, 1 for getting the quest, 2 for a
// quest in progress. Any other value leaves the groups untouched.
void ClassMasterPopUp::EnableButtons(int sw) {
  if (sw < 0 || sw > 2) return;
  if (changeClassButtons_Parent) changeClassButtons_Parent->SetActive(sw == 0);
  if (questOrPay_Parent) questOrPay_Parent->SetActive(sw == 1);
  if (execution_Parent) execution_Parent->SetActive(sw == 2);
}

void ClassMasterPopUp::SelectQuest(int) {
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(Localised("getqvclass") + " " + ClassCaption(selectedClass) + " ?",
                 engine::Action<bool>(this, &ClassMasterPopUp::QuestClass), Localised("getqv_ac"));
}

void ClassMasterPopUp::QuestClass(bool ok) {
  if (!ok) return;
  auto storage = AppHelper::SpellsStorage();
  if (!storage) return;
  // The selected class is looked up again among the classes that follow the current one, so the
  // quest is added only if it is still one of them when the player answers.
  for (auto* node : storage->GetClassesByRoot(PlayerEntityOperator::MasterClass)) {
    if (node->indexClass != selectedClass) continue;
    // A negative index means there is no quest to add; the window then stays open.
    if (node->questIndex < 0) return;
    CloseToHud();
    QuestSystem::Current()->AddNewQuest(node->questIndex, 0);
    return;
  }
}

void ClassMasterPopUp::ChangeCLASS(int) {
  if (classViewLabel) classViewLabel->SetText(ClassCaption(selectedClass));
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(Localised("get_class") + " " + ClassCaption(selectedClass) + " ?",
                 engine::Action<bool>(this, &ClassMasterPopUp::SelectClass), Localised("get_class"));
}

void ClassMasterPopUp::SelectClass(bool ok) {
  if (!ok) return;
  PlayerEntityOperator::SetMasterClass(selectedClass);
  // The window closes and the HUD returns before the congratulation pops up, so the message is not
  // requested while this window is still open.
  CloseToHud();
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Localised("cl_gratz"));
}

void ClassMasterPopUp::DrawSpellInfo(int ob) {
  auto storage = AppHelper::SpellsStorage();
  // A row's callback value is the spell's MetaID, used here directly as an index into Spells;
  // values out of range and empty entries are ignored.
  if (!storage || ob < 0 || ob >= static_cast<int>(storage->Spells.size()) || !storage->Spells[ob]) return;
  const auto& spell = *storage->Spells[ob];
  if (infowidget) infowidget->SetActive(true);
  if (uISprite) {
    uISprite->SetAtlas(spell.IconAtlas);
    uISprite->SetSpriteName(spell.IconName);
  }
  std::string level = Localised("lvlspellname");
  // Each run of three asterisks becomes a single "#", so "(***)" turns into "(#)". The search
  // resumes one past the match, which is just behind the inserted character.
  for (std::size_t at = level.find("***"); at != std::string::npos; at = level.find("***", at + 1))
    level.replace(at, 3, "#");
  if (namesp) namesp->SetText(Localised(spell.Name) + level);
  // Level index 0 is passed, so the text does not depend on how far the player has levelled the
  // spell.
  if (desc) desc->SetText(AttuneSpellsWindow::SpellText(spell, 0));
}

void ClassMasterPopUp::ClosepellInfo() {
  if (infowidget) infowidget->SetActive(false);
  if (uISprite) {
    uISprite->SetAtlas("");
    uISprite->SetSpriteName("");
  }
}

// Takes the front row of the pool, or instantiates one when the pool is empty. The result is null
// if the pooled reference is dead or the template yields no SpellsButton, so callers have to check
// it.
SpellsButton* ClassMasterPopUp::Addspb(int metaspellid) {
  SpellsButton* row = nullptr;
  engine::Object* grid = uIGrid ? &uIGrid->GetObject() : &GetObject();
  if (!pool_spellsButtons.empty()) {
    row = pool_spellsButtons.front().Get();
    pool_spellsButtons.erase(pool_spellsButtons.begin());
    if (row) {
      row->GetObject().SetParent(grid, false);
      row->SetEnable(true);
    }
  } else if (auto* made = engine::Templates::Instantiate(buttonPref, grid)) {
    row = made->GetComponent<SpellsButton>();
    if (row) {
      row->SetScrollView(uIScrollView.Get());
      // Connected only when the row is created. Pooled rows keep their handler; adding it on reuse
      // as well would make one press call DrawSpellInfo several times.
      row->Pressed += engine::Action<int>(this, &ClassMasterPopUp::DrawSpellInfo);
    }
  }
  if (!row) return nullptr;
  row->callBackObject = metaspellid;
  spellsButtons.emplace_back(row);
  return row;
}

void ClassMasterPopUp::ClearSpPool() {
  for (auto& row : spellsButtons) {
    if (!row) continue;
    row->SetEnable(false);
    // Moved from the grid to the window's own object, so the grid no longer counts the row as a
    // child when it lays out the next class's spells.
    row->GetObject().SetParent(&GetObject(), false);
    pool_spellsButtons.push_back(row);
  }
  // The references now live in the pool; leaving them here too would pool the same row twice on
  // the next call.
  spellsButtons.clear();
}
