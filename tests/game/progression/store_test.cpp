/*
 * Checks how the account record is kept: loaded from one Base64 text in the settings, changed in
 * memory, and stored back under the same key. The tests reach it at two levels, PlayerEntity
 * working on the record directly and PlayerSaveHandler in front of it, where some answers arrive
 * only after a frame. PlayerEntity::AccData is the shared state: a load reads the setting only
 * while it is null, so tests clear it to stand for a new process. Expected values are then
 * compared with the record, or with the setting decoded again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/json.hpp"
#include "game/app/sh.hpp"
#include "game/data/records/base64.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/progression/player_save_handler.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

class StoreTest : public GameTest {
 protected:
  // Asks for the main character on each call, so it gives a usable key only once
  // MakeCurrentCharacter has run in the test.
  std::string Guid() { return PlayerEntity::MainCharacterGUID(); }
};

TEST_F(StoreTest, AFreshInstallHasNoCharacterAndShowsTheHint) {
  EXPECT_TRUE(PlayerEntity::FirstPlayer);
  EXPECT_TRUE(PlayerEntity::CanShowDtap());
  // Starts at -1 because 0 is the expected answer; a callback that never ran would otherwise pass
  // unnoticed.
  std::int64_t count = -1;
  PlayerEntity::CheckCountOfCharacters(engine::Action<std::int64_t>([&](std::int64_t n) { count = n; }));
  EXPECT_EQ(count, 0);
  PlayerEntity::UploadCharList();
  EXPECT_EQ(PlayerEntityOperator::GetCharCount(), 0);
  PlayerEntity::DoNotShowDtap();
  EXPECT_FALSE(PlayerEntity::CanShowDtap());
  // Clearing the stored number brings the hint back, which shows that the answer follows the
  // setting "sdt" and not a flag kept from the call before.
  engine::Settings::SetInt("sdt", 0);
  EXPECT_TRUE(PlayerEntity::CanShowDtap());
  // The flag in memory and the setting have to change together, since only the setting outlives
  // the process.
  PlayerEntity::NoFirstPlayer();
  EXPECT_FALSE(PlayerEntity::FirstPlayer);
  EXPECT_EQ(engine::Settings::GetString("pass_f"), "passed");
}

TEST_F(StoreTest, EmptyFieldsReadAsTheirDefaultsAndACraftLineIsRepaired) {
  MakeCurrentCharacter();
  // An empty text is a legal state of these fields and must not fail as a number. The variables
  // below start at values other than the expected defaults, so each check also proves that its
  // callback ran.
  Stored().energy = "";
  Stored().pvp = "";
  Stored().Sp = "";
  Stored().CraftLine = "";
  int energy = 0, pvp = -1;
  std::uint32_t sp = 9;
  std::string line;
  PlayerEntity::GetEnergy(Guid(), engine::Action<int>([&](int v) { energy = v; }));
  PlayerEntity::GetPVP(Guid(), engine::Action<int>([&](int v) { pvp = v; }));
  PlayerEntity::GetSP(Guid(), engine::Action<std::uint32_t>([&](std::uint32_t v) { sp = v; }));
  PlayerEntity::GetCraftLine(Guid(), engine::Action<std::string>([&](std::string v) { line = v; }));
  EXPECT_EQ(energy, 10000);
  EXPECT_EQ(pvp, 0);
  EXPECT_EQ(sp, 0u);
  EXPECT_EQ(line, "-1");
  // Reading has a side effect here: the empty line is replaced by "-1" in the record itself, not
  // just in the answer.
  EXPECT_EQ(Stored().CraftLine, "-1");
}

TEST_F(StoreTest, GoldExperienceAndSpellPointsAboveTwoToThe31stStillLoad) {
  MakeCurrentCharacter();
  // Both amounts lie above 2147483647, the largest signed 32-bit number, and below 4294967295, the
  // largest unsigned one. Parsing them as int anywhere on the way would lose them.
  PlayerEntity::SetGold(Guid(), "4000000000");
  PlayerEntity::SetExp(Guid(), "3000000000");
  std::uint32_t gold = 0, exp = 0;
  int points = -1;
  PlayerEntity::GetGold(Guid(), engine::Action<std::uint32_t>([&](std::uint32_t v) { gold = v; }));
  PlayerEntity::GetExpFp(Guid(), engine::Action<std::uint32_t, int>([&](std::uint32_t e, int p) {
                           exp = e;
                           points = p;
                         }));
  EXPECT_EQ(gold, 4000000000u);
  EXPECT_EQ(exp, 3000000000u);
  EXPECT_EQ(points, 0);
}

TEST_F(StoreTest, TheInventoryOfARecordHidesOnlyTheReservedPair) {
  MakeCurrentCharacter();
  // The placeholder makes the first check meaningful: the vector is empty afterwards only if the
  // callback replaced it.
  std::vector<std::string> values{"none"};
  auto read = engine::Action<std::vector<std::string>>([&](std::vector<std::string> v) { values = v; });
  // The pair is recognised by its reserved name and left out of the answer, so a record holding
  // nothing else reads as an empty inventory.
  Stored().Inventory = {KeyValSlot("_ReservedSlot", "_ReservedSlot")};
  PlayerEntity::GetCharacterInventory(Guid(), read);
  EXPECT_TRUE(values.empty());
  Stored().Inventory.clear();
  PlayerEntity::UploadInventoryItem(Guid(), "aaaaaaaa", "5_0_1_aaaaaaaa");
  PlayerEntity::UploadInventoryItem(Guid(), "bbbbbbbb", "6_0_1_bbbbbbbb");
  // The key is already present, so the value is replaced where it stands: "5_0_1" becomes "5_0_4"
  // and stays ahead of the item uploaded after it. Appending instead would change the order the
  // player sees.
  PlayerEntity::UploadInventoryItem(Guid(), "aaaaaaaa", "5_0_4_aaaaaaaa");
  PlayerEntity::GetCharacterInventory(Guid(), read);
  EXPECT_EQ(values, (std::vector<std::string>{"5_0_4_aaaaaaaa", "6_0_1_bbbbbbbb"})) << "an update stays in place";
  // No item has this key; the removal must leave the list as it is and not fail or take a
  // neighbour.
  PlayerEntity::RemoveFromInventorItem(Guid(), "zzzzzzzz");
  PlayerEntity::RemoveFromInventorItem(Guid(), "aaaaaaaa");
  PlayerEntity::GetCharacterInventory(Guid(), read);
  EXPECT_EQ(values, (std::vector<std::string>{"6_0_1_bbbbbbbb"}));
}

TEST_F(StoreTest, TheLookOfACharacterResetsItsSlotNamesAndDeletingLeavesTheReservedPair) {
  MakeCurrentCharacter();
  // Two entries where 19 are expected. Asking for the character's look rebuilds the list in the
  // stored record, with the last entry named after its index, 18.
  Stored().slotsEq = {"3", "x"};
  std::vector<std::string> names;
  PlayerEntity::GetCharacterData(
      Guid(), engine::Action<std::string, std::vector<std::string>, std::vector<std::string>>(
                  [&](std::string, std::vector<std::string>, std::vector<std::string> n) { names = n; }));
  ASSERT_EQ(names.size(), 19u);
  EXPECT_EQ(Stored().slotsEq[18], "18");
  PlayerEntity::DeleteCharacter(Guid());
  EXPECT_TRUE(PlayerEntity::AccData->CharacterSlots.empty());
  // The deletion takes the character's own pair out of the account list, while the reserved pair
  // stays as the single entry.
  ASSERT_EQ(PlayerEntity::AccData->AccountSlots.size(), 1u);
  EXPECT_EQ(PlayerEntity::AccData->AccountSlots[0].key, "_ReservedSlot");
}

TEST_F(StoreTest, TheAccountIsReadOncePerProcessAndOldRecordsAreUpgradedForTheRoster) {
  MakeCurrentCharacter();
  // Imitates an older record: a low version number and 17 pieces of equipment, two short of the 19
  // used now.
  Stored().version = 1;
  Stored().Equiped.resize(17);
  PlayerEntity::SavePlayerLocalData();
  std::string saved = engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD);
  // Without this the load would keep the record already in memory and read nothing from the
  // setting.
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  // This text is no account, so a second read would lose the character; the character still being
  // there shows that the setting was left alone.
  engine::Settings::SetString(SH::ApplicationString::PrefsKeyPD, "changed");
  PlayerEntity::LoadPlayerLocalData();
  ASSERT_EQ(PlayerEntity::AccData->CharacterSlots.size(), 1u) << "the second load does not read again";
  // By the time the roster is built the equipment has grown from 17 to 19 entries, so code that
  // indexes the later slots can rely on them.
  PlayerEntity::UploadCharList();
  EXPECT_EQ(PlayerEntity::AccData->CharacterSlots[0].Equiped.size(), 19u);
  ASSERT_EQ(PlayerEntityOperator::GetCharCount(), 1);
  EXPECT_EQ(PlayerEntityOperator::GetNameOfCharacter(0), "Aldric");
  EXPECT_FALSE(saved.empty());
}

TEST_F(StoreTest, AnAccountSavedWithAnObjectForTheUnreadCharacterLoadsAndIsSavedWithNull) {
  // CurrentCharacter arrives as an object here, although a save writes null for it. The load must
  // accept that form without giving up the rest of the account, and the next save brings it back
  // to null.
  engine::Settings::SetString(
      SH::ApplicationString::PrefsKeyPD,
      Base64::Encode(R"({"LockedOn":"","MainGUID":"","AccountSlots":[{"key":"g","value":"Aldric"}],)"
                     R"("CharacterSlots":[{"key":"g","CharacterName":"Aldric","Level":"4","chGold":"70"}],)"
                     R"("CurrentCharacter":{"key":"","CharacterName":"","chGold":"0","Level":""}})"));
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  ASSERT_EQ(PlayerEntity::AccData->CharacterSlots.size(), 1u);
  EXPECT_EQ(PlayerEntity::AccData->CharacterSlots[0].chGold, "70");
  PlayerEntity::SavePlayerLocalData();
  auto text = Base64::Decode(engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(R"("CurrentCharacter":null)"), std::string::npos) << *text;
  // The input has no "atnsps" for this character. Absent and empty are kept apart: the field is
  // written as null, not as an empty text.
  EXPECT_NE(text->find(R"("key":"g","atnsps":null)"), std::string::npos) << "a text never stored stays null";
}

TEST_F(StoreTest, ASaveHoldsTheRecordAsItWasAndOneWriteStoresOnceAtItsEnd) {
  MakeCurrentCharacter();
  // Decodes the setting into a fresh account, so it shows what was stored and never what the
  // record in memory holds at that moment.
  auto stored = [] {
    AccountData account;
    engine::json::Report report;
    auto text = Base64::Decode(engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD));
    EXPECT_TRUE(text && engine::json::Read(account, *text, "account", report)) << report.Text();
    return account.CharacterSlots.empty() ? CharacterSlot() : account.CharacterSlots[0];
  };
  PlayerSaveHandler::SetGold(Guid(), 10);
  // Changes the record directly, without a save. The store must hold a snapshot taken at the save;
  // serialising later from the live record would let 99 slip in.
  Stored().chGold = "99";
  EXPECT_EQ(stored().chGold, "10") << "a change made after the save is not in it";
  {
    // While such an object lives, saves are held back, and scopes may nest. The end of the inner
    // one stores nothing; the end of the outermost stores gold and experience together, so rewards
    // never reach the settings half done.
    PlayerSaveHandler::OneWrite rewards;
    PlayerSaveHandler::SetGold(Guid(), 20);
    {
      PlayerSaveHandler::OneWrite inner;
      PlayerSaveHandler::SetExp(Guid(), 5);
    }
    EXPECT_EQ(stored().chGold, "10") << "nothing is stored before the outermost ends";
  }
  EXPECT_EQ(stored().chGold, "20");
  EXPECT_EQ(stored().Exp, "5");
  EXPECT_TRUE(engine::Settings::Flush());
}

TEST_F(StoreTest, EachStoreHoldsTheWholeRecordWhateverChangedSinceTheLast) {
  MakeCurrentCharacter();
  const std::string other = "c0ffee00-0000-4000-8000-000000000002";
  PlayerEntity::CreateCharacter(other, "Brenna", "", std::vector<std::string>(19, "-1"),
                                {"1_0_0_first-item-uid_5", "2_0_0_second-item-uid_1"}, {5, 5, 5, 5, 5, 4, 3, 3}, 3,
                                {36});
  // Finds the character anew at each call, because creating and deleting characters can move the
  // elements of the slot vector and leave a kept reference dangling.
  auto second = [&]() -> CharacterSlot& { return *PlayerEntity::FindEquilCharSlot(other); };
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"nothing yet", [] {}},
      {"nothing since", [] {}},
      {"the hero's gold", [&] { Stored().chGold = "55"; }},
      {"an item of the other character", [&] { second().Inventory[1].value = "2_0_0_second-item-uid_7"; }},
      {"an item added to the hero",
       [&] { Stored().Inventory.emplace_back("third-item-uid", "3_0_0_third-item-uid_1"); }},
      {"the hero's equipment", [&] { Stored().Equiped[3].value = "4_0_0_worn-item-uid_1"; }},
      {"the other's position and an item at once",
       [&] {
         second().pos = "1_00?2_00?3_00";
         second().Inventory.pop_back();
       }},
      {"the main GUID", [] { PlayerEntity::AccData->MainGUID = "c0ffee00-0000-4000-8000-000000000001"; }},
      {"the other deleted", [&] { PlayerEntity::DeleteCharacter(other); }},
      {"a character made in its place",
       [&] {
         PlayerEntity::CreateCharacter(other, "Cadoc", "", std::vector<std::string>(19, "-1"), {},
                                       {1, 1, 1, 1, 1, 1, 1, 1}, 1, {36});
       }},
  };
  for (auto& change : changes) {
    change.make();
    // Written from scratch before the save, this is the reference for both checks: the stored text
    // must equal it, and so must the record afterwards, which shows that saving did not alter it.
    std::string expected = engine::json::Write(*PlayerEntity::AccData);
    PlayerEntity::SavePlayerLocalData();
    auto text = Base64::Decode(engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD));
    ASSERT_TRUE(text) << change.what;
    EXPECT_EQ(*text, expected) << change.what;
    EXPECT_EQ(engine::json::Write(*PlayerEntity::AccData), expected) << change.what << ": the record itself is kept";
  }
  EXPECT_TRUE(engine::Settings::Flush());
}

TEST_F(StoreTest, AnUnreadableAccountIsKeptAsideAndNotOverwritten) {
  struct Case {
    const char* stored;
    bool keepsWhatReads;
  } cases[] = {{"not base64 @@", false}, {"", false}};
  // The "hp" is a word where a number belongs and "Extra" is a field the record does not know.
  // Such an account counts as damaged, yet its character still loads with the key.
  std::string broken = Base64::Encode("{\"CharacterSlots\": [{\"key\": \"k\", \"hp\": \"lots\"}], \"Extra\": 1}");
  // The sum over the three damaged loads below: the two cases of the loop and the partly readable
  // account.
  expectedErrors = 3;
  for (auto& c : cases) {
    // Clears the copy set aside by the case before, so each check sees only its own.
    engine::Settings::DeleteAll();
    engine::Settings::SetString(SH::ApplicationString::PrefsKeyPD, c.stored);
    PlayerEntity::AccData = nullptr;
    PlayerEntity::LoadPlayerLocalData();
    EXPECT_TRUE(PlayerEntity::AccData->CharacterSlots.empty());
    EXPECT_EQ(engine::Settings::GetString("PlayerDataTarnmain.unreadable"), c.stored);
  }
  engine::Settings::DeleteAll();
  engine::Settings::SetString(SH::ApplicationString::PrefsKeyPD, broken);
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  ASSERT_EQ(PlayerEntity::AccData->CharacterSlots.size(), 1u) << "what reads is kept";
  EXPECT_EQ(PlayerEntity::AccData->CharacterSlots[0].key, "k");
  // The save replaces the account with what could be read, so the copy under the other key is then
  // the only place that still has the damaged text in full.
  PlayerEntity::SavePlayerLocalData();
  EXPECT_EQ(engine::Settings::GetString("PlayerDataTarnmain.unreadable"), broken) << "the save leaves the copy";
}

TEST_F(StoreTest, TheSettingsRecordRoundTrips) {
  PlayerEntity::LocalConfig->CountMaxFps = 30;
  // Two different values, so that asking for index 1 also shows that the order of the list is
  // kept.
  PlayerEntity::LocalConfig->QuestNotifyBlock = {false, true};
  PlayerEntity::SavePlayerLocalConfigs();
  PlayerEntity::LoadPlayerLocalConfigs();
  EXPECT_EQ(PlayerEntity::LocalConfig->CountMaxFps, 30);
  EXPECT_TRUE(PlayerEntity::LocalConfig->NotifyBlocked(1));
  EXPECT_EQ(PlayerEntity::LocalConfig->RememberLatestIntering, 2);
}

// Adds nothing to StoreTest; it only groups the tests that go through the facade under a name of
// their own.
class FacadeTest : public StoreTest {};

TEST_F(FacadeTest, OfflineFiveReadsAnswerAtOnceAndTheOthersAfterTheFrame) {
  MakeCurrentCharacter();
  int health = -1;
  PlayerSaveHandler::SendHealth(Guid(), 40);
  PlayerSaveHandler::GetHealth(Guid(), engine::Action<int>([&](int v) { health = v; }));
  EXPECT_EQ(health, 40);
  int answered = 0;
  PlayerSaveHandler::GetMana(Guid(), engine::Action<int>([&](int) { ++answered; }));
  PlayerSaveHandler::GetStatusDead(Guid(), engine::Action<int>([&](int) { ++answered; }));
  PlayerSaveHandler::GetPosition(Guid(), engine::Action<int, std::string>([&](int, std::string) { ++answered; }));
  PlayerSaveHandler::GetCharacterInventory(
      Guid(), engine::Action<std::vector<std::string>>([&](std::vector<std::string>) { ++answered; }));
  EXPECT_EQ(answered, 4);
  // Starts at 1 since the stored gold is 0. The value holds until a frame has run, so callers must
  // not use the result right after the call.
  std::uint32_t gold = 1;
  PlayerSaveHandler::GetGold(Guid(), engine::Action<std::uint32_t>([&](std::uint32_t v) { gold = v; }));
  EXPECT_EQ(gold, 1u) << "not before the after-frame step";
  RunFrames(1);
  EXPECT_EQ(gold, 0u);
}

TEST_F(FacadeTest, TwoCommandsInAFrameStoreBothInOrder) {
  MakeCurrentCharacter();
  PlayerEntityOperator::SendHealth(70);
  PlayerEntityOperator::SendHealth(35);
  EXPECT_EQ(PlayerEntityOperator::CurrentHealthPercent, 35);
  EXPECT_EQ(Stored().hp, 35);
  // Drops the record in memory, so the 35 checked next can only come from the settings.
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  EXPECT_EQ(PlayerEntity::AccData->CharacterSlots[0].hp, 35) << "each command that saves writes the record";
}

TEST_F(FacadeTest, TheWeaponSlotAndThePanelWaitForTheNextSave) {
  MakeCurrentCharacter();
  // The order is essential: this call saves, and the two after it change memory only. Were it made
  // last, its save would carry slot 11 along and the reload would not give 10.
  PlayerSaveHandler::SetGold(Guid(), 5);
  PlayerSaveHandler::ChangeCWESlot(Guid(), 11);
  PlayerSaveHandler::SetBindConsumePanel(Guid(), "1,-1,-1,-1,-1,-1,-1,-1");
  EXPECT_EQ(Stored().CWSlot, "11");
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  EXPECT_EQ(PlayerEntity::AccData->CharacterSlots[0].CWSlot, "10");
  EXPECT_EQ(PlayerEntity::AccData->CharacterSlots[0].chGold, "5");
}

TEST_F(FacadeTest, PositionsUseTwoDecimalsAndAnUnderscore) {
  struct Case {
    float x, y, z;
    // The underscore stands for the decimal point and the question mark parts the axes. So -3
    // becomes "-3_00": two decimals are written even for whole numbers.
    const char* text;
  } cases[] = {{-0.41f, 1.29f, -11.62f, "-0_41?1_29?-11_62"},
               {0, 0, 0, "0_00?0_00?0_00"},
               {12.5f, -3, 100, "12_50?-3_00?100_00"}};
  for (auto& c : cases) EXPECT_EQ(PlayerSaveHandler::PositionText(c.x, c.y, c.z), c.text);
  MakeCurrentCharacter();
  PlayerSaveHandler::SendPosition(Guid(), 3, -0.41f, 1.29f, -11.62f);
  EXPECT_EQ(Stored().pos, "-0_41?1_29?-11_62");
  EXPECT_EQ(Stored().scene, 3);
}

TEST_F(FacadeTest, CreatingTwiceWithOneNameMakesTwoCharacters) {
  int created = 0;
  std::vector<std::string> equipment(19, "-1");
  for (int i = 0; i < 2; ++i) {
    PlayerSaveHandler::CreateCharacter("Twin", "", equipment, {}, {5, 5, 5, 5, 5, 4, 3, 3}, 1, {36},
                                       engine::Action<>([&] { ++created; }));
  }
  // No frame has run, so creation must have answered within the call.
  EXPECT_EQ(created, 2);
  auto& slots = PlayerEntity::AccData->CharacterSlots;
  ASSERT_EQ(slots.size(), 2u);
  // Names need not be unique; the generated GUID tells characters apart. The account list then
  // counts three pairs, one for each twin and one more.
  EXPECT_NE(slots[0].key, slots[1].key);
  EXPECT_TRUE(engine::text::IsGuid(TextOf(slots[0].key)));
  EXPECT_EQ(PlayerEntity::AccData->AccountSlots.size(), 3u);
}

TEST_F(FacadeTest, ReadsOfACharacterWithoutARecordGiveTheNewRecordsValues) {
  int health = 0, slot = 0;
  PlayerSaveHandler::GetHealth("nobody", engine::Action<int>([&](int v) { health = v; }));
  PlayerSaveHandler::GetCWESlot("nobody", engine::Action<int>([&](int v) { slot = v; }));
  // Health answers at once, but the weapon slot answers after the frame. An unknown key is no
  // error: it reads as a new record would, with 100 health and slot 10.
  RunFrames(1);
  EXPECT_EQ(health, 100);
  EXPECT_EQ(slot, 10);
}

}  // namespace
