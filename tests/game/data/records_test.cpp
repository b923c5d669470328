/*
 * Checks the records that keep a character, an account and the settings between sessions, in their
 * packed texts and in JSON. CharInfo and CharacterWrapperData turn lists into short texts with
 * their own separators and read them back, leaving out or replacing what cannot be read. The slot,
 * account and settings records go through the JSON reader and writer, where member names, member
 * order and the difference between null and an empty text are part of the stored form. A change
 * that breaks an exact text here also changes what existing saves look like.
 */
#include <gtest/gtest.h>

#include "engine/assets/json.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/records/base64.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/data/records/player_data.hpp"

namespace {

TEST(CharInfoTexts, SpellsReadAndWriteTheirLevels) {
  CharInfo info;
  // A spell without a level gets level 0, and writing spells it out, so "3,17:2" comes back as
  // "3:0,17:2". The two lists pair up by position.
  info.SetSpells("3,17:2");
  EXPECT_EQ(info.CharacterSpells, (std::vector<int>{3, 17}));
  EXPECT_EQ(info.CharacterSpellsLevels, (std::vector<int>{0, 2}));
  EXPECT_EQ(info.GetSpellsText(), "3:0,17:2");
  info.SetSpells("");
  EXPECT_EQ(info.CharacterSpells.size(), 2u) << "an empty text keeps the spells";
  // A text with content replaces the old list instead of adding to it: 3 and 17 are gone
  // afterwards.
  info.SetSpells("4:1,bad,9");
  EXPECT_EQ(info.CharacterSpells, (std::vector<int>{4, 9})) << "a piece that is no spell is left out";
}

TEST(CharInfoTexts, AttunementAlwaysHasSixSlots) {
  CharInfo info;
  EXPECT_EQ(info.GetAttunedText(), "-1,-1,-1,-1,-1,-1");
  info.SetAttunedSpells("5,-1,-1,12,-1,-1");
  EXPECT_EQ(info.AttunedSpells, (std::vector<int>{5, -1, -1, 12, -1, -1}));
  // Slots the text does not reach are set to -1, so the 12 from the call before must not survive.
  // Entries past the sixth are cut off.
  info.SetAttunedSpells("7");
  EXPECT_EQ(info.AttunedSpells, (std::vector<int>{7, -1, -1, -1, -1, -1}));
  info.SetAttunedSpells("1,2,3,4,5,6,7,8");
  EXPECT_EQ(info.AttunedSpells.size(), 6u);
}

TEST(CharInfoTexts, QuestListsRoundTrip) {
  CharInfo info;
  EXPECT_EQ(info.GetActiveQuests(), "_");
  EXPECT_EQ(info.GetCompletedQuests(), "_");
  // The arguments are quest, progress and counter. A counter of 0 is left out of the text, so
  // quest 12 is written as 12:3 while quest 15 needs 15:0:2.
  info.ProgressQuest(12, 3, 0);
  info.ProgressQuest(15, 0, 2);
  EXPECT_EQ(info.GetActiveQuests(), "_12:3_15:0:2_");
  info.ProgressQuest(12, 4, 1);
  EXPECT_EQ(info.GetActiveQuests(), "_12:4:1_15:0:2_") << "an active quest is updated in place";
  CharInfo back;
  back.SetActiveQuests("_12:3_15:0:2_");
  // The three lists run side by side, one place per quest, and the counter left out for quest 12
  // reads as 0.
  EXPECT_EQ(back.activeQuests, (std::vector<int>{12, 15}));
  EXPECT_EQ(back.questProgress, (std::vector<int>{3, 0}));
  EXPECT_EQ(back.questsCounter, (std::vector<int>{0, 2}));
  // A lone "_" means no quests and empties the lists, unlike the empty text for spells, which
  // changes nothing.
  back.SetActiveQuests("_");
  EXPECT_TRUE(back.activeQuests.empty());
  // Of these pieces, one has no numeric id, one has no progress and one has a progress that is no
  // number. Quest 6 is named twice and gives a single entry.
  back.SetActiveQuests("_x:1_4_5:a_6:1:zz_6:2_");
  EXPECT_EQ(back.activeQuests, (std::vector<int>{6})) << "bad pieces and a repeated quest are left out";
  back.SetCompletedQuests("_3_7_x_");
  EXPECT_EQ(back.CompletedQuests, (std::vector<int>{3, 7}));
  EXPECT_EQ(back.GetCompletedQuests(), "_3_7_");
  // Removing a quest that is not active is allowed. Removing quest 6 has to shorten all three
  // lists, or the places of the others would no longer match.
  back.RemoveQuest(99);
  back.RemoveQuest(6);
  EXPECT_TRUE(back.activeQuests.empty() && back.questProgress.empty() && back.questsCounter.empty());
}

TEST(CharInfoMoney, PaysLearnsAndSwaps) {
  CharInfo info;
  info.SetGold(100);
  EXPECT_EQ(info.CanPay(30).rt, ResultTrade::success);
  info.Pay(30);
  EXPECT_EQ(info.GetGold, 70u);
  info.CurrentSP = 5;
  EXPECT_TRUE(info.CanLearn(5));
  EXPECT_FALSE(info.CanLearn(6));
  // A negative cost can be learnt even with no points left.
  info.CurrentSP = 0;
  EXPECT_TRUE(info.CanLearn(-1));
  info.Equiped[10] = std::make_shared<ItemContainer>(std::string("aaaaaaaa"));
  // A swap needs a weapon in a slot other than the current one. With slot 10 filled, current slot
  // 11 allows it and current slot 10 does not, until slot 12 is filled too.
  info.CWSlot = 11;
  EXPECT_TRUE(info.HasWeaponsForSwap());
  info.CWSlot = 10;
  EXPECT_FALSE(info.HasWeaponsForSwap());
  info.Equiped[12] = std::make_shared<ItemContainer>(std::string("bbbbbbbb"));
  EXPECT_TRUE(info.HasWeaponsForSwap());
}

TEST(AppearanceText, IsWrittenExactlyAndReadBack) {
  CharacterWrapperData look;
  // The order is gender, skin, hair, the two specials and six colours, each followed by an
  // underscore. Blend shapes come last, each ended by a question mark.
  EXPECT_EQ(look.SerializeData(), "0_0.65_0_-1_-1_0#0#0#0_0#0#1#1_0#0#0#1_1#1#1#1_0#0#0#0_0#0#0#0_");
  look.HrID = 3;
  look.HrColor = {0, 0, 0, 1};
  // Weights are written without their fraction, cut towards zero: 12.7 becomes 12 and -3.9 becomes
  // -3. A look read back therefore has whole weights, and writing it again gives the same text.
  look.BlendShapes = {12.7f, 0, 100, -3.9f};
  const std::string text = "0_0.65_3_-1_-1_0#0#0#1_0#0#1#1_0#0#0#1_1#1#1#1_0#0#0#0_0#0#0#0_12?0?100?-3?";
  EXPECT_EQ(look.SerializeData(), text);
  CharacterWrapperData back(text);
  EXPECT_EQ(back.HrID, 3);
  EXPECT_EQ(back.HrColor, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(back.BlendShapes, (std::vector<float>{12, 0, 100, -3}));
  EXPECT_EQ(back.SerializeData(), text);
  CharacterWrapperData empty(look.SerializeData().substr(0, 0));
  EXPECT_EQ(empty.SerializeData(), CharacterWrapperData().SerializeData());
}

TEST(AppearanceText, AMalformedTextFromAnotherPlayerGivesTheDefaultLook) {
  // A field that cannot be read takes its own default, while its neighbours are still used. An
  // unreadable weight becomes 0 and keeps its place, so "1?z?" gives two weights.
  CharacterWrapperData look("7_abc_999_-50_4_red_0#0#1#1_x_1#1#1_0#0#0#0_0#0#0#0_1?z?");
  EXPECT_EQ(look.SkinColor, 0.65f);
  EXPECT_EQ(look.HrColor, engine::Color(0, 0, 0, 0));
  EXPECT_EQ(look.EyeShadowColor, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(look.BlendShapes, (std::vector<float>{1, 0}));
  // The first number limits hair and the second the specials: with 5 specials, id 4 is the last
  // one allowed and stays. Hair 999 falls back to 0, special -50 to -1 for none, and gender 7 to
  // 0.
  look.Sanitize(4, 5);
  EXPECT_EQ(look.Gender, 0);
  EXPECT_EQ(look.HrID, 0);
  EXPECT_EQ(look.FirstSpecial_ID, -1);
  EXPECT_EQ(look.SecondSpecial_ID, 4);
}

TEST(AppearanceText, ACopyTakesTheLookButNotThePreviewSprite) {
  CharacterWrapperData preset;
  preset.Name = "Ranger";
  preset.Gender = 1;
  preset.spritePreview = "ranger";
  preset.BlendShapes = {1, 2};
  CharacterWrapperData copy(preset);
  EXPECT_EQ(copy.Name, "Ranger");
  EXPECT_EQ(copy.Gender, 1);
  EXPECT_EQ(copy.spritePreview, "_");
  // The copy owns its weights, so writing to it leaves the preset alone.
  copy.BlendShapes[0] = 9;
  EXPECT_EQ(preset.BlendShapes[0], 1);
}

TEST(StoredRecords, ANewCharacterRecordHasTheReservedPairAndNineteenSlots) {
  CharacterSlot empty;
  ASSERT_EQ(empty.Inventory.size(), 1u);
  EXPECT_EQ(empty.Inventory[0].key, "_ReservedSlot");
  EXPECT_EQ(empty.Inventory[0].value, "_ReservedSlot");
  ASSERT_EQ(empty.slotsEq.size(), 19u);
  EXPECT_EQ(empty.slotsEq[18], "18");
  EXPECT_EQ(empty.pos, "-0_41?1_29?-11_62");

  std::vector<std::string> equipment(19, "-1");
  // Three items give three entries, so the reserved pair is not added on top of them. An entry's
  // key is the item's unique id and its value the whole item text.
  CharacterSlot created("guid", "Aldric", "look", equipment, {"5_0_1_aaaaaaaa", "6_0_3_bbbbbbbb", "7_0_1_cccccccc"},
                        {5, 5, 5, 5, 5, 4, 3, 3}, 1, {});
  ASSERT_EQ(created.Inventory.size(), 3u);
  EXPECT_EQ(created.Inventory[1].key, "bbbbbbbb");
  EXPECT_EQ(created.Inventory[1].value, "6_0_3_bbbbbbbb");
  EXPECT_EQ(created.atnsps, "-1,-1,-1,-1,-1,-1");
  EXPECT_EQ(created.gsps, "");
  EXPECT_EQ(created.Level, "1");
  EXPECT_EQ(created.Equiped[7].key, "7");
  EXPECT_EQ(created.Characteristics, (std::vector<int>{5, 5, 5, 5, 5, 4, 3, 3}));

  // Starting spells fill the attuned slots from the front, with -1 for the rest, and are also
  // listed as known without padding.
  CharacterSlot spells("guid", "A", "", equipment, {}, {}, 1, {3, 17});
  EXPECT_EQ(spells.atnsps, "3,17,-1,-1,-1,-1");
  EXPECT_EQ(spells.gsps, "3,17");
  CharacterSlot six("guid", "A", "", equipment, {}, {}, 1, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(six.atnsps, "1,2,3,4,5,6");
}

TEST(StoredRecords, OldRecordsGainTheTwoNewSlots) {
  CharacterSlot old;
  old.version = 1;
  old.Equiped.clear();
  // Seventeen entries stand for the older layout. The change has to add keys 17 and 18 with "-1"
  // and leave the filled slot 3 as it is.
  for (int i = 0; i < 17; ++i) old.Equiped.emplace_back(std::to_string(i), i == 3 ? "5_0_1_aaaaaaaa" : "-1");
  old.HandleVersionChange(3);
  ASSERT_EQ(old.Equiped.size(), 19u);
  EXPECT_EQ(old.Equiped[3].value, "5_0_1_aaaaaaaa");
  EXPECT_EQ(old.Equiped[17].key, "17");
  EXPECT_EQ(old.Equiped[18].value, "-1");
  EXPECT_EQ(old.version, 3);
  // The record now has version 3, so a second call must not run the step again. The "x" would be
  // overwritten if it did.
  old.Equiped[18].value = "x";
  old.HandleVersionChange(3);
  EXPECT_EQ(old.Equiped[18].value, "x");
}

TEST(StoredRecords, JsonMembersAreTheFieldNames) {
  AccountData account;
  std::vector<std::string> equipment(19, "-1");
  account.CharacterSlots.emplace_back("guid", "Aldric", "look", equipment, std::vector<std::string>{},
                                      std::vector<int>{}, 1, std::vector<int>{36});
  std::string text = engine::json::Write(account);
  // Number-like values are stored in two forms, quoted for gold and energy but plain for hp and
  // dead, and the writer has to keep them apart.
  for (const char* member : {"\"AccountSlots\"", "\"CharacterSlots\"", "\"chGold\":\"0\"", "\"dead\":-1", "\"hp\":100",
                             "\"energy\":\"10000\"", "\"CraftLine\":\"-1\"", "\"gsps\":\"36\""}) {
    EXPECT_NE(text.find(member), std::string::npos) << member;
  }
  AccountData back;
  engine::json::Report report;
  ASSERT_TRUE(engine::json::Read(back, text, "account", report)) << report.Text();
  ASSERT_EQ(back.CharacterSlots.size(), 1u);
  EXPECT_EQ(back.CharacterSlots[0].CharacterName, "Aldric");
  EXPECT_EQ(back.AccountSlots[0].key, "_ReservedSlot");

  CharacterSlot numbers;
  // The reader converts both ways: the number 12 becomes text for chGold, and the text "40"
  // becomes a number for hp.
  ASSERT_TRUE(engine::json::Read(numbers, R"({"chGold": 12, "hp": "40", "Level": null, "pos": ""})", "slot", report));
  EXPECT_EQ(numbers.chGold, "12");
  EXPECT_EQ(numbers.hp, 40);
  EXPECT_EQ(numbers.Level, std::nullopt) << "null reads as no value";
  EXPECT_EQ(TextOf(numbers.Level), "");
}

TEST(StoredRecords, TextsWithoutAValueAreStoredAsNull) {
  AccountData account;
  EXPECT_EQ(engine::json::Write(account),
            R"({"LockedOn":"","MainGUID":null,"AccountSlots":[{"key":"_ReservedSlot","value":"_ReservedSlot"}],)"
            R"("CharacterSlots":[],"CurrentCharacter":null})");
  CharacterSlot empty;
  std::string text = engine::json::Write(empty);
  // The long pieces hold several members in a row, so they pin the order of the fields as well as
  // the values.
  for (const char* member : {R"("key":null,"atnsps":null,"Characteristics":[0,0,0,0,0,0,0,0],"CharacterName":null,)"
                             R"("CharacterWrapperData":null,"chGold":"0","CWSlot":"10",)",
                             R"("gsps":null,"Exp":"0")",
                             R"("Level":null,"ttc":"c","dead":-1,"scene":0,)"
                             R"("pos":"-0_41?1_29?-11_62","hp":100,"mp":100,)"})
    EXPECT_NE(text.find(member), std::string::npos) << member << "\n" << text;
  // A record built with an empty spell list stores an empty text, while a default record stores
  // null.
  CharacterSlot created("guid", "Aldric", "look", std::vector<std::string>(19, "-1"), {}, {}, 1, {});
  EXPECT_NE(engine::json::Write(created).find(R"("gsps":"")"), std::string::npos) << "no spells is an empty text";

  PlayerData config;
  EXPECT_NE(engine::json::Write(config).find(R"("BindPosesButtons":null,)"), std::string::npos);
  // Asking for button 2 creates the whole list of ten but fills only that entry; the rest stay
  // null in the JSON. The result is a reference, so the position set here reaches the stored
  // record.
  config.GetBindPosesButtons(2).pps = engine::Vec3(5, 6, 0);
  EXPECT_NE(
      engine::json::Write(config).find(
          R"("BindPosesButtons":[null,null,{"pps":{"x":5.0,"y":6.0,"z":0.0},"indx":2},null,null,null,null,null,null,null])"),
      std::string::npos)
      << engine::json::Write(config);
}

TEST(StoredRecords, AnAccountWrittenWithAnObjectForTheUnreadCharacterStillReads) {
  AccountData account;
  engine::json::Report report;
  // A default account writes null for CurrentCharacter, but stored text may hold an object there.
  // Reading has to accept it without losing the slots before it.
  ASSERT_TRUE(engine::json::Read(account,
                                 R"({"LockedOn":"","MainGUID":"","AccountSlots":[{"key":"g","value":"Aldric"}],)"
                                 R"("CharacterSlots":[{"key":"g","CharacterName":"Aldric","Level":"4"}],)"
                                 R"("CurrentCharacter":{"key":"","chGold":"0","Level":""}})",
                                 "account", report))
      << report.Text();
  ASSERT_EQ(account.CharacterSlots.size(), 1u);
  EXPECT_EQ(account.CharacterSlots[0].Level, "4");
  EXPECT_EQ(account.MainGUID, "");
  EXPECT_TRUE(account.CurrentCharacter.has_value());
}

TEST(StoredRecords, BindButtonsAreMadeWhenMissingOrShort) {
  PlayerData config;
  EXPECT_EQ(config.GetBindPosesButtons(4).indx, 4);
  ASSERT_TRUE(config.BindPosesButtons);
  EXPECT_EQ(config.BindPosesButtons->size(), 10u);
  PlayerData saved;
  engine::json::Report report;
  // The saved list has one button and one null. Button 0 keeps its position, entry 1 is made in
  // place, and index 9 lies past the end, so the list must grow first.
  ASSERT_TRUE(engine::json::Read(saved, R"({"BindPosesButtons": [{"pps": {"x": 1, "y": 2, "z": 3}, "indx": 0}, null]})",
                                 "settings", report))
      << report.Text();
  EXPECT_EQ(saved.GetBindPosesButtons(0).pps, engine::Vec3(1, 2, 3));
  EXPECT_EQ(saved.GetBindPosesButtons(1).indx, 1);
  EXPECT_EQ(saved.GetBindPosesButtons(9).indx, 9);
}

TEST(StoredRecords, Base64IsPaddedAndReversible) {
  EXPECT_EQ(Base64::Encode("abc"), "YWJj");
  EXPECT_EQ(Base64::Decode("YWJj").value_or(""), "abc");
  // Two bytes fill only three of the four characters, hence the "=" at the end.
  EXPECT_EQ(Base64::Encode("ab"), "YWI=");
  // "@" is outside the alphabet, and the answer is no value, not an empty text.
  EXPECT_FALSE(Base64::Decode("@@@"));
}

}  // namespace
