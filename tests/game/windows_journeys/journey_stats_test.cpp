// The character sheet as a player uses it: points spent on a working copy, dropped on close, stored on apply.
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/ui/windows/stats_pop_up.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// Walks the sheet through two rounds, one spent point dropped by closing and one stored by Apply,
// comparing what the labels show with what the character holds. The same index names the health
// parameter in the characteristics and its row on the sheet. Baselines are read before the first
// press, so later checks are differences from them.
constexpr int kHealth = 3;

TEST_F(JourneyWindows, PointsRaiseTheSheetAtOnceAndOnlyApplyStoresThem) {
  Enter();
  Op::AddFp(2);
  int points = Character().FreePoints;
  int health = Op::GetCharacteristics()->GetBaseParameterPrimaryValue(kHealth);
  TapOn(hud, "Top/Stats");
  auto* sheet = Shown<StatsPopUp>();
  ASSERT_TRUE(sheet);
  Wait(0.3f);
  std::string bar = TextOf(sheet, "Frame/Middle/Health/Text");
  // Kept apart from the stored base value above: the two need not be equal, and each must rise by
  // one.
  int shown = std::stoi(TextOf(sheet, "Frame/Attributes/Row3/Value"));
  EXPECT_EQ(TextOf(sheet, "Frame/Attributes/Points"), std::to_string(points));
  EXPECT_FALSE(Part(sheet, "Frame/Attributes/Apply")->ActiveSelf());
  EXPECT_EQ(TextOf(sheet, "Frame/Rates/Rate4/Value"), std::to_string(PlayerEntity::CharacterCalcr->GetBalanceValue()))
      << "the balance the worn gear gives";
  // The equality above holds for any number both sides share; this demands that it is more than 1.
  EXPECT_GT(PlayerEntity::CharacterCalcr->GetBalanceValue(), 1);
  TapOn(sheet, "Frame/Attributes/Row3/Plus");
  EXPECT_NE(TextOf(sheet, "Frame/Middle/Health/Text"), bar) << "the health maximum follows at once";
  EXPECT_EQ(TextOf(sheet, "Frame/Attributes/Apply/Label"), T("confirm"));
  EXPECT_EQ(TextOf(sheet, "Frame/Attributes/Points"), std::to_string(points - 1));
  EXPECT_EQ(Character().FreePoints, points) << "nothing is stored before apply";
  Screenshot("stats_pending");

  // Opened again over itself (as the tutorial does): one press still spends one point.
  TapOn(sheet, "Frame/Close");
  TapOn(hud, "Top/Stats");
  // A button wired twice by the second opening would take two points at the next press and show
  // two fewer instead of one.
  UISingleton::Current()->ShowPopUp<StatsPopUp>();
  EXPECT_EQ(TextOf(sheet, "Frame/Attributes/Points"), std::to_string(points)) << "closing dropped the point";
  EXPECT_EQ(TextOf(sheet, "Frame/Middle/Health/Text"), bar);
  TapOn(sheet, "Frame/Attributes/Row3/Plus");
  EXPECT_EQ(TextOf(sheet, "Frame/Attributes/Points"), std::to_string(points - 1));
  TapOn(sheet, "Frame/Attributes/Apply");
  EXPECT_EQ(Character().FreePoints, points - 1);
  // With a base of 10, say, the dropped point and the applied one must leave 11, not 12.
  EXPECT_EQ(Op::GetCharacteristics()->GetBaseParameterPrimaryValue(kHealth), health + 1);
  EXPECT_EQ(TextOf(sheet, "Frame/Attributes/Row3/Value"), std::to_string(shown + 1));
  Wait(0.3f);
  Screenshot("stats_applied");
}

}  // namespace
