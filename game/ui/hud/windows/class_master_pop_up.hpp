#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class RawImage;
class ScrollView;
class Sprite;
class VideoPlayer;
}  // namespace engine
class ClassTree;
class SimpleTextButton;
class SpellsButton;

/// The class master (window 43): the classes that follow the character's class, a video of the selected one, its
/// spells, and — by its quest — take the quest, wait for it, or take the class. It does not open when no class
/// follows.
///
/// Authored fields: "classViewLabel", "classNameLabel", "viewClassVideo", "videoPlayer", "availableClassButtons",
/// "changeClassButtons_Parent", "questOrPay_Parent", "execution_Parent", "select_quest", "select_pay",
/// "select_change", "infowidget", "desc", "namesp", "uISprite", "uIScrollView", "uIGrid", "buttonPref".
class ClassMasterPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void SClose();

  void FillClassButtons();
  void SelectContext(int v);
  void FillExecutionButtons(const ClassTree& node);
  void EnableButtons(int sw);
  void SelectQuest(int ignored);
  void QuestClass(bool ok);
  void ChangeCLASS(int ignored);
  void SelectClass(bool ok);
  void BuyClass(int) {}
  void PayClass(int) {}
  void DrawSpellInfo(int ob);
  void ClosepellInfo();
  SpellsButton* Addspb(int metaspellid);
  void ClearSpPool();
  void PrCompleted(engine::VideoPlayer& player);

  engine::Ref<engine::Label> classViewLabel;
  engine::Ref<engine::Label> classNameLabel;
  engine::Ref<engine::RawImage> viewClassVideo;
  engine::Ref<engine::VideoPlayer> videoPlayer;
  std::vector<engine::Ref<SimpleTextButton>> availableClassButtons;
  engine::Ref<engine::Object> changeClassButtons_Parent;
  engine::Ref<engine::Object> questOrPay_Parent;
  engine::Ref<engine::Object> execution_Parent;
  engine::Ref<SimpleTextButton> select_quest;
  engine::Ref<SimpleTextButton> select_pay;
  engine::Ref<SimpleTextButton> select_change;
  engine::Ref<engine::Object> infowidget;
  engine::Ref<engine::Label> desc;
  engine::Ref<engine::Label> namesp;
  engine::Ref<engine::Sprite> uISprite;
  engine::Ref<engine::ScrollView> uIScrollView;
  engine::Ref<engine::Grid> uIGrid;
  std::string buttonPref;
  std::vector<engine::Ref<SpellsButton>> pool_spellsButtons;
  std::vector<engine::Ref<SpellsButton>> spellsButtons;
  int selectedClass = 0;

 private:
  void StopVideo();
  /// Closes the window and brings the HUD back when the window was shown in its place.
  void CloseToHud();
};
