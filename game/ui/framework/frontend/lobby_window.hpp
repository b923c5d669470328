#pragma once
#include <string>
#include <vector>

#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class Object;
class ScrollView;
class Widget;
}  // namespace engine
class SimpleLobbyButton;
class SimpleTextButton;

/// The character select screen of the lobby (window 16): one row per character of the account; a row press makes
/// that character current (its preview is rebuilt by the character operations). From here the player enters the
/// world, creates a character (at most seven per account), deletes the selected one after a question, or goes
/// back to the login screen. One leaving action may start per opening.
///
/// Authored fields: "_enterWorldButton", "_createCharButton", "_deleteButton", "_acceptDeleteButton",
/// "_cancelDeleteButton", "_acceptWidget" (the delete question), "_labelDeleteCharacter", "rowTemplate" (template of
/// one row), "_uiGrid", "uIScrollView", "locker" (covers the window while a request runs).
class LobbyWindow : public UIWindow {
 public:
  /// The most characters an account holds.
  static constexpr int kMaxCharacters = 7;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;

  void Selected(const std::string& guid);
  /// Highlights the row of that GUID and no other.
  void SelectedButtonHL(const std::string& guid);
  void ShowDeleteCharacter();
  void HideDeleteCharacter();
  void DeleteCharacter();
  void CreateCharacterWindow();
  void EnterWorld();
  void BackToLogin();

  engine::Ref<SimpleTextButton> _enterWorldButton, _createCharButton, _deleteButton, _acceptDeleteButton,
      _cancelDeleteButton;
  engine::Ref<engine::Widget> _acceptWidget;
  engine::Ref<engine::Label> _labelDeleteCharacter;
  std::string rowTemplate;
  engine::Ref<engine::Grid> _uiGrid;
  engine::Ref<engine::ScrollView> uIScrollView;
  engine::Ref<engine::Object> locker;

  std::vector<engine::Ref<SimpleLobbyButton>> _currentLabelList;
  std::vector<engine::Ref<SimpleLobbyButton>> _poolCharButtons;
  bool oneShot = false;

 private:
  void CasheSelectCharacterButtons();
  void BuildLabels(const std::vector<std::string>& names, const std::vector<std::string>& guids);
  SimpleLobbyButton* GetSelectCharacterButton(const std::string& name, const std::string& guid);
  void ShowLocker(bool shown);
};
