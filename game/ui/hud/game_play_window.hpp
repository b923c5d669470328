#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/hud/ui_binded_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"

namespace engine {
class Camera;
class Grid;
class HitBox;
class Label;
class Panel;
class ProgressBar;
class Sprite;
class UIRoot;
class Widget;
}  // namespace engine
class AttunedSpellsButton;
class BaseTickElement;
class CharacterGameplayLabel;
class ChatInGame;
class InteractiveSummonerSiege;
class LockTargetMark;
class NonCentralizedJoystick;
class PopGamePlayInteractiveLabel;
class QuestExecutionOrder;
class SimpleSpriteButton;
class SimpleTextButton;
class SpellRollerWidget;
class TickStatusPanel;
class TickValueSliderWithLerpSecondarySlider;
class TouchElement;

/// The heads-up display (window 12): the touch controls, the two rows of spell buttons on their roller, the bars,
/// level and experience, gold gains, the weapon swap, badges on the menu buttons, the class button, the vignettes,
/// the quest compass and the chat, the nameplates, the boss bar and the interaction prompts. It turns touches into
/// calls on the input hub, follows the character's progression events while it is open, and offers world code the
/// operations that draw labels, prompts and chat; each of them is checked for by its caller (the HUD may not exist
/// yet) and the label and prompt operations do nothing while the HUD is not active.
///
/// Authored fields: the references named below, each as in the template; the ranges of the size settings
/// ("joystickScaleMinMax" and the others, two vectors each), "timeShowingVignete", "class_first_Pool",
/// "class_second_Pool", "nameplateTemplate" and "popPreview" (template paths).
class GamePlayWindow : public UIWindow {
 public:
  /// The touch controls' slots.
  static constexpr int kJoystick = 0, kDodge = 1, kLock = 2, kAttack = 3, kBlock = 4, kAltLock = 5;
  /// Badges on the menu buttons.
  static constexpr int kBadgePoints = 0, kBadgeInventory = 1, kBadgeShopA = 2, kBadgeShopB = 3, kBadgeQuests = 4;
  /// The level from which a character may take its first class.
  static constexpr int kFirstClassLevel = 10;
  static constexpr int kSecondClassLevel = 20;
  static constexpr int kThirdClassLevel = 30;
  /// Energy above which the level-up banner says nothing of it.
  static constexpr int kEnergyShown = 9999;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // For other code.
  /// Re-applies the control settings: stick and pad sizes, the floating stick, the lock button's place.
  void RebuildByConfig();
  /// Puts the movable controls at their saved places.
  void RedrawPosition();
  void EnableFightPad(bool show);
  bool FightPadEnabled() const;
  /// Shows or hides the top bar; every opening shows it again.
  void EnableTopContainer(bool show);
  /// Decides whether the class-master button is shown.
  void ButtonClassWindow();
  /// Shows the HUD again, as the only window, unless it is open: for windows that took its place in the world.
  static void ShowAgain();
  /// Hands the quick-use bar this window's slot handler again.
  void ResubConsumePanel();
  /// Badge 1: new items.
  void InvetoryChanged();
  /// The additive vignette flashes and fades over 3 s.
  void PingAdditiveVignete();
  void ShowHorLegends();
  void HideHorLegends();
  void ShowCompas();

  // Nameplates, the boss bar and the prompts.
  /// False (drawing nothing) while the HUD is not active; a boss takes the boss bar.
  bool OnCharacterJoined(engine::Object* lookTransform, const std::string& nickname, const std::string& tittle,
                         const std::string& guid, const std::shared_ptr<BaseTickElement>& hpElement, bool boss,
                         bool side);
  /// The boss bar follows a siege summoner's count.
  bool OnDrawHPbar(const std::string& nickname, InteractiveSummonerSiege* summoner);
  void OnCharacterDisconnected(const std::string& guid);
  void SetSideExistWidget(const std::string& guid, bool side);
  void ShowDamage(const std::string& guid, int damage);
  void ShowDamage(const std::string& guid, const std::string& state);
  /// Removes every nameplate and prompt and hides the boss bar.
  void ClearLabels();
  void OnPopUsePreview(const engine::Vec3& point, const std::string& guid, const std::string& atlas,
                       const std::string& spriteName, const std::string& text, engine::Action<> action);
  void OnPopHide(const std::string& guid);
  void OnPopHideAll();
  PopGamePlayInteractiveLabel* GetPopPreview(const std::string& guid);
  /// The use key: presses the first prompt; nothing without one.
  void UseFOD();
  void SetAlphaPopIntPreview(float alpha);

  // Chat.
  void SendToChat(const std::string& text);
  void EnableChat(bool show);
  void SendChatMessage(const std::string& text);
  void SendMakros(const std::string& key);
  void MakrosWindow();
  void ShowChatMW();
  void HideChatMW();
  void ClearChat();

  // Buttons of the template.
  void OpenSettingsWindow();
  void OpenInventoryWindow();
  void OpenCoinsWindow();
  void OpenStatsWindow();
  void OpenMMWindow();
  void OpenQuestLogWindow();
  void OpenClassWindow();
  void ShowAdsWindow();
  void EnableDtap();
  void DisableDTap();
  void DoNotShowDtap();
  void SetAlignSpellRoll(int align);

  // Input handlers.
  void JoystickDeltaChanged(float vertical, float horizontal);
  void Dodge();
  void LockPressed();
  void SendAttackEvent();
  void BlockChange();
  void WantSwapWeapon(int value);
  void TrySpellCast(int spellId);
  void UseSpellB(int indx);
  void ChangeSpells();
  void UsedConsumeBySlot(int slot);

  // Event handlers.
  void CheckBlockAvaliable();
  void RedrawSpells();
  void DrawCurrentWeaponIcon();
  void DrawAddGold(std::uint32_t amount);
  void DrawLvlUp();
  void DrawExp();
  void FreePointsChanged();
  void QuestLogChanged(bool added);
  void TargetLocked(engine::Object* target);
  void EnableLocker(bool haveTargets);

  // The spell rows.
  void ChangeRow(int value);
  void ChangeRowSide(int direction);

  /// The quest compass: a strip at the top of the screen that turns with the camera and carries the marks of the
  /// quest waypoints of the current world.
  ///
  /// Authored fields: "compasObject", "targetMarker", "targetDistance", "spec_targetMarker",
  /// "spec_targetDistance", "min", "max", "sliderPos", "arrowsSide" (left, right), "pointOnAngle" (-2),
  /// "optionalMark" (the template object of optional marks).
  class HorizontalTracker : public engine::Component {
   public:
    /// Distance subtracted from a target's distance before it is printed.
    static constexpr float kDistanceOffset = 4.4f;

    void Fields(engine::FieldVisitor& v) override;
    /// Rebuilds the marks from the orders whose current task has a waypoint in the current world.
    void PushMarks(const std::vector<std::shared_ptr<QuestExecutionOrder>>& orders);
    /// Places the strip and the marks; after each frame.
    void Execute(engine::Camera* mainCamera, engine::UIRoot* uiRoot);
    /// Places one marker; false when its point is behind the camera.
    bool BindMark(engine::Object& marker, const engine::Vec3& point, engine::Camera& mainCamera, engine::UIRoot& uiRoot,
                  bool arrows, bool distance, engine::Label* label);
    /// The strip's shift for the camera's heading.
    void PositionSlider(engine::Camera& mainCamera);
    engine::Object* GetFreeMark();

    bool enabled = false;
    engine::Ref<engine::Object> compasObject;
    engine::Ref<engine::Object> targetMarker;
    engine::Ref<engine::Label> targetDistance;
    engine::Ref<engine::Object> spec_targetMarker;
    engine::Ref<engine::Label> spec_targetDistance;
    float min = -600;
    float max = 600;
    engine::Vec3 targetPosition{0};
    engine::Vec3 spec_targetPosition{0};
    engine::Ref<engine::Object> sliderPos;
    std::vector<engine::Ref<engine::Object>> arrowsSide;
    float pointOnAngle = -2;
    engine::Ref<engine::Object> optionalMark;
    std::vector<engine::Ref<engine::Object>> poolOptMarks;
    std::vector<engine::Ref<engine::Object>> activePoints;
    std::vector<engine::Vec3> positions;
  };

  bool first = true;
  bool InGame = false;
  std::vector<engine::Ref<TouchElement>> touchElements;
  engine::Ref<NonCentralizedJoystick> ncj;
  engine::Ref<engine::Object> joystickWidget;
  engine::Ref<engine::HitBox> joystickCollider;
  engine::Ref<engine::Object> fightWidgetTr;
  std::array<engine::Vec3, 2> joystickScaleMinMax{engine::Vec3(1), engine::Vec3(2)};
  std::array<engine::Vec3, 2> joystickBoxColiderMinMax{engine::Vec3(1), engine::Vec3(2)};
  std::array<engine::Vec3, 2> fightWidgetScaleMinMax{engine::Vec3(0.9f), engine::Vec3(1.05f)};
  std::array<engine::Vec3, 2> fightWidgetLocalPosMinMax{engine::Vec3(1), engine::Vec3(1)};
  std::vector<UIBindedButton> bbs;
  std::vector<engine::Ref<TickValueSliderWithLerpSecondarySlider>> tickElemSliders;
  engine::Ref<TickStatusPanel> tickStatusPanel;
  std::vector<engine::Ref<AttunedSpellsButton>> attunedSpells;
  engine::Ref<SimpleTextButton> changeRow;
  engine::Ref<SpellRollerWidget> srw;
  engine::Ref<engine::Object> spellRoller;
  int currentRow = 1;
  float timeRollSR = 0.6f;
  engine::Vec3 spellRotationPassA{0, 0, 180};
  int spellRotationAligment = 1;
  bool spellRolling = false;
  float currentTimeRoll = 0;
  engine::Vec3 targetPointSR{0};
  engine::Ref<SimpleSpriteButton> currentWeaponSpriteButton;
  engine::Ref<engine::Object> swapWeaponWidget;
  std::vector<engine::Ref<engine::Sprite>> numbActivedWeapon;
  engine::Ref<engine::Label> goldLabel;
  int hashCodeLabel = 0;
  engine::Ref<engine::Label> levelLabel;
  engine::Ref<engine::Label> explabels;
  engine::Ref<engine::ProgressBar> sliderEXP;
  std::vector<engine::Ref<engine::Object>> recieved;
  engine::Ref<engine::Object> PingLockMark;
  engine::Ref<engine::Object> S_PingLockMark;
  engine::Ref<LockTargetMark> lockTargetMark;
  engine::Ref<engine::Object> FightPad;
  engine::Ref<engine::Object> TopContainer;
  engine::Ref<HorizontalTracker> horizontalTracker;
  engine::Ref<ChatInGame> chatInGame;
  /// The three pieces of the double-tap hint.
  std::vector<engine::Ref<engine::Object>> dtapPieces;
  int dtapStep = 0;
  /// The hint's own steps have it up; it still waits hidden while a lesson card lies over the HUD.
  bool dtapShown = false;
  engine::Ref<engine::Sprite> vigneteSprite;
  engine::Ref<engine::Sprite> addVigneteSprite;
  float timeShowingVignete = 1.5f;
  engine::Ref<engine::Object> HorLegendsObj;
  engine::Ref<engine::Widget> HorLegendsWidget;
  engine::Ref<engine::Object> class_window_Button;
  std::vector<std::int32_t> class_first_Pool;
  std::vector<std::int32_t> class_second_Pool;
  int previosLvl = 99;

  std::vector<engine::Ref<CharacterGameplayLabel>> characterLabels;
  std::string nameplateTemplate;
  engine::Ref<CharacterGameplayLabel> BossLbl;
  engine::Ref<engine::Object> hpFieldPanel;
  std::string popPreview;
  std::vector<engine::Ref<PopGamePlayInteractiveLabel>> popPreviews;
  engine::Ref<engine::Grid> interactiveGrid;
  engine::Ref<engine::Panel> interactivePanel;
  engine::Ref<engine::Object> bgInteractiveGrid;

 private:
  /// Shows the double-tap hint when its steps have it up and no lesson card is open over the HUD, so that the card
  /// never leaves it peeking out half covered.
  void DrawDtap();
  TouchElement* Touch(int slot) const;
  void SetupJoystick();
  void SetupBasicActionButton();
  void ClearActionButtons();
  void SubscribeEvents();
  void UnsubscribeEvents();
  engine::Vec2 JoystickScreenPosition() const;
  bool IsActive() const;
  void StartRoll(int direction);
  void MoveSpellRoller();
  void SpellRoll();
  void EndRoll();
  void SetVignete(float alpha);
  void SetAddVignete(float alpha);
  void SetHorLegends(float alpha);
  void SetGoldAlpha(float value);
  void ShowBadge(int badge, bool shown);
  void ShowPrompts();
  bool HasAttunedSpells() const;
  /// The boss bar or the nameplate shown for a character, or null.
  CharacterGameplayLabel* LabelOf(const std::string& guid);
  /// The first nameplate shown for a character, or null.
  CharacterGameplayLabel* PlateOf(const std::string& guid);
  /// Points a guid at its first nameplate left in `characterLabels`, or forgets it when none is left.
  CharacterGameplayLabel* Remap(const std::string& guid);
  engine::Tween rollTween_;
  /// The first nameplate in `characterLabels` of each character, by its guid, so that a hit finds its plate without
  /// walking every plate. Kept in step with the plates made and freed.
  std::unordered_map<std::string, engine::Ref<CharacterGameplayLabel>> labelsByGuid_;
};
