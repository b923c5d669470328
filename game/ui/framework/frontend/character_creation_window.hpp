#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class InputField;
class Object;
class Widget;
}  // namespace engine
class ClassInfo;
class ContextButtonsSwitcher;
class ContextTab;
class SimpleTextButton;
class SkinComponent;

/// The character creator (window 5). It edits the live preview of the main character that the creation state has
/// built: every change of the look goes straight into the preview's appearance, the class and the costumes dress
/// it through the character operations. At the end the player names the character and the operations create it
/// from the preview; their completion returns the game to the lobby. The tabs (appearance, hair, head pieces,
/// face shapes and colours, class, close-up) call the operations below.
///
/// Authored fields: "closeButton" (back to the lobby), "contextSwitchers" (every row of tab buttons),
/// "contextTabs" (every tab), "firstTabsFromTree" (the rows put back on their first tab at each opening),
/// "nameInput", "panelInsertName" (the name entry, shown by alpha), "locker" (covers the window while the
/// character is created), "hideShowHelm" (the helmet switches).
class CharacterCreationWindow : public UIWindow {
 public:
  /// Names must be longer than this, in characters.
  static constexpr int kMinNameLength = 2;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;

  // Class and costumes.
  void ChangeClass(int classIndex);
  void ChangePreviewClassByIndex(int setIndex);
  void ChangePreviewToStock();
  void ShowWeapon();
  void HideWeapon();
  void ReactHideShowHelmet();
  /// The helmet switch: shows or hides the helmet by turns.
  void ChangeHelm(int value);
  void ChangeHelm(bool show);

  // Presets and gender.
  void ChangePresset(int index);
  void ChangeCharacterGender(int gender);
  /// Tells the tabs that the whole look was replaced.
  void ForceUpdate();

  // The look, one value at a time.
  void ChangeCharacterColor(float value);
  void ChangeHair(int id);
  void ChangeFirstSpecial(int id);
  void ChangeSecondSpecial(int id);
  void ChangeHairColor(engine::Color color);
  void ChangeFirstSpecialColor(engine::Color color);
  void ChangeSecondSpecialColor(engine::Color color);
  void ChangeEyeIrisColor(engine::Color color);
  void ChangeEyeShadowColor(engine::Color color);
  void ChangeLipColor(engine::Color color);
  void ChangeEyeIrisColorSaturate(float value);
  void ChangeEyeShadowColorSaturate(float value);
  void ChangeLipColorSaturate(float value);
  void ChangeBlendShape(int index, float value);

  // The name.
  /// The continue button: the class tab first, then the name entry.
  void ShowInsertName();
  void HideInsertName();
  void Registration();
  void ToLobby();

  /// The preview's appearance component; none while the preview does not exist.
  static SkinComponent* Skin();
  /// The class now chosen; none outside the class list.
  const ClassInfo* CurrentClass() const;
  /// The number of characters of a text (code points, not bytes).
  static int CharacterCount(const std::string& text);

  engine::Ref<SimpleTextButton> closeButton;
  std::vector<engine::Ref<ContextButtonsSwitcher>> contextSwitchers;
  std::vector<engine::Ref<ContextTab>> contextTabs;
  std::vector<engine::Ref<ContextButtonsSwitcher>> firstTabsFromTree;
  engine::Ref<engine::InputField> nameInput;
  engine::Ref<engine::Widget> panelInsertName;
  engine::Ref<engine::Object> locker;
  std::vector<engine::Ref<SimpleTextButton>> hideShowHelm;

  /// Raised whenever the whole look was replaced (opening, preset, gender).
  engine::Event<> WrapperChanged;
  std::int32_t lastSelectedClass = -1;
  std::int32_t lastPresset = 0;
  /// The costume set on show, or -1 for the class's stock items.
  std::int32_t lastCostume = 0;
  bool classOpened = false;
  bool showhelmet = true;
  bool showWeapon = false;

 private:
  /// Dresses the preview again in the costume on show.
  void Redress();
  void ShowLocker(bool shown);
};
