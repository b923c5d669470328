#pragma once
#include <string>
#include <vector>

#include "game/ui/framework/frontend/appearance_tab.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"

/// The creator's class tab: one tile per starting class; the chosen class's stock items and costumes are shown on
/// the preview, weapon and helmet included, at the wider camera distance.
///
/// Authored fields: "classTemplate" (template of one class tile), "uIGrid", "uIScrollView", and the costume strip's.
class ClassTab : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;

  void CreatePressetButton(const ClassInfo& info, int index);
  void RedrawClasses();
  void ChangeClass(int classIndex);
  void RedrawCostumes();
  void ChangePreview(int index);
  void RefreshHlCostume();

  std::string classTemplate;
  engine::Ref<engine::Grid> uIGrid;
  engine::Ref<engine::ScrollView> uIScrollView;
  CostumeStrip costumes;

  engine::Ref<CharacterCreationWindow> ccWindow;
  std::vector<engine::Ref<PresetButton>> activedButtons;

 private:
  void HighlightClass(int classIndex);
};

/// The creator's close-up tab: shown, it brings the camera close and hides the helmet.
class CustomizationTab : public ContextTab {
 public:
  void SetEnable(bool enable) override;
};
