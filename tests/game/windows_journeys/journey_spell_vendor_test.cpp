// Learning at the trainer: a new spell moves on to the list of those that can grow, and raising a known one costs
// its next level's points, paid once however often the button is pressed.
#include <algorithm>

#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/spell_vendor_window.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// Drives one purchase and one upgrade through the trainer window, reading spell points, known
// spells and labels after each step. Both go the same way: a tap on a spell button selects it, the
// Learn button opens a question, and only the question's Apply pays. Spell points are read before
// each payment and compared by exact difference, so a second charge would show. The upgrade half
// picks from the list that the purchase has just redrawn, so the two halves must run in this
// order.
TEST_F(JourneyWindows, ATrainerSellsASpellForItsPointsOnce) {
  Enter();
  Op::AddSP(1000);
  std::uint32_t sp = Op::currentSP();
  auto* trainer = UISingleton::Current()->ShowPopUp<SpellVendorWindow>();
  ASSERT_TRUE(trainer);
  trainer->RedrawFull();
  Wait(0.3f);
  ASSERT_FALSE(trainer->avaliableSpellButtons.empty()) << "the warden's branch has spells to learn";
  auto* offer = trainer->avaliableSpellButtons.front().Get();
  int spell = offer->callBackObject;
  auto meta = EntityObjectsSystem::Current()->GetMetaSpell(spell);
  // Level entries count from 0, so the price of learning a spell stands at index 0.
  std::uint32_t price = meta->metaSpellLevel[0].SpellPrice;
  EXPECT_EQ(TextOf(trainer, "Frame/Info/Learn/Label"), T("attnotsellected"));
  TapOn(&offer->GetObject());
  EXPECT_EQ(TextOf(trainer, "Frame/Info/Learn/Label"), T("learnforsp") + " " + std::to_string(price) + " SP");
  Screenshot("spell_vendor");
  TapOn(trainer, "Frame/Info/Learn");
  TapOn(trainer, "Frame/Info/Learn");  // a second press while asked is ignored
  auto* question = Shown<AcceptWindow>();
  ASSERT_TRUE(question);
  TapOn(question, "Two/Frame/Apply");
  EXPECT_EQ(Op::currentSP(), sp - price) << "paid once";
  // A reference, not a copy: the searches below see the spells as they stand after each purchase.
  auto& known = Character().CharacterSpells;
  EXPECT_NE(std::find(known.begin(), known.end(), spell), known.end());
  EXPECT_EQ(TextOf(trainer, "Frame/Info/Learn/Label"), T("attnotsellected"));
  bool upgradable = meta->metaSpellLevel.size() > 1;
  bool listed = false;
  for (auto& button : trainer->ASBUp) listed |= button && button->callBackObject == spell;
  if (upgradable) {
    EXPECT_TRUE(listed) << "a learned spell with more levels can grow";
  }
  EXPECT_EQ(TextOf(trainer, "Frame/Sp/Value"), std::to_string(sp - price));

  ASSERT_FALSE(trainer->ASBUp.empty());
  auto* grow = trainer->ASBUp.front().Get();
  // The button's level serves as the index of the next level's entry, and it is also the level
  // expected in the character's list after paying.
  int raised = grow->callBackObject, next = grow->reqLevel;
  std::uint32_t cost = EntityObjectsSystem::Current()->GetMetaSpell(raised)->metaSpellLevel[next].SpellPrice;
  ASSERT_GT(cost, 0u);
  sp = Op::currentSP();
  int needed = EntityObjectsSystem::Current()->GetMetaSpell(raised)->metaSpellLevel[next].minLevel;
  TapOn(&grow->GetObject());
  if (needed > Op::MainLvL()) {
    TapOn(trainer, "Frame/Info/Learn");
    ASSERT_TRUE(Shown<WarningPopUp>()) << "too low a level is told, and nothing is paid";
    TapOn(Shown<WarningPopUp>(), "Frame/Ok");
    EXPECT_EQ(Op::currentSP(), sp);
    // The guard ends the loop after 200 grants, so a level that stops rising fails the check below
    // instead of hanging the test.
    for (int guard = 0; guard < 200 && Op::MainLvL() < needed; ++guard) Op::AddExp(5000, true);
    ASSERT_GE(Op::MainLvL(), needed);
    // Read again after levelling, so that points which may come with new levels stay out of the
    // difference checked below.
    sp = Op::currentSP();
    TapOn(&grow->GetObject());
  }
  EXPECT_EQ(TextOf(trainer, "Frame/Info/Learn/Label"), T("learnforsp") + " " + std::to_string(cost) + " SP");
  Screenshot("spell_vendor_upgrade");
  TapOn(trainer, "Frame/Info/Learn");
  TapOn(trainer, "Frame/Info/Learn");
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  EXPECT_EQ(Op::currentSP(), sp - cost) << "paid once";
  // Spells and their levels are parallel lists: the position found in one is the index into the
  // other.
  auto at = std::find(known.begin(), known.end(), raised) - known.begin();
  EXPECT_EQ(Character().CharacterSpellsLevels[at], next);
}

}  // namespace
