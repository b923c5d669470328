/*
 * Checks the chain of reads that turns a stored character into a live one. Tests fill Stored()
 * first, start PlayerEntityOperator::UploadFull, then run frames until its completion callback
 * fires, because most reads answer a frame later. The tests cover the values that arrive, the
 * corrections made on the way, the shortcut for a character already loaded, and a second chain
 * started while the first is still running.
 */
#include <gtest/gtest.h>

#include "tests/game/support/game_fixture.hpp"

namespace {

class LoadChainTest : public GameTest {
 protected:
  /// Runs the chain for the stored character and returns the frames it took; -1 when it never completed.
  int Load() {
    bool done = false;
    PlayerEntityOperator::UploadFull(engine::Action<>([&] { done = true; }));
    // Counting starts at 1, so every completed load returns a positive number and callers can test
    // for a result above 0.
    for (int frame = 1; frame <= 60; ++frame) {
      RunFrames(1);
      if (done) return frame;
    }
    return -1;
  }
};

TEST_F(LoadChainTest, ReadsEveryFieldIntoAFreshRecord) {
  std::string guid = MakeCurrentCharacter(10);
  auto& stored = Stored();
  stored.Characteristics = {10, 5, 5, 10, 5, 5, 5, 5};
  stored.Fp = "12";
  // 3000000000 is above the signed 32-bit maximum of 2147483647, so this fails if gold passes
  // through an int on its way.
  stored.chGold = "3000000000";
  stored.Exp = "250";
  stored.Sp = "4";
  stored.energy = "777";
  stored.MMpoints = 3000;
  stored.CWSlot = "12";
  stored.kncp = "0_7";
  // The lists come in uneven forms that must still read: "0,_5" gives 0 and 5, and the empty piece
  // before the comma in ",12" gives 0.
  stored.bosses = "0,_5";
  stored.boxes = ",12";
  stored.consumeBind = "-1,12,-1,-1,-1,-1,-1,-1";
  stored.gsps = "36:0,12:2";
  stored.atnsps = "12,-1,-1,-1,-1,-1";
  // Three entries but one item: the reserved marker and the unreadable entry must both be left out
  // of the live inventory.
  stored.Inventory = {KeyValSlot("_ReservedSlot", "_ReservedSlot"), KeyValSlot("aaaaaaaa", "5_0_3_aaaaaaaa"),
                      KeyValSlot("bad", "garbage")};
  stored.hp = 40;
  // Taken before the load, so the address check below can tell that the chain built a new record
  // instead of refilling the old one.
  auto before = PlayerEntity::CurrentCharacter;
  EXPECT_GT(Load(), 15) << "offline most reads come after a frame";
  auto& character = Character();
  EXPECT_NE(&character, before.get());
  EXPECT_EQ(character.GUID, guid);
  EXPECT_TRUE(character.Uploaded);
  EXPECT_EQ(character.Name, "Aldric");
  EXPECT_EQ(character.GetGold, 3000000000u);
  EXPECT_EQ(character.CurrentExp, 250u);
  EXPECT_EQ(character.FreePoints, 12);
  EXPECT_EQ(character.CurrentSP, 4u);
  EXPECT_EQ(character.CurrentEnergy, 777);
  EXPECT_EQ(character.CWSlot, 12);
  EXPECT_EQ(PlayerEntityOperator::Points_open_world_MM, 1500);
  EXPECT_EQ(PlayerEntityOperator::weKnowCP, (std::vector<int>{0, 7}));
  EXPECT_EQ(PlayerEntityOperator::weKnowBossProgress, (std::vector<int>{0, 5}));
  EXPECT_EQ(PlayerEntityOperator::usedBoxes, (std::vector<int>{0, 12}));
  EXPECT_EQ(PlayerEntityOperator::ConsumeBind[1], 12);
  EXPECT_EQ(PlayerEntityOperator::CurrentHealthPercent, 40);
  ASSERT_EQ(character.Inventory.size(), 1u) << "an entry that does not read is no item";
  EXPECT_EQ(character.Inventory[0]->Count, 3);
  // Spells keep the stored order, 36 at level 0 before 12 at level 2, so the levels read 0, 2.
  EXPECT_EQ(character.CharacterSpellsLevels, (std::vector<int>{0, 2}));
  EXPECT_EQ(character.AttunedSpells[0], 12);
  EXPECT_EQ(Calculator().Characteristics->Level, 10);
  EXPECT_EQ(Calculator().Characteristics->GetBaseParameterValue(0), 10);
  EXPECT_EQ(Stored().Characteristics[0], 10) << "a sane set is not written back";
  EXPECT_EQ(PlayerEntityOperator::CraftPrice, 100);
  EXPECT_EQ(PlayerEntityOperator::RefreshPrice, 20);
}

// At level 10 the attributes and free points must total 62. The first case has 50 + 12 = 62 and is
// kept; 50 + 13 = 63 is reset. In the third, 100 - 38 is also 62, but the negative free points
// still cause a reset. A reset zeroes all eight attributes and returns 62 free points.
TEST_F(LoadChainTest, AnAttributeSetThatDoesNotAddUpIsResetAndStored) {
  struct Case {
    std::vector<int> attributes;
    const char* free;
    bool reset;
  } cases[] = {{{10, 5, 5, 10, 5, 5, 5, 5}, "12", false},
               {{10, 5, 5, 10, 5, 5, 5, 5}, "13", true},
               {{100, 0, 0, 0, 0, 0, 0, 0}, "-38", true}};
  for (auto& c : cases) {
    // Each case starts from a cleared state, or the character loaded by the previous one would
    // carry over.
    ResetCharacterState();
    MakeCurrentCharacter(10);
    Stored().Characteristics = c.attributes;
    Stored().Fp = c.free;
    ASSERT_GT(Load(), 0);
    if (c.reset) {
      EXPECT_EQ(Character().FreePoints, 62);
      EXPECT_EQ(Stored().Fp, "62");
      EXPECT_EQ(Stored().Characteristics, std::vector<int>(8, 0));
      EXPECT_EQ(Calculator().Characteristics->GetBaseParameterValue(0), 0);
    } else {
      EXPECT_EQ(Stored().Characteristics, c.attributes);
    }
    EXPECT_TRUE(Character().Uploaded);
  }
}

// Exactly 3000 is replaced by 1500 while 2999 is kept. The progress tests expect PlusMMpts to stop
// at 2999, so winning points does not lead to the replaced value.
TEST_F(LoadChainTest, MatchmakingPointsOfExactly3000ReadAs1500) {
  for (auto [stored, loaded] : {std::pair{3000, 1500}, {2999, 2999}}) {
    ResetCharacterState();
    MakeCurrentCharacter();
    Stored().MMpoints = stored;
    ASSERT_GT(Load(), 0);
    EXPECT_EQ(PlayerEntityOperator::Points_open_world_MM, loaded);
  }
}

TEST_F(LoadChainTest, ALoadedCharacterCompletesAtOnceAndTheBusyFlagsAreCleared) {
  MakeCurrentCharacter();
  Character().Uploaded = true;
  PlayerEntityOperator::CurrentlyEnchantWorker = 1;
  PlayerEntityOperator::craftInProcces = 1;
  bool done = false;
  PlayerEntityOperator::UploadFull(engine::Action<>([&] { done = true; }));
  // No frame has run yet: with Uploaded set, the callback fires inside the call. The busy flags
  // must be cleared on this short path as well, or enchanting and crafting would stay marked as
  // running.
  EXPECT_TRUE(done);
  EXPECT_EQ(PlayerEntityOperator::CurrentlyEnchantWorker, 0);
  EXPECT_EQ(PlayerEntityOperator::craftInProcces, 0);
}

TEST_F(LoadChainTest, TheCompletionRunsAFrameAfterTheLastRead) {
  MakeCurrentCharacter();
  bool done = false;
  PlayerEntityOperator::UploadFull(engine::Action<>([&] { done = true; }));
  while (PlayerEntityOperator::checkSum > 0) RunFrames(1);
  // checkSum reaching zero means the reads are in, yet the completion comes one frame later. Code
  // that polls checkSum would therefore act before the callback does.
  EXPECT_FALSE(done);
  RunFrames(1);
  EXPECT_TRUE(done);
}

TEST_F(LoadChainTest, AnAbandonedChainCannotDeliverIntoTheNextOne) {
  MakeCurrentCharacter();
  int first = 0, second = 0;
  PlayerEntityOperator::UploadFull(engine::Action<>([&] { ++first; }));
  // Three frames are far fewer than a load needs, so the first chain is still under way when the
  // second starts. The 60 frames that follow give late answers of the first time to arrive, and
  // they must not trigger its callback.
  RunFrames(3);
  PlayerEntityOperator::UploadFull(engine::Action<>([&] { ++second; }));
  for (int i = 0; i < 60; ++i) RunFrames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
