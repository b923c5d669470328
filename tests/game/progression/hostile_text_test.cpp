// Every record text a save or another player can hand in is read without harm: the reader keeps what it can and
// the rest of the character stays as it was.
#include <gtest/gtest.h>

#include "game/app/helper_extension.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

// The list mixes empty text, bare separators, fields of the wrong kind and numbers outside their
// type: -2147483649 is one below the 32-bit minimum, and the run of twenty nines does not fit in
// 64 bits. A new reader of stored text should be run over the same list.
const char* const kHostile[] = {"",
                                "_",
                                ",",
                                ":",
                                "?",
                                "#",
                                "-1",
                                "__",
                                ",,,,,,,",
                                "::::",
                                "_:_:_",
                                "a_b_c_d",
                                "1_2",
                                "99999999999999999999",
                                "-2147483649_0_0_x",
                                "\x01\x02\xff",
                                "0_0.65_9999999_-9999999_2147483647_nan#inf#-inf#1e40",
                                "1:2:3:4:5,6:7:8",
                                "bc",
                                "bcx",
                                "0,_5,__,x",
                                "2147483647_2147483647,-2147483648_-2147483648,0_0,0_0,0_0"};

class HostileTextTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(10);
    // Item 5 has to be defined, or the well-formed entries in the load test would name an unknown
    // item and prove nothing about keeping the good ones.
    Define(5, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
  }
};

TEST_F(HostileTextTest, ReadersNeverCrashAndKeepTheirInvariants) {
  // The same character serves every text, so whatever one text leaves behind is the starting state
  // for the next, and the invariants must hold from there too.
  for (const char* text : kHostile) {
    SCOPED_TRACE(text);
    ItemContainer::Parse(text);
    HelperExtension::DeserializeItemContainers({text, text}, {text, "3"});
    HelperExtension::DeserializeItemContainers(std::vector<std::string>{text});
    HelperExtension::ParseColor(text);
    CharacterWrapperData look(text);
    look.Sanitize(1, 1);
    EXPECT_TRUE(look.Gender == 0 || look.Gender == 1);
    // With both limits given as 1, index 0 is the one value expected to survive Sanitize.
    EXPECT_TRUE(look.HrID == 0);

    CharInfo& info = Character();
    info.SetSpells(text);
    // Spells and their levels are parallel lists matched by index, so a rejected piece has to be
    // dropped from both or from neither.
    EXPECT_EQ(info.CharacterSpells.size(), info.CharacterSpellsLevels.size());
    info.SetAttunedSpells(text);
    // The attuned list keeps six slots whatever the text holds, which lets other code index a slot
    // without checking the size.
    EXPECT_EQ(info.AttunedSpells.size(), 6u);
    info.SetActiveQuests(text);
    EXPECT_EQ(info.activeQuests.size(), info.questProgress.size());
    // Quest ids, task progress and counters are three lists read by the same index and must stay
    // equally long.
    EXPECT_EQ(info.activeQuests.size(), info.questsCounter.size());
    info.SetCompletedQuests(text);

    Op::SetBindConsumePanel(std::string(text));
    Op::SetKnowBosses(text);
    Op::SetKnowCp(text);
    Op::SetBoxes(text);
    Op::GetBoxUsed(text);
    // The line is bound first so that the two getters below run on whatever this text left.
    Op::BindCraftLine(text);
    Op::GetCraftLine();
    Op::GetCraftColors();
  }
}

TEST_F(HostileTextTest, ALoadOfAHostileRecordCompletesAndKeepsTheRest) {
  auto& stored = Stored();
  stored.Equiped[0].value = "not an item";
  stored.Equiped[3].value = "5_0_1_aaaaaaaa";
  stored.CharacterWrapperData = "x_y_z";
  stored.gsps = ",,,";
  stored.atnsps = "1";
  stored.aqdat = "_a:b_";
  stored.consumeBind = "x,y";
  stored.CraftLine = "9_9,9_9";
  stored.chGold = "lots";
  stored.Level = "-5";
  stored.CWSlot = "44";
  stored.Inventory = {KeyValSlot("k", "also not an item"), KeyValSlot("aaaaaaaa", "5_0_2_aaaaaaaa")};
  bool loaded = false;
  Op::UploadFull(engine::Action<>([&] { loaded = true; }));
  // The load is spread over frames; the limit of 60 turns a chain that stalls on bad text into a
  // failed test instead of a hang.
  for (int frame = 0; frame < 60 && !loaded; ++frame) RunFrames(1);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(Character().Equiped[0]);
  EXPECT_TRUE(Character().Equiped[3]);
  EXPECT_EQ(Character().Inventory.size(), 1u);
  // Values that cannot be used fall back: slot 44 becomes 10, unreadable gold becomes 0 and level
  // -5 becomes 1.
  EXPECT_EQ(Character().CWSlot, 10);
  EXPECT_EQ(Character().GetGold, 0u);
  EXPECT_EQ(Op::MainLvL(), 1);
  EXPECT_TRUE(Op::craftrows.empty());
  EXPECT_EQ(Character().AttunedSpells.size(), 6u);
  // Two entries remain stored though one was read, so loading must not write the shorter live list
  // back.
  EXPECT_EQ(Stored().Inventory.size(), 2u) << "an unreadable entry stays in storage";
}

}  // namespace
