// The database client's requests against the game's own server, run in this process on loopback.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/text.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "game/cloud/user_authorization.hpp"
#include "services/identity/login_service.hpp"
#include "tests/game/support/cloud_game_test.hpp"

namespace {

// The two helpers keep the tests on the client's callback interface: a request returns before its
// answer arrives, so both start their work and then wait with RunUntil until the callbacks have
// reported.
class CloudRequests : public CloudGameTest {
 protected:
  /// Creates a character of the current account, with two items and nineteen slots.
  std::string Create() {
    std::string guid = engine::text::NewGuid();
    std::atomic<bool> done = false;
    std::vector<std::string> equiped(19, "-1");
    equiped[10] = "100_0_1_3";
    cloud->CreateCharacter(guid, "Ann", "wrap", equiped, {"61023_0_5_7", "200_1_1_8"}, {1, 2, 3, 4, 5, 6, 7, 8}, 1,
                           {36}, [&done] { done = true; });
    EXPECT_TRUE(RunUntil([&] { return done.load(); }));
    return guid;
  }

  /// Issues every read, each answering one text into `answers` (on whichever thread it answers).
  std::map<std::string, std::string> ReadAll(const std::string& c) {
    std::map<std::string, std::string> answers;
    std::mutex answered;
    // Makes the callback that files one answer. The key is copied because the temporary string
    // passed in is gone when the answer arrives, while the map and the mutex are shared by
    // reference; the lock is needed since answers can arrive on different threads.
    auto put = [&](const std::string& key) {
      return [&, key](std::string value) {
        std::lock_guard guard(answered);
        answers[key] = value;
      };
    };
    auto number = [&](const std::string& key) {
      return FireBaseProcessor::Number([put, key](int value) { put(key)(engine::text::FromInt(value)); });
    };
    auto text = [&](const std::string& key) { return FireBaseProcessor::Text(put(key)); };
    // An empty list and a list of one empty text both join to an empty text, so the coupon answer
    // cannot tell them apart.
    auto texts = [&](const std::string& key) {
      return FireBaseProcessor::Texts(
          [put, key](std::vector<std::string> values) { put(key)(engine::text::Join(values, "|")); });
    };
    // Stays unsigned until it is text: through an int, 4294967295 would come out as -1.
    auto unsignedNumber = [&](const std::string& key) {
      return engine::Action<std::uint32_t>([put, key](std::uint32_t value) { put(key)(engine::text::FromInt(value)); });
    };
    cloud->GetMMpoints(c, number("mmp"));
    cloud->GetPvP(c, number("pvp"));
    cloud->GetEnergy(c, number("en"));
    cloud->GetClass(c, number("msCl"));
    cloud->GetCraftLine(c, text("rcr"));
    cloud->GetQuestData(c, [put](std::string active, std::string done) { put("quests")(active + "|" + done); });
    cloud->GetBoxes(c, text("bx"));
    cloud->GetBosses(c, text("bs"));
    cloud->GetKNCP(c, text("kncp"));
    cloud->CheckProgress(c, number("pg"));
    cloud->GetPosition(
        c, [put](int scene, std::string pos) { put("position")(engine::text::FromInt(scene) + "|" + pos); });
    cloud->GetCWESlot(c, number("CWSlot"));
    cloud->GetGold(c, unsignedNumber("chGold"));
    cloud->GetSP(c, unsignedNumber("sp"));
    cloud->GetCoupons(c, texts("cpns"));
    cloud->GetHealth(c, text("hpp"));
    cloud->GetMana(c, text("mpp"));
    cloud->GetStatusDead(c, number("dead"));
    cloud->GetBindConsumePanel(c, text("cbind"));
    cloud->GetSpells(c, text("gsps"));
    cloud->GetAttunedSpells(c, text("atnsps"));
    cloud->GetCharacterName(c, text("name"));
    cloud->GetLastCheckPoint(c, number("LC"));
    cloud->GetCharacterInventory(c, texts("inventory"));
    cloud->GetExpFp(c, [put](std::uint32_t exp, int fp) {
      put("expfp")(engine::text::FromInt(exp) + "|" + engine::text::FromInt(fp));
    });
    cloud->GetCharacterParams(c, [put](int level, std::vector<std::int32_t> values) {
      std::vector<std::string> texts;
      for (auto v : values) texts.push_back(engine::text::FromInt(v));
      put("params")(engine::text::FromInt(level) + "|" + engine::text::Join(texts, ","));
    });
    cloud->GetCharacterData(
        c, [put](std::string wrapper, std::vector<std::string> items, std::vector<std::string> slots) {
          // Slot 10 stands for the whole equipment: its item text and its slot number are
          // reported, so a fresh record gives wrap|19|100_0_1_3|10. The size check keeps a short
          // answer from being indexed past its end.
          bool weapon = items.size() > 10 && slots.size() > 10;
          put("data")(wrapper + "|" + engine::text::FromInt(static_cast<std::int64_t>(items.size())) + "|" +
                      (weapon ? items[10] + "|" + slots[10] : std::string("no weapon slot")));
        });
    // Must equal the number of distinct keys filed above. A higher count would let the wait run
    // out, and two reads sharing a key would count once.
    constexpr size_t kReads = 27;
    EXPECT_TRUE(RunUntil([&] {
      std::lock_guard guard(answered);
      return answers.size() == kReads;
    }));
    std::lock_guard guard(answered);
    return answers;
  }
};

TEST_F(CloudRequests, AFreshRecordReadsAsCreatedAndAbsentValuesAsTheirSubstitutes) {
  // The creation batch has no entries for mmp, en and mpp, so 1500, 10000 and 100 come from the
  // readers. The spell 36 was passed at creation and shows padded to six slots in atnsps.
  auto answers = ReadAll(Create());
  std::map<std::string, std::string> expected = {
      {"mmp", "1500"},
      {"pvp", "0"},
      {"en", "10000"},
      {"msCl", "0"},
      {"rcr", "-1"},
      {"quests", "_|_"},
      {"bx", ""},
      {"bs", "0"},
      {"kncp", "0"},
      {"pg", "0"},
      {"position", "0|-0_41?1_29?-11_62"},
      {"CWSlot", "10"},
      {"chGold", "0"},
      {"sp", "0"},
      {"cpns", ""},
      {"hpp", "100"},
      {"mpp", "100"},
      {"dead", "-1"},
      {"cbind", "-1,-1,-1,-1,-1,-1,-1,-1"},
      {"gsps", "36"},
      {"atnsps", "36,-1,-1,-1,-1,-1"},
      {"name", "Ann"},
      {"LC", "0"},
      {"inventory", "61023_0_5_7|200_1_1_8"},
      {"expfp", "0|0"},
      {"params", "1|1,2,3,4,5,6,7,8"},
      {"data", "wrap|19|100_0_1_3|10"},
  };
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(CloudRequests, WritesReadBackInTheirFormsAndUnsignedValuesKeepTheirTopHalf) {
  std::string c = Create();
  // This value and the experience below exceed 2147483647, the signed maximum, so a signed step on
  // the way out or back would not return them intact.
  cloud->SetGold(c, 4294967295u);
  cloud->SetExp(c, 3000000000u);
  cloud->SetSP(c, 7);
  cloud->SetLvl(c, 12);
  // Replaced below by the 3 free points sent with the characteristics, so expfp ends in 3.
  cloud->SetFp(c, 2);
  cloud->SetMMpoints(c, 1520);
  cloud->SetPvP(c, 1);
  cloud->SetEnergy(c, 9000);
  cloud->SendHealth(c, -5);
  cloud->SendMana(c, 40);
  cloud->SendPosition(c, 2, "1_5?0?3");
  // Joined, this is _b; splitting gives the empty piece back first, so the answer reads |b.
  cloud->SetCoupon(c, {"", "b"});
  cloud->SetBoxes(c, "4,9");
  cloud->PushQuestProgress(c, "_3:1_");
  cloud->PushQuestCompleted(c, "_2_");
  cloud->ChangeCWESlot(c, 11);
  cloud->SetLCheckPoint(c, 4);
  cloud->SetProgress(c, 6);
  cloud->AttuneSpells(c, "36,40,-1,-1,-1,-1");
  cloud->AddSpell(c, "36:1,40:2");
  cloud->SetBindConsumePanel(c, "5,-1,-1,-1,-1,-1,-1,-1");
  std::atomic<int> completions = 0;
  auto completed = [&completions] { ++completions; };
  // Two values touch only characteristics 0 and 1, so the other six keep 3 to 8 from creation. The
  // completion counter is shared by five requests, from this one to Dead.
  cloud->UploadCharacteristics(c, {9, 9}, 3, completed);
  cloud->UploadInventoryItem(c, "12", "300_0_1_12", completed);
  cloud->RemoveFromInventorItem(c, "8", completed);
  cloud->UploadEquiped(c, 10, "-1", completed);
  cloud->Dead(c, 1, completed);
  bool classSet = false, lineSet = false;
  cloud->SetClass(c, 2, [&classSet] { classSet = true; });
  cloud->SetCraftLine(c, "1_2,3_4", [&lineSet] { lineSet = true; });
  // A connection's requests are applied in the order they were issued, so the reads see every write.
  auto answers = ReadAll(c);
  EXPECT_TRUE(RunUntil([&] { return completions == 5 && classSet && lineSet; }));
  std::map<std::string, std::string> changed = {
      {"chGold", "4294967295"},
      {"expfp", "3000000000|3"},
      {"sp", "7"},
      {"mmp", "1520"},
      {"pvp", "1"},
      {"en", "9000"},
      {"hpp", "-5"},
      {"mpp", "40"},
      {"position", "2|1_5?0?3"},
      {"cpns", "|b"},
      {"bx", "4,9"},
      {"quests", "_3:1_|_2_"},
      {"CWSlot", "11"},
      {"LC", "4"},
      {"pg", "6"},
      {"atnsps", "36,40,-1,-1,-1,-1"},
      {"gsps", "36:1,40:2"},
      {"cbind", "5,-1,-1,-1,-1,-1,-1,-1"},
      {"params", "12|9,9,3,4,5,6,7,8"},
      {"inventory", "61023_0_5_7|300_0_1_12"},
      {"dead", "1"},
      {"msCl", "2"},
      {"rcr", "1_2,3_4"},
      {"data", "wrap|19|-1|10"},
  };
  for (const auto& [key, value] : changed) EXPECT_EQ(answers[key], value) << key;
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(CloudRequests, KeysThatWouldRetargetAWriteAreRefusedAndChangeNothing) {
  std::string c = Create();
  bool called = false;
  auto mark = [&called] { called = true; };
  // An empty key would aim the removal at the whole inventory, and a/b below would write one level
  // deeper than an item. An empty character id is as harmful: the deletion would address the node
  // above the characters.
  cloud->RemoveFromInventorItem(c, "", mark);
  cloud->RemoveFromInventorItem(c, "_ReservedSlot", mark);
  cloud->UploadInventoryItem(c, "a/b", "1_0_1_a/b", mark);
  cloud->SetGold("", 5);
  cloud->DeleteCharacter("", mark);
  // Issued after the refused requests, so its answers would show a change they had made, and
  // waiting for it gives a wrong callback time to run.
  auto answers = ReadAll(c);
  EXPECT_FALSE(called) << "a refused request calls none of its callbacks";
  EXPECT_EQ(answers["inventory"], "61023_0_5_7|200_1_1_8");
  EXPECT_EQ(Refusals(), 5) << "each refusal is reported, and the game goes to the disconnect state";
}

TEST_F(CloudRequests, TheRosterLeavesOutAListedCharacterWithoutARecordAndCountsEachCharacterOnce) {
  std::string kept = Create();
  // A creation that stopped after its list entry: the name is listed, the record is missing.
  std::string lost = engine::text::NewGuid();
  bool listed = false;
  CloudLink::Tree()
      ->Root()
      .Child("AccountsData/" + UserAuthorization::CurrentGUID + "/Protected/" + lost)
      .Set("Lost", [&listed](const services::tree::TaskResult& result) { listed = result.Succeeded(); });
  ASSERT_TRUE(RunUntil([&] { return listed; }));

  int completions = 0;
  // A second load started while the first collects: the first one's late answers must not add to the roster.
  cloud->UploadCharList([&completions] { ++completions; });
  RunFrames(1);
  cloud->UploadCharList([&completions] { ++completions; });
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  // The extra frames give the first load's late answers time to arrive; one completion and one
  // character then show that they were dropped.
  RunFrames(30);
  EXPECT_EQ(completions, 1);
  // Must hold before element 0 is read below.
  ASSERT_EQ(PlayerEntityOperator::GetCharCount(), 1);
  EXPECT_EQ(PlayerEntityOperator::tempCharsInfo[0]->GUID, kept);
  EXPECT_EQ(PlayerEntityOperator::tempCharsInfo[0]->Name, "Ann");
}

}  // namespace

namespace {

/// The answer of one link check, and what the check left as the current account.
struct LinkOutcome {
  // Kept apart from wantResolve, since false is also a valid answer and could not mark a missing
  // one.
  bool answered = false;
  bool wantResolve = false;
};

TEST_F(CloudRequests, ALinkCheckSettlesTheAccountByItsFiveCases) {
  // A connection proves one login of a service at a time, as a sign-in leaves it.
  auto check = [&](const std::string& id) {
    CloudLink::Tree()->AddLoginProof({"FB", services::identity::StandInLoginService::TokenFor(id)});
    UserAuthorization::FBLinkerID = id;
    LinkOutcome outcome;
    UserAuthorization::CheckCurrentFBIDLink([&outcome](bool wantResolve) {
      outcome.answered = true;
      outcome.wantResolve = wantResolve;
    });
    EXPECT_TRUE(RunUntil([&] { return outcome.answered; })) << id;
    return outcome;
  };
  const std::string guest = UserAuthorization::CurrentGUID;

  // An id never seen, with an account current: it is linked to that account.
  EXPECT_FALSE(check("first-id").wantResolve);
  EXPECT_EQ(UserAuthorization::CurrentGUID, guest);
  // The same again: nothing to settle.
  EXPECT_FALSE(check("first-id").wantResolve);
  // Another account current: the player must choose.
  UserAuthorization::CurrentGUID = engine::text::NewGuid();
  // The link still names the first account, so it conflicts with the new current one, and the
  // check leaves the decision to the caller.
  EXPECT_TRUE(check("first-id").wantResolve);
  // Keeping the current account moves the link to it; taking the linked one makes it current.
  bool ready = false;
  UserAuthorization::FBOverWriteFromGuest([&ready] { ready = true; });
  ASSERT_TRUE(RunUntil([&] { return ready; }));
  const std::string other = UserAuthorization::CurrentGUID;
  // Back to the first account, so that taking the linked one has something to change; ending on
  // the other account also proves that the link was moved.
  UserAuthorization::CurrentGUID = guest;
  ready = false;
  UserAuthorization::SetFBAsCurrent([&ready] { ready = true; });
  ASSERT_TRUE(RunUntil([&] { return ready; }));
  EXPECT_EQ(UserAuthorization::CurrentGUID, other);
  // No account current: the linked one becomes current.
  UserAuthorization::CurrentGUID.clear();
  EXPECT_FALSE(check("first-id").wantResolve);
  EXPECT_EQ(UserAuthorization::CurrentGUID, other);
  // Neither: a new account is registered and linked.
  UserAuthorization::CurrentGUID.clear();
  EXPECT_FALSE(check("second-id").wantResolve);
  const std::string made = UserAuthorization::CurrentGUID;
  EXPECT_TRUE(engine::text::IsGuid(made));
  // Marks that no answer has come yet: the expected count is 0, so 0 could not be used for it.
  std::int64_t count = -2;
  cloud->CheckCountOfCharacters([&count](std::int64_t characters) { count = characters; });
  ASSERT_TRUE(RunUntil([&] { return count != -2; }));
  EXPECT_EQ(count, 0) << "the new account exists with no hero";
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(CloudRequests, ADefenceRateSubscriberHearsItsCharacterUntilItLeaves) {
  std::string c = Create();
  auto subscriber = std::make_shared<FireBaseProcessor::RefreshDefRate>();
  subscriber->guid = c;
  std::vector<std::vector<int>> heard;
  subscriber->NewDefRate = [&heard](std::vector<int> values) { heard.push_back(values); };
  cloud->SubcribeChangeStat(c, subscriber);
  // Waits until the write is stored, not until the subscriber has heard it, so the notification is
  // awaited separately after the call.
  auto set = [&](const char* key, const char* value) {
    bool stored = false;
    CloudLink::Tree()->Root().Child("Ch/" + c + "/SharingParams/" + key).Set(value, [&stored](const auto& result) {
      stored = result.Succeeded();
    });
    EXPECT_TRUE(RunUntil([&] { return stored; }));
  };
  set("1", "5");
  ASSERT_TRUE(RunUntil([&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0], (std::vector<int>{0, 5})) << "child 1 fills the second entry only";
  // Leaving under another character's id must not disturb this subscription; the next change still
  // arrives.
  cloud->UnsubcribeChangeStat("not-" + c);
  set("0", "7");
  ASSERT_TRUE(RunUntil([&] { return heard.size() == 2; }));
  // The 5 from the earlier change is kept, so one changed child still yields the complete pair.
  EXPECT_EQ(heard[1], (std::vector<int>{7, 5}));
  cloud->UnsubcribeChangeStat(c);
  set("0", "9");
  // There is no event to wait for when nothing should arrive, so the loop keeps running for 300 ms
  // before the count is checked.
  auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  RunUntil([&] { return std::chrono::steady_clock::now() > later; });
  EXPECT_EQ(heard.size(), 2u) << "an unsubscribed watcher hears nothing more";
}

}  // namespace

namespace {

TEST_F(CloudRequests, ValuesAnotherClientSpoiltReadAsTheirSubstitutes) {
  std::string c = Create();
  // Three texts that are no number (mmp, chGold, dead), one beyond the 32-bit range (Level), and
  // two paths given a child, which turns a single value into a node without a value of its own.
  services::tree::UpdateEntries spoilt = {
      {"/Ch/" + c + "/mmp", "many"},
      {"/Ch/" + c + "/chGold", "-"},
      {"/Ch/" + c + "/Level", "99999999999"},
      {"/Ch/" + c + "/CWSlot/deeper", "10"},
      {"/Ch/" + c + "/dead", "x"},
      {"/Ch/" + c + "/Characteristics/0/deeper", 4},
  };
  bool stored = false;
  CloudLink::Tree()->Root().Update(spoilt, [&stored](const auto& result) { stored = result.Succeeded(); });
  // Needed because several of the expected substitutes equal the fresh values: gold 0, level 1,
  // slot 10 and dead -1 would read the same from a record the update had not reached.
  ASSERT_TRUE(RunUntil([&] { return stored; }));
  auto answers = ReadAll(c);
  EXPECT_EQ(answers["mmp"], "1500");
  EXPECT_EQ(answers["chGold"], "0");
  // Characteristic 0 alone falls back, from 1 to 0; its seven neighbours keep their values, so one
  // bad child does not spoil the list.
  EXPECT_EQ(answers["params"], "1|0,2,3,4,5,6,7,8") << "an unreadable level or attribute takes its default";
  EXPECT_EQ(answers["CWSlot"], "10");
  EXPECT_EQ(answers["dead"], "-1");
  EXPECT_EQ(Refusals(), 0);
}

}  // namespace
