// Rules of the HUD's windows, on windows made in code (no templates): the death window's choices and penalty
// text, the banner timing, the quick-use bar's subscriptions and the prompts' use key.
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/hud/windows/attune_spells_window.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/hud/windows/spell_roller_widget.hpp"
#include "game/ui/hud/windows/tick_status_panel.hpp"
#include "game/ui/hud/windows/tick_value_slider.hpp"
#include "game/ui/windows/info_modul.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using HudWindowsTest = GameTest;

// InitWindow runs before the caller can fill a field of the window. A test that needs slots or
// labels in place by then, as the attune tests do, builds its object by hand and calls InitWindow
// itself.
template <class T>
T* MakeWindow(const char* name) {
  auto* object = engine::Object::Create(name);
  auto* window = object->AddComponent<T>();
  window->InitWindow();
  return window;
}

// The pattern's & takes the experience share and its * the gold share. The per cent sign comes
// from PenaltyText, not from the pattern, and whole numbers print without decimals: 20 gives
// "20%", 2.5 gives "2.5%". The second text is appended when both shares are nought.
TEST(DeathWindowText, PrintsThePenaltiesInTheirShortForm) {
  const struct {
    float exp, gold;
    const char* text;
  } cases[] = {
      {20, 10, "Lose 20% and 10%."},
      {3, 2, "Lose 3% and 2%."},
      {2.5f, 0.5f, "Lose 2.5% and 0.5%."},
      {0, 0, "Lose 0% and 0%. Nothing."},
  };
  for (const auto& c : cases) EXPECT_EQ(DeathWindow::PenaltyText("Lose & and *.", " Nothing.", c.exp, c.gold), c.text);
}

// The first ActUseReturn runs the armed action and leaves the window LOCKED, so the second press
// adds nothing and the count stays at 1. Closing and opening must clear both the lock and the
// action: the press after it neither runs the old return nor locks.
TEST_F(HudWindowsTest, ADeathChoiceRunsOnceAndAStaleOneNever) {
  auto* death = MakeWindow<DeathWindow>("Death");
  int returned = 0;
  death->Open();
  death->ShowButtonReturn([&returned] { ++returned; });
  death->ShowRessWindow(false);
  death->ActUseReturn();
  death->ActUseReturn();
  EXPECT_EQ(returned, 1);
  EXPECT_TRUE(death->LOCKED);
  death->Close();
  death->Open();
  death->ActUseReturn();
  EXPECT_EQ(returned, 1) << "a reopened window forgets the last death's return";
  EXPECT_FALSE(death->LOCKED) << "a press without an armed action does not lock";
}

// The return is armed before the window closes, so CancelRess has to bring it back from something
// that outlives the reopening. The press after it then counts one return. The resurrection
// callback stays at nought, both on the refusal and on the late press that follows the return.
TEST_F(HudWindowsTest, DecliningAResurrectionBringsTheReturnBack) {
  auto* death = MakeWindow<DeathWindow>("Death");
  int returned = 0, raised = 0;
  death->Open();
  death->ShowButtonReturn([&returned] { ++returned; });
  death->ShowRessWindow(false);
  // The offer shows the window again, which forgets the armed return.
  death->Close();
  death->Open();
  death->ShowButtonRessurect([&raised] { ++raised; });
  death->CancelRess();
  death->ActUseReturn();
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(raised, 0);
  death->ActUseRessurect();
  EXPECT_EQ(raised, 0) << "one choice per opening";
}

// With a text speed of 0.2 and three lines, previewTime comes to 1.8 s, and four such steps make
// 7.2 s. The two checks stand on either side of that moment: still open at 7.0 s, closed at 7.4 s.
TEST_F(HudWindowsTest, ABannerOfThreeLinesLastsFourStepsOfTheTextSpeed) {
  // LocalConfig is static, so the speed is given here explicitly instead of resting on whatever
  // value it holds. It has to be set before OpenView, after which previewTime is read.
  PlayerEntity::LocalConfig->TimeTextSpeed = 0.2f;
  auto* banner = MakeWindow<EventPopUp>("Banner");
  // The window comes without a template, so its three line labels are made here. OpenView writes
  // its texts into them in order, the title into the first.
  for (int i = 0; i < 3; ++i)
    banner->uILabels.emplace_back(engine::Object::Create("Line", &banner->GetObject())->AddComponent<engine::Label>());
  int closed = 0;
  banner->Open();
  banner->ClosedEvp = [&closed] { ++closed; };
  banner->OpenView("Level 3", "Stronger", "-", true);
  EXPECT_FLOAT_EQ(banner->previewTime, 1.8f);
  RunFrames(350);  // 7.0 s
  EXPECT_TRUE(banner->opened);
  EXPECT_EQ(banner->uILabels[0]->Text(), "Level 3");
  // Twenty more frames of 0.02 s carry the banner past 7.2 s. The close callback must have run
  // exactly once by then.
  RunFrames(20);  // 7.4 s
  EXPECT_FALSE(banner->opened);
  EXPECT_EQ(closed, 1);
}

// Opening twice must leave one subscription, or one Close could not bring the count back and each
// inventory change would redraw the bar twice.
TEST_F(HudWindowsTest, TheQuickUseBarFollowsTheInventoryOnceHoweverOftenItOpens) {
  auto* bar = MakeWindow<BindedConsumePopUP>("Bar");
  // The count is taken after the bar is made but before it opens, so listeners already on this
  // static event do not matter. The bind event is compared with plain 1 and 0 instead, which also
  // requires that nobody else listens to it.
  auto before = PlayerEntityOperator::InventoryChanged.Count();
  bar->Open();
  bar->Open();
  EXPECT_EQ(PlayerEntityOperator::InventoryChanged.Count(), before + 1);
  EXPECT_EQ(PlayerEntityOperator::ConsumeWindowBindChanged.Count(), 1u);
  bar->Close();
  EXPECT_EQ(PlayerEntityOperator::InventoryChanged.Count(), before);
  EXPECT_EQ(PlayerEntityOperator::ConsumeWindowBindChanged.Count(), 0u);
}

// The reported number is the slot within the whole panel, not within the visible page. Slot 2
// reports 2 at first and 6 after ChangePanel(0), four places further on.
TEST_F(HudWindowsTest, TheQuickUseBarReportsThePanelSlotOfItsPage) {
  auto* bar = MakeWindow<BindedConsumePopUP>("Bar");
  bar->Open();
  std::vector<int> reported;
  // The handler is given after Open because opening drops the one set before. The last part of the
  // test shows it: after a second Open, RealiseClick(1) adds nothing to the two reports.
  bar->Subcribe([&reported](int slot) { reported.push_back(slot); });
  bar->RealiseClick(2);
  bar->ChangePanel(0);
  bar->RealiseClick(2);
  EXPECT_EQ(reported, (std::vector<int>{2, 6}));
  bar->Open();
  bar->RealiseClick(1);
  EXPECT_EQ(reported.size(), 2u) << "reopening without a new handler leaves the slots without effect";
}

// OnPopHideAll leaves the static AvailInteractive flag true, so that flag cannot tell UseFOD
// whether there is something to press. The key has to find no prompt by itself: the count is 1
// after the first press and still 1 after the prompts are hidden.
TEST_F(HudWindowsTest, TheUseKeyPressesNothingOnceThePromptsAreGone) {
  // The file is written under content/, while popPreview names it without that prefix, relative to
  // the content folder. The file must exist before the prompt is asked for, since the prompt is
  // built from it.
  folder.Write("content/templates/ui/hud/prompt.json",
               R"({"name": "Prompt", "components": [{"type": "PopGamePlayInteractiveLabel"}]})");
  auto* hud = MakeWindow<GamePlayWindow>("Hud");
  hud->popPreview = "templates/ui/hud/prompt.json";
  int used = 0;
  // The first string is the key of the prompt, by which GetPopPreview finds it again. The callback
  // is what the use key runs.
  hud->OnPopUsePreview({0, 0, 0}, "chest-1", "", "", "Open", [&used] { ++used; });
  ASSERT_NE(hud->GetPopPreview("chest-1"), nullptr);
  hud->UseFOD();
  EXPECT_EQ(used, 1);
  hud->OnPopHideAll();
  EXPECT_TRUE(UISingleton::AvailInteractive) << "hiding all prompts leaves the flag as it was";
  hud->UseFOD();
  EXPECT_EQ(used, 1);
  EXPECT_EQ(hud->GetPopPreview("chest-1"), nullptr);
}

// The offer is made once, while the HUD's object is inactive, and is not repeated. The prompt must
// therefore survive until the object is active again, and the use key must ignore it until then:
// the count is 0 before and 1 after.
TEST_F(HudWindowsTest, APromptOfferedWhileTheHudIsClosedIsThereWhenItComesBack) {
  folder.Write("content/templates/ui/hud/prompt.json",
               R"({"name": "Prompt", "components": [{"type": "PopGamePlayInteractiveLabel"}]})");
  auto* hud = MakeWindow<GamePlayWindow>("Hud");
  hud->popPreview = "templates/ui/hud/prompt.json";
  hud->GetObject().SetActive(false);
  int used = 0;
  hud->OnPopUsePreview({0, 0, 0}, "shrine-1", "", "", "Rest", [&used] { ++used; });
  hud->UseFOD();
  EXPECT_EQ(used, 0) << "the use key pressed a prompt of a HUD put away";
  hud->GetObject().SetActive(true);
  ASSERT_NE(hud->GetPopPreview("shrine-1"), nullptr);
  hud->UseFOD();
  EXPECT_EQ(used, 1);
}

// The steps have to come in this order: choose the known spell 4, begin attuning, press the target
// slot. The press writes the spell into AttunedSpells at the slot's own index and ends the
// attuning mode.
TEST_F(HudWindowsTest, AttuningGoesIntoThePressedSlotWhateverItsValue) {
  MakeCurrentCharacter();
  Character().CharacterSpells = {2, 4};
  Character().CharacterSpellsLevels = {0, 0};
  // -1 marks an empty slot. Spell 2 sits in slot 0 on purpose, so that an id and a slot index
  // share the same number.
  Character().AttunedSpells = {2, -1, -1, -1, -1, -1};
  folder.Write("content/templates/row.json", R"({"name": "Row", "components": [{"type": "SpellsButton"}]})");
  auto* object = engine::Object::Create("Attune");
  auto* window = object->AddComponent<AttuneSpellsWindow>();
  window->rowTemplate = "templates/row.json";
  // The slot buttons are added before InitWindow, so that the window finds them when it sets
  // itself up.
  for (int k = 0; k < AttuneSpellsWindow::kSlots; ++k)
    window->attunedSpells.emplace_back(engine::Object::Create("Slot", object)->AddComponent<SpellsButton>());
  window->InitWindow();
  window->Open();
  // Empty slot 2 carries its index, 2, which is also the id of the spell in slot 0.
  EXPECT_EQ(window->attunedSpells[2]->callBackObject, 2);
  window->ShowSpellInfoAvaliable(4);
  window->AttuneSpellBeging(0);
  // The 2 here is a slot index. Were it looked up as a spell id, it would lead to slot 0, and the
  // list would become 4, -1, -1 and so on instead of 2, -1, 4.
  window->SlotPressed(2);
  EXPECT_EQ(Character().AttunedSpells, (std::vector<std::int32_t>{2, -1, 4, -1, -1, -1}));
  EXPECT_FALSE(window->attuneSp);
  EXPECT_TRUE(window->attunedSpells[2]->spellAttunedHere);
}

// Cast time, delay and radius are all nought, yet the two labels must differ: the radius in label
// 1 reads as a dash, the time in label 2 as the number 0.
TEST_F(HudWindowsTest, ASpellsInfoReadsANoughtTimeAsANumberAndANoughtRadiusAsADash) {
  MakeCurrentCharacter();
  Character().CharacterSpells = {0};
  Character().CharacterSpellsLevels = {0};
  auto spell = std::make_shared<MetaSpell>();
  spell->SpellType = SpellType::Magical;
  spell->CastTime = 0, spell->AfterCastDelay = 0, spell->Radius = 0;
  // The character knows the spell at level 0, so the spell needs at least one level entry for that
  // index to be valid.
  spell->metaSpellLevel.emplace_back();
  auto spells = std::make_shared<SpellsStorage>();
  spells->Spells = {spell};
  // The storage of the current system is replaced, so the window looks the spell up among this
  // single one. This must happen before ShowSpellInfo.
  EntityObjectsSystem::Current()->spellStorage = spells;
  auto* object = engine::Object::Create("Attune");
  auto* window = object->AddComponent<AttuneSpellsWindow>();
  auto* facts = engine::Object::Create("Facts", object)->AddComponent<InfoModul>();
  for (int k = 0; k < 3; ++k)
    facts->optionalLabel.emplace_back(
        engine::Object::Create("Fact", &facts->GetObject())->AddComponent<engine::Label>());
  window->infoModuls.emplace_back(facts);
  window->InitWindow();
  window->ShowSpellInfo(0);
  EXPECT_EQ(facts->optionalLabel[1]->Text(), "-");
  EXPECT_EQ(facts->optionalLabel[2]->Text(), "0");
}

// An icon's opacity depends on its distance from the middle, with treshold as the edge. The fade
// is not a straight line from the centre: at 70 of 100 that would give 0.3, while 0.5 is expected.
// An icon exactly on the edge is already invisible and cannot be pressed, but a half-faded one
// still can.
TEST_F(HudWindowsTest, TheSpellRollerFadesIconsPastItsEdgeAndRollsOnlyOnALongTurn) {
  auto* root = engine::Object::Create("Roller");
  auto* roller = root->AddComponent<SpellRollerWidget>();
  auto* carrier = engine::Object::Create("Carrier", root);
  roller->spellWidget.Reset(carrier);
  roller->parentWidget.Reset(root);
  roller->treshold = 100;
  const struct {
    float x, alpha;
    bool pressable;
  } icons[] = {{0, 1, true}, {70, 0.5f, true}, {100, 0, false}, {130, 0, false}};
  // The three lists run in parallel: entry i of each belongs to the same icon, so they must be
  // filled together and in the same order.
  for (const auto& c : icons) {
    auto* icon = engine::Object::Create("Icon", carrier);
    icon->SetLocalPosition({c.x, 0, 0});
    roller->spellTransforms.emplace_back(icon);
    roller->srWdgt.emplace_back(icon->AddComponent<engine::Sprite>());
    roller->srBox.emplace_back(icon->AddComponent<engine::HitBox>());
  }
  roller->SRCorrect();
  for (std::size_t i = 0; i < std::size(icons); ++i) {
    EXPECT_FLOAT_EQ(roller->srWdgt[i]->Alpha(), icons[i].alpha) << "icon at x " << icons[i].x;
    EXPECT_EQ(roller->srBox[i]->Enabled(), icons[i].pressable) << "icon at x " << icons[i].x;
  }

  std::vector<int> rolls;
  roller->WantSpellRoll += [&rolls](int way) { rolls.push_back(way); };
  // OnPress(true) takes the carrier's angle as the start and OnPress(false) compares the angle at
  // release with it. Turns of 50, 70 and -70 degrees end at 230, 250 and 110, and give no roll, 1
  // and -1. The angle is set anew for each turn, so a spring back from the last one has no
  // influence.
  for (float turn : {50.0f, 70.0f, -70.0f}) {
    // From the second row's rest angle, so that neither end crosses the wrap of the read-back angle.
    carrier->SetLocalEulerAngles({0, 0, 180});
    roller->OnPress(true);
    carrier->SetLocalEulerAngles({0, 0, 180 + turn});
    roller->OnPress(false);
  }
  EXPECT_EQ(rolls, (std::vector<int>{1, -1})) << "50 degrees springs back; 70 either way asks for the next row";
}

// An icon standing for several statuses shows their number and hides its fill, since one fill
// cannot tell the time of two. While it is merged, SetFill(0.75) is ignored and 0.25 stays; back
// at one status the number vanishes and the fill moves again.
TEST_F(HudWindowsTest, AStatusIconCountsMergedStatusesAndTheDebuffsSitUnderTheBuffRows) {
  auto* view = engine::Object::Create("View")->AddComponent<TickStatusView>();
  view->filling.Reset(engine::Object::Create("Fill", &view->GetObject())->AddComponent<engine::Sprite>());
  view->stackL.Reset(engine::Object::Create("Stack", &view->GetObject())->AddComponent<engine::Label>());
  view->DrawStack(1);
  view->SetFill(0.25f);
  view->DrawStack(2);
  view->SetFill(0.75f);
  EXPECT_EQ(view->stackL->Text(), "2");
  EXPECT_FALSE(view->filling->Enabled());
  EXPECT_FLOAT_EQ(view->filling->FillAmount(), 0.25f) << "a merged icon keeps its fill";
  view->DrawStack(1);
  view->SetFill(0.75f);
  EXPECT_EQ(view->stackL->Text(), "");
  EXPECT_TRUE(view->filling->Enabled());
  EXPECT_FLOAT_EQ(view->filling->FillAmount(), 0.75f);

  auto* root = engine::Object::Create("Statuses");
  auto* panel = root->AddComponent<TickStatusPanel>();
  panel->buffStack.Reset(engine::Object::Create("Buffs", root)->AddComponent<engine::Grid>());
  panel->debuffStack.Reset(engine::Object::Create("Debuffs", root)->AddComponent<engine::Grid>());
  panel->buffStack->GetObject().SetLocalPosition({20, 300, 0});
  // The heights fit 300 - 5 - 50 for each begun row of nine buffs: none gives 295, nine fill one
  // row and give 245, and the tenth opens a second row and gives 195. The x of the buff grid is
  // kept.
  const struct {
    int buffs;
    float y;
  } rows[] = {{0, 295}, {9, 245}, {10, 195}};
  int made = 0;
  for (const auto& c : rows) {
    // The counter lives outside the outer loop, so buffs add up across the cases: nine are made
    // for the second and a single one more for the third.
    for (; made < c.buffs; ++made) engine::Object::Create("Buff", &panel->buffStack->GetObject());
    panel->Shift();
    EXPECT_EQ(panel->debuffStack->GetObject().LocalPosition(), engine::Vec3(20, c.y, 0)) << c.buffs << " buffs";
  }
}

// ReDraw sets the new goal, and LUpdate, called once a frame, moves both bars towards it. The main
// bar starts at once; the trail stays at the old value for 0.75 s in all, so the player can see
// how much was lost.
TEST_F(HudWindowsTest, AfterADropTheTrailingBarWaitsThenHoldsThenGlidesAndAHealSnapsIt) {
  auto* object = engine::Object::Create("Health");
  auto* bar = object->AddComponent<TickValueSliderWithLerpSecondarySlider>();
  bar->wantLerp = true;
  auto* trail = engine::Object::Create("Trail", object)->AddComponent<engine::ProgressBar>();
  trail->foreground.Reset(engine::Object::Create("Fill", &trail->GetObject())->AddComponent<engine::Sprite>());
  bar->lerpSlider.Reset(trail);
  bar->timeOutedColorA = {1, 0.2f, 0.2f, 1};
  // Both bars start full. The trail is a progress bar of its own and needs its own start value, or
  // it would have nothing to show as lost.
  bar->SetValueWithoutNotify(1);
  trail->SetValueWithoutNotify(1);
  bar->ReDraw(0.5f);
  EXPECT_EQ(trail->foreground->GetColor(), bar->timeOutedColorA);
  // Frames of an eighth of a second: four wait out the 0.5 s, two the further 0.25 s, then the trail moves.
  const float trailAfter[] = {1, 1, 1, 1, 1, 1, 0.6875f};
  // The seventh frame is the first to move the trail. It covers 0.625 of the way from 1 to 0.5,
  // which is five times the frame's 0.125 s: 1 - 0.625 × 0.5 = 0.6875.
  for (float expected : trailAfter) {
    // BeginFrame sets the length of the step that LUpdate then reads, so the two go in pairs and
    // in this order.
    engine::Time::BeginFrame(0.125f);
    bar->LUpdate();
    EXPECT_FLOAT_EQ(trail->Value(), expected);
  }
  EXPECT_LT(bar->Value(), 0.6f) << "the main bar glides from the first frame";
  EXPECT_LT(trail->foreground->GetColor().a, 1) << "the trail fades while it holds";
  // No frame runs between this call and the check, so the trail has to jump within ReDraw itself.
  bar->ReDraw(0.9f);
  EXPECT_FLOAT_EQ(trail->Value(), bar->Value()) << "a rise snaps the trail to the main bar";
}

// Both the whole-number and the float form turn nought into a dash. Other values print in their
// shortest form, 1.5 and not 1.500000.
TEST(AttuneSpellsWindowText, PrintsZeroAsADash) {
  EXPECT_EQ(AttuneSpellsWindow::CheckValueZero(0), "-");
  EXPECT_EQ(AttuneSpellsWindow::CheckValueZero(0.0f), "-");
  EXPECT_EQ(AttuneSpellsWindow::CheckValueZero(1.5f), "1.5");
  EXPECT_EQ(AttuneSpellsWindow::CheckValueZero(25), "25");
}

/// A body at the origin seen by a camera six metres behind it; the nameplate's place is compared with that of a
/// nameplate over a bare point at the height it should stand.
TEST_F(HudWindowsTest, ANameplateStandsAPersonsHeightOverItsBodyOrJustOverASmallerOne) {
  auto* eye = engine::Object::Create("Eye");
  eye->SetPosition({0, 1.5f, -6});
  auto* camera = eye->AddComponent<engine::Camera>();
  auto* root = engine::Object::Create("Root")->AddComponent<engine::UIRoot>();
  // Each call makes a fresh nameplate under the same root, so no result depends on an earlier
  // placement. The camera looks along +z from z = -6, which puts the followed objects in front of
  // it.
  auto place = [&](engine::Object& followed) {
    auto* label = engine::Object::Create("Nameplate", &root->GetObject())->AddComponent<CharacterGameplayLabel>();
    label->SetLookTransform(&followed);
    label->UpdateLookPosition(false, camera, root);
    return label->GetObject().Position();
  };
  // The heights fit the capsule's top plus 0.2, with 2.0 as the upper limit. The wolf's top is
  // 0.55 + 0.5 = 1.05, giving 1.25. The person's is 1.82, giving 2.02 and so 2.0; the wyvern's 3.1
  // is cut to 2.0 as well. Without a capsule the height is 2.0.
  const struct {
    const char* body;
    float centre, height;  // of the body's capsule; 0 for a point without one
    float over;            // where the nameplate should stand
  } cases[] = {
      {"a person", 0.92f, 1.8f, 2.0f},
      {"a wolf", 0.55f, 1.0f, 1.25f},
      {"a wyvern", 1.6f, 3.0f, 2.0f},
      {"a point without a body", 0, 0, 2.0f},
  };
  for (const auto& c : cases) {
    auto* body = engine::Object::Create(c.body);
    if (c.height > 0) {
      auto* capsule = body->AddComponent<engine::CharacterController>();
      capsule->SetCenter({0, c.centre, 0});
      capsule->SetHeight(c.height);
    }
    auto* bare = engine::Object::Create("Point");
    // A plate over a bare point stands 2.0 above it, so the point is put 2.0 below the height
    // wanted. For the wolf that is 1.25 - 2.0 = -0.75.
    bare->SetPosition({0, c.over - 2.0f, 0});
    auto at = place(*body);
    auto expected = place(*bare);
    EXPECT_NEAR(at.y, expected.y, 1e-4f) << c.body;
    EXPECT_NEAR(at.x, expected.x, 1e-4f) << c.body;
  }
}

/// A step's nameplates are placed through one sight of the camera: each lands exactly where the camera's own
/// viewport point and the object's own world move put it, under either of two parents, in front of the camera,
/// behind it and too far off alike.
TEST_F(HudWindowsTest, NameplatesPlacedThroughOneSightLandWhereTheCamerasOwnPointsPutThem) {
  auto* eye = engine::Object::Create("Eye");
  eye->SetPosition({1, 1.7f, -7});
  eye->SetRotation(engine::Euler({5, 15, 0}));
  auto* camera = eye->AddComponent<engine::Camera>();
  ASSERT_EQ(engine::Camera::Main(), camera);
  auto* root = engine::Object::Create("Root")->AddComponent<engine::UIRoot>();
  // Root and panel get offsets and scales of their own, so a mistake in turning world places into
  // local ones would show. Under the panel the scales multiply to 0.02.
  root->GetObject().SetPosition({3, 2, 1});
  root->GetObject().SetLocalScale(engine::Vec3(0.01f));
  auto* panel = engine::Object::Create("Panel", &root->GetObject());
  panel->SetLocalPosition({40, -25, 0});
  panel->SetLocalScale(engine::Vec3(2));
  engine::Object* parents[] = {&root->GetObject(), panel};
  const engine::Vec3 points[] = {{0, 0, 0},   {2, 0, 3},  {-4, 1, 8}, {0, 0, -9}, {1, 0, 14},
                                 {-1, 0, 30}, {6, -1, 2}, {0, 5, 1},  {3, 0, -2}, {-6, 0, 5}};
  std::vector<CharacterGameplayLabel*> labels;
  std::vector<engine::Object*> references;
  // Even points go under the root and odd ones under the panel. Each reference object shares its
  // label's parent, which makes their local positions comparable.
  for (std::size_t i = 0; i < std::size(points); ++i) {
    auto* parent = parents[i % 2];
    auto* body = engine::Object::Create("Body");
    body->SetPosition(points[i]);
    auto* label = engine::Object::Create("Nameplate", parent)->AddComponent<CharacterGameplayLabel>();
    label->SetLookTransform(body);
    labels.push_back(label);
    references.push_back(engine::Object::Create("Reference", parent));
  }
  // The sight is made once, after the camera, root and panel have their final places, and then
  // serves every label.
  NameplateSight sight(camera, root);
  for (auto* label : labels) label->UpdateLookPosition(false, sight);
  int placed = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    engine::Vec3 at = points[i];
    // The depth is measured to the followed point itself, while the place on the screen below is
    // worked out with the label's offset added. A point at depth 0 or at kViewDepth exactly counts
    // as out of view.
    float depth = eye->InverseTransformPoint(at).z;
    auto* reference = references[i];
    if (depth > 0 && depth < CharacterGameplayLabel::kViewDepth) {
      // The viewport point is a share of the window, so it is multiplied by the window's size in
      // pixels before ScreenToWorld takes it.
      auto view = camera->WorldToViewportPoint(at + labels[i]->offsetPos);
      reference->SetPosition(root->ScreenToWorld({view.x * static_cast<float>(engine::Screen::WindowWidth()),
                                                  view.y * static_cast<float>(engine::Screen::WindowHeight())}));
      ++placed;
    } else {
      // A label out of view is parked at fallOffPos, which is local to its parent and so is set as
      // a local position here.
      reference->SetLocalPosition(labels[i]->fallOffPos);
    }
    auto got = labels[i]->GetObject().LocalPosition();
    auto expected = reference->LocalPosition();
    // The comparison is exact, without tolerance: the sight must reproduce the results of the
    // camera and the object to the last bit.
    EXPECT_EQ(got.x, expected.x) << i;
    EXPECT_EQ(got.y, expected.y) << i;
    EXPECT_EQ(got.z, expected.z) << i;
  }
  // These bounds make sure that both branches above were really taken, so the test cannot pass
  // with all points on one side.
  EXPECT_GE(placed, 4) << "most of the points are in view";
  EXPECT_LT(placed, static_cast<int>(labels.size())) << "some are behind the camera or too far";
}

/// A hit finds its character's plate by the guid: not a plate that stood for another character before, and, with two
/// plates shown for one character, the first until it goes, then the other.
TEST_F(HudWindowsTest, AHitLandsOnTheNameplateOfItsCharacterOnly) {
  folder.Write("content/templates/ui/hud/plate.json",
               R"({"name": "Plate", "components": [{"type": "CharacterGameplayLabel",
                   "fields": {"damageLabel": {"object": "Damage"}}}],
                   "children": [{"name": "Damage", "components": [{"type": "Label"}]}]})");
  auto* hud = MakeWindow<GamePlayWindow>("Hud");
  hud->nameplateTemplate = "templates/ui/hud/plate.json";
  // A newly joined character's plate is the last in characterLabels. The plain pointer returned is
  // read only until that character leaves or the labels are cleared.
  auto join = [hud](const std::string& guid) {
    EXPECT_TRUE(hud->OnCharacterJoined(nullptr, guid, "", guid, nullptr, false, false));
    return hud->characterLabels.back().Get();
  };
  auto damage = [](CharacterGameplayLabel* plate) { return plate->damageLabel->Text(); };

  auto* wolf = join("wolf-1");
  hud->ShowDamage("wolf-1", 12);
  EXPECT_EQ(damage(wolf), "12");
  hud->OnCharacterDisconnected("wolf-1");
  auto* bear = join("bear-1");
  // Neither guid has a plate now, so both hits must vanish without a trace. The bear's plate must
  // also start with an empty text, whatever stood in its place before.
  hud->ShowDamage("wolf-1", 30);
  hud->ShowDamage("nobody", 40);
  EXPECT_EQ(damage(bear), "") << "the gone wolf's hit shows on the bear's plate";
  hud->ShowDamage("bear-1", "userblock");
  EXPECT_EQ(damage(bear), "userblock");

  auto* first = join("boar-1");
  auto* second = join("boar-1");
  hud->ShowDamage("boar-1", 5);
  EXPECT_EQ(damage(first), "5");
  EXPECT_EQ(damage(second), "");
  // One leave removes one plate, the first of the two, and later hits with the same guid then go
  // to the second.
  hud->OnCharacterDisconnected("boar-1");
  hud->ShowDamage("boar-1", 6);
  EXPECT_EQ(damage(second), "6");

  // Clearing must also forget which guid had which plate. When the bear joins again, its hit has
  // to reach the new plate.
  hud->ClearLabels();
  auto* again = join("bear-1");
  hud->ShowDamage("bear-1", 8);
  EXPECT_EQ(damage(again), "8");
}

}  // namespace
