// Signing in and keeping characters in the cloud, played on the real game against a server process of the
// journey's own on loopback, which it ends by its id.
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/sh.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/user_authorization.hpp"
#include "game/data/records/char_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "services/identity/credentials.hpp"
#include "services/identity/login_service.hpp"
#include "services/tree/tree_client.hpp"
#include "tests/services/service_fixtures.hpp"
#include "tests/support/journey.hpp"

namespace {

namespace st = services::testing;

/// What the device has seen before: the terms were accepted.
constexpr const char* kTermsAccepted = R"({"ViewedTUPP": true})";

// Fixture that gives each test a server process with a store in its own temporary folder and
// points the game at it. A test drives the game through its windows, then reads the stored records
// through Reader(), a second client, so it checks what reached the server and not what the game
// holds in memory. Derived fixtures change the server's arguments or prepare more before calling
// this SetUp.
class JourneyOnline : public testing_support::Journey {
 protected:
  /// Arguments the journey's server starts with besides its store.
  virtual std::vector<std::string> ServerArguments() { return {}; }

  // The order matters: the server's address is known only once the process runs, and the game's
  // settings are written before a test boots the game in ReachLogin. ServerArguments() is virtual
  // and is called here, not in a constructor, so a derived fixture's override takes effect.
  void SetUp() override {
    auto arguments = ServerArguments();
    arguments.insert(arguments.end(), {"--store", store_.Path() + "/cloud.db"});
    server_ = std::make_unique<st::ServerProcess>(arguments);
    // A fatal failure here leaves SetUp, and the test framework then skips the test body but still
    // runs TearDown.
    ASSERT_FALSE(server_->Url().empty()) << server_->Log();
    CloudLink::serverUrl = server_->Url();
    Journey::SetUp();
    engine::Settings::SetString(SH::ApplicationString::PrefsKey, kTermsAccepted);
    // As the program does at its start: the device holds a guest account from then on.
    UserAuthorization::SetGuidAsGuest(false);
  }

  // The game's link goes down first, while the server process is normally still there, and the
  // process ends last. In tests that killed the server early, the reset still releases the object.
  void TearDown() override {
    CloudLink::Shutdown();
    Journey::TearDown();
    server_.reset();
  }

  using Journey::TapOn;
  // Overload for the windows' button fields. The using-declaration above it keeps the base class's
  // TapOn visible, which this one would otherwise hide. The assertion leaves only this helper:
  // after an empty reference the failure is recorded and the calling test goes on.
  void TapOn(const engine::Ref<SimpleTextButton>& button) {
    ASSERT_TRUE(button);
    TapOn(&button->GetObject());
  }

  // Pass false when the game is already running, as after leaving the lobby by its Back button.
  // The wait is only an expectation, so on a timeout the result is null and the caller has to
  // check it.
  LoginWindow* ReachLogin(bool boot = true) {
    if (boot) Boot();
    EXPECT_TRUE(WaitUntil(
        [] {
          // Sits inside the condition so that it is repeated with each check, not done once before
          // the wait.
          engine::DataAssets::WaitAll();
          return Shown<LoginWindow>() != nullptr;
        },
        30));
    return Shown<LoginWindow>();
  }

  /// From the creator's first page to the lobby, with a hero of this name.
  LobbyWindow* CreateHero(const std::string& name) {
    EXPECT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
    auto* creator = Shown<CharacterCreationWindow>();
    // The expectation above has recorded the failure by now; this return only keeps the steps
    // below from using a null window.
    if (!creator) return nullptr;
    Wait(1);
    TapOn(Part(creator, "Continue"));
    Wait(1);
    TapOn(Part(creator, "Continue"));
    Wait(0.5f);
    // The name goes straight into the input field, and it has to be there before Create is tapped.
    creator->nameInput->Type(name);
    TapOn(Part(creator, "Name/Frame/Create"));
    EXPECT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
    // Null if the lobby never came up, so callers assert on the result.
    return Shown<LobbyWindow>();
  }

  /// Signs in as the device's guest and makes a first hero; the lobby it ends in.
  LobbyWindow* GuestWithHero(const std::string& name) {
    auto* login = ReachLogin();
    if (!login) return nullptr;
    TapOn(login->_ContinueAsGuest);
    return CreateHero(name);
  }
  // Returns nothing because fatal assertions need a void function. Such a failure ends only this
  // helper, so tests call it inside ASSERT_NO_FATAL_FAILURE, which also catches one raised in
  // EnterWorld.
  void GuestHeroInTheWorld(const std::string& name) {
    auto* lobby = GuestWithHero(name);
    ASSERT_TRUE(lobby);
    EnterWorld(lobby);
  }

  /// From the lobby into the world, until the hero stands and may change what it wears.
  void EnterWorld(LobbyWindow* lobby) {
    Wait(1);
    // Past the vale's first lessons, so that the whole HUD shows at once.
    PlayerEntityOperator::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
    // Tapped only after the item above is in the inventory, so that the world opens with the
    // lessons already behind the hero.
    TapOn(Part(lobby, "Enter"));
    // Three waits follow each other: the game state changes, the HUD window appears, and the hero
    // is no longer locked. Without the last one, a test that changes gear at once could meet a
    // locked hero.
    ASSERT_TRUE(WaitUntil([] { return AppHelper::Current()->CurrentGameState() == GameStates::GamePlayState; }, 30));
    ASSERT_TRUE(WaitUntil([] { return Shown<GamePlayWindow>() != nullptr; }, 30));
    Wait(1.5f);
    ASSERT_TRUE(WaitUntil(HeroFree, 15));
  }

  /// The hero stands free: nothing it does locks what it wears.
  static bool HeroFree() {
    // A hero that does not exist yet counts as not free, so the check can be polled while the
    // world is still being set up.
    auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
    return hero && !hero->ChangePositionAndEventsLocked();
  }

  /// Waits until the stored leaf at `path` reads `text`.
  bool StoredBecomes(const std::string& path, const std::string& text) {
    // Asks the server again at each check, because the game's writes arrive in their own time. The
    // comparison is on text: a stored number 1234 matches "1234".
    return WaitUntil([&] { return Stored(path).snapshot.Text() == text; }, 10);
  }

  /// A client of the journey's own that shows the server the game's device key, to read what the game stored.
  services::tree::TreeClient& Reader() {
    // Made on first use and then kept, so a login proof added to it still holds for later calls of
    // Stored(). It loads its credentials from the game's own data folder, which is what lets it
    // read the guest's records.
    if (!reader_) {
      std::string error;
      services::tree::TreeClientOptions options;
      options.server_url = server_->Url();
      options.credentials = services::identity::Credentials::LoadOrCreate(engine::Settings::DataDir(), &error);
      reader_ = std::make_unique<services::tree::TreeClient>(options);
      reader_->GoOnline();
    }
    return *reader_;
  }
  // The outcome keeps two answers apart: whether the read succeeded and whether the node exists. A
  // missing node can therefore be a successful read with nothing in it.
  st::GetOutcome Stored(const std::string& path) { return st::GetNow(Reader().Root().Child(path)); }

  // Members are destroyed in reverse order, so the folder outlives the server process that stores
  // its data there.
  st::TempFolder store_;
  std::unique_ptr<st::ServerProcess> server_;
  std::unique_ptr<services::tree::TreeClient> reader_;
};

// Follows one hero through both directions: it is created and looked up on the server, then the
// roster in memory is emptied and a second sign-in has to bring the same hero back. The last part
// searches both logs for the device key.
TEST_F(JourneyOnline, GuestSignsInAndKeepsACharacter) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  ASSERT_TRUE(login->_ContinueAsGuest->GetObject().ActiveSelf()) << "the device holds a guest account";
  Wait(0.5f);
  Screenshot("online_login");
  TapOn(login->_ContinueAsGuest);
  auto* lobby = CreateHero("Ann");
  ASSERT_TRUE(lobby);
  EXPECT_FALSE(PlayerSaveHandler::OFFLINE);

  const std::string account = UserAuthorization::CurrentGUID;
  auto list = Stored("AccountsData/" + account + "/Protected");
  ASSERT_TRUE(list.result.Succeeded()) << list.result.error;
  ASSERT_EQ(list.snapshot.ChildrenCount(), 2u) << "the hero and the reserved entry";
  // No order of the two children is assumed: if the first key is the reserved entry the hero is
  // the second, otherwise it is the first.
  const std::string hero = list.snapshot.children[0].key == SH::NetRootPath::Reserved ? list.snapshot.children[1].key
                                                                                      : list.snapshot.children[0].key;
  auto record = Stored("Ch/" + hero);
  ASSERT_TRUE(record.snapshot.exists);
  EXPECT_EQ(record.snapshot.Child("CharacterName")->Text(), "Ann");
  EXPECT_EQ(record.snapshot.Child("Level")->Text(), "1");
  // The type is checked as well as the text, since a stored string "0" would read the same as the
  // number.
  EXPECT_TRUE(record.snapshot.Child("chGold")->leaf.IsNumber()) << "gold starts as the number 0";
  EXPECT_EQ(record.snapshot.Child("chGold")->Text(), "0");
  // Every slot has an entry even when nothing is worn there: an emptied slot is stored as "-1" and
  // not removed, so the count stays 19.
  EXPECT_EQ(record.snapshot.Child("Equiped")->ChildrenCount(), 19u);
  EXPECT_EQ(record.snapshot.Child("en"), nullptr) << "energy is written on its first change only";

  // Back to the login and in again: the roster now comes from the cloud alone.
  PlayerEntityOperator::tempCharsInfo.clear();
  TapOn(Part(lobby, "Back"));
  login = ReachLogin(false);
  ASSERT_TRUE(login);
  TapOn(login->_ContinueAsGuest);
  ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
  lobby = Shown<LobbyWindow>();
  // The window can be shown before its list is filled, so the single entry is waited for
  // separately.
  ASSERT_TRUE(WaitUntil([lobby] { return lobby->_currentLabelList.size() == 1; }, 10));
  EXPECT_EQ(lobby->_currentLabelList.front()->uILabel->Text(), "Ann");
  // Fatal, because the lines below index the first entry.
  ASSERT_EQ(PlayerEntityOperator::GetCharCount(), 1);
  EXPECT_EQ(PlayerEntityOperator::tempCharsInfo[0]->GUID, hero);
  EXPECT_TRUE(PlayerEntityOperator::tempCharsInfo[0]->Equiped[10]) << "the hero holds the class's weapon";
  Wait(1.5f);
  Screenshot("online_lobby");

  // The device key is the account's secret: neither the game's log nor the server's holds it.
  auto key = services::identity::Credentials::LoadOrCreate(engine::Settings::DataDir(), nullptr)->DeviceKey();
  std::ifstream file(engine::Settings::DataDir() + "/log.txt");
  std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An empty log would let the search below succeed without having looked at anything.
  EXPECT_FALSE(log.empty());
  // Compares positions, so a failure prints a number and not the key or the log.
  EXPECT_EQ(log.find(key), std::string::npos);
  EXPECT_EQ(server_->Log().find(key), std::string::npos);
}

TEST_F(JourneyOnline, AGuestEntersTheWorldWithItsCloudHero) {
  ASSERT_NO_FATAL_FAILURE(GuestHeroInTheWorld("Ann"));
  // The whole hero came from its cloud record, the values it never stored as their defaults.
  ASSERT_TRUE(PlayerEntity::CurrentCharacter);
  EXPECT_EQ(PlayerEntity::CurrentCharacter->Name, "Ann");
  EXPECT_EQ(PlayerEntityOperator::MainLvL(), 1);
  EXPECT_EQ(PlayerEntity::CurrentCharacter->GetGold, 0u);
  // The record holds no energy entry for a new hero, so 10000 is the default filled in on loading.
  EXPECT_EQ(PlayerEntityOperator::currentEnergy(), 10000);
  Screenshot("online_world");
}

// Changes gold and gear while the server runs and waits for both to be stored, then ends the
// server and makes one more change to see how a failed save is handled.
TEST_F(JourneyOnline, GoldAndGearChangedInTheWorldAreKeptUntilTheServerGoes) {
  ASSERT_NO_FATAL_FAILURE(GuestHeroInTheWorld("Ann"));
  // The hero's id is also the key of its record under "Ch/".
  const std::string hero = PlayerEntity::MainCharacterGUID();

  // Gold earned as loot pays it, and the weapon taken off in the inventory.
  PlayerEntityOperator::AddGold(1234);
  auto* hud = Shown<GamePlayWindow>();
  ASSERT_TRUE(hud);
  TapOn(Part(hud, "Top/Inventory"));
  auto* inventory = Shown<InventoryPopUp>();
  ASSERT_TRUE(inventory);
  Wait(0.5f);
  TapOn(Part(inventory, "Frame/Equipment/Slot10"));
  ASSERT_TRUE(WaitUntil([inventory] { return inventory->previewWidget->Alpha() == 1; }, 5)) << "the weapon is shown";
  // Taking off the weapon is a change of gear, so the hero has to be unlocked before the button is
  // tapped.
  ASSERT_TRUE(WaitUntil(HeroFree, 10));
  TapOn(Part(inventory, "Frame/Preview/Action"));
  // The game's own state is waited for first; the server's copy is polled afterwards.
  ASSERT_TRUE(WaitUntil([] { return !PlayerEntity::GetEquipedItems()[10]; }, 10)) << "the weapon is off";
  // A new hero starts with 0 gold, so the stored total equals the amount just added.
  EXPECT_TRUE(StoredBecomes("Ch/" + hero + "/chGold", "1234"));
  EXPECT_TRUE(StoredBecomes("Ch/" + hero + "/Equiped/10", "-1"));
  auto items = Stored("Ch/" + hero + "/Inventory");
  // With three carried items, for example, the record has four children.
  EXPECT_EQ(items.snapshot.ChildrenCount(), PlayerEntity::CurrentCharacter->Inventory.size() + 1)
      << "every carried item, the weapon among them, beside the reserved entry";
  TapOn(Part(inventory, "Frame/Close"));

  // The server goes; the next save finds it gone and the game returns to the login, its local record untouched.
  std::string localBefore = engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD);
  // Killed before the next gold is added, so that the save this single coin sets off is the one
  // that fails.
  server_->Kill();
  PlayerEntityOperator::AddGold(1);
  ASSERT_TRUE(WaitUntil([] { return Shown<LoginWindow>() != nullptr; }, 30));
  EXPECT_EQ(engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD), localBefore);
}

// Here the failing write is the deletion of a hero from the lobby, before any world is entered.
// The server is ended only once the lobby is reached, so sign-in and creation have gone through
// normally.
TEST_F(JourneyOnline, ALostServerSendsTheGuestBackToTheLogin) {
  auto* lobby = GuestWithHero("Bob");
  ASSERT_TRUE(lobby);
  std::string localBefore = engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD);

  server_->Kill();
  TapOn(Part(lobby, "Roster/Delete"));
  TapOn(Part(lobby, "DeleteQuestion/Frame/Yes"));
  ASSERT_TRUE(WaitUntil([] { return Shown<LoginWindow>() != nullptr; }, 30))
      << "a write that cannot be stored leads back to the login";
  EXPECT_EQ(engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD), localBefore)
      << "the local record is not touched by a failed cloud write";
}

// The same journey against a server that demands a version the game's client does not meet.
class JourneyOnlineOldServer : public JourneyOnline {
 protected:
  std::vector<std::string> ServerArguments() override { return {"--required-version", "2000"}; }
};

TEST_F(JourneyOnlineOldServer, AClientTheServerDoesNotAcceptIsToldSoAndRegistersNothing) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  // Taken before the tap, because the test compares against whatever the mode was and not against
  // a fixed value.
  bool offlineBefore = PlayerSaveHandler::OFFLINE;
  TapOn(login->_ContinueAsGuest);
  ASSERT_TRUE(WaitUntil([] { return Shown<FailedVersion>() != nullptr; }, 20));
  Wait(0.5f);
  Screenshot("online_version_refused");
  auto account = Stored("AccountsData/" + UserAuthorization::CurrentGUID);
  // Success is asserted apart from existence, so a failed read cannot pass for an absent account.
  ASSERT_TRUE(account.result.Succeeded()) << account.result.error;
  EXPECT_FALSE(account.snapshot.exists) << "no account node before the version is accepted";
  EXPECT_EQ(PlayerSaveHandler::OFFLINE, offlineBefore) << "nothing changes until the player answers";
}

class JourneyOnlineWithLogins : public JourneyOnline {
 protected:
  std::vector<std::string> ServerArguments() override { return {"--dev-logins"}; }
  void SetUp() override {
    CloudLink::standInLoginId = "journey-player";
    JourneyOnline::SetUp();
  }
};

TEST_F(JourneyOnlineWithLogins, ASocialSignInLinksItsIdToTheGuestAccount) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  TapOn(login->_ContinueAsFB);
  ASSERT_TRUE(WaitUntil([login] { return login->FBInteractiveWindow->ActiveSelf(); }, 20))
      << "the signed-in account is shown for confirmation";
  EXPECT_EQ(UserAuthorization::FBLinkerID, "journey-player");
  EXPECT_TRUE(login->_fbUserIcon->HasPicture()) << "with the account's picture";
  Wait(0.5f);
  Screenshot("online_login_facebook");
  // Remembered before the confirmation, since Continue is the step that could switch the current
  // account.
  const std::string guest = UserAuthorization::CurrentGUID;
  TapOn(Part(login, "FacebookAccount/Continue"));
  ASSERT_TRUE(CreateHero("Cyd"));
  EXPECT_EQ(UserAuthorization::CurrentGUID, guest) << "an id never seen is linked to the guest account";

  // Only a connection that proves the login may read its link.
  Reader().AddLoginProof({"FB", services::identity::StandInLoginService::TokenFor("journey-player")});
  auto link = Stored("FB/journey-player");
  ASSERT_TRUE(link.result.Succeeded()) << link.result.error;
  // A link is one leaf that maps the login's id to an account: "FB/journey-player" holds the
  // guest's id.
  EXPECT_EQ(link.snapshot.Text(), guest);
}

}  // namespace

namespace {

// Prepares the conflict from a second client before the game starts: an account with no hero, and
// a link from the shared Play Games id to it. The game's guest then signs in with that id and has
// to choose.
TEST_F(JourneyOnlineWithLogins, APlayGamesIdLinkedToAnotherAccountAsksWhichToKeep) {
  // Another installation made an account and linked the same Play Games id to it.
  services::tree::TreeClientOptions options;
  options.server_url = server_->Url();
  // Credentials held in memory with a fixed key make this client a different device from the
  // game's, whose key lies in its data folder.
  options.credentials = services::identity::Credentials::InMemory(std::string(64, 'a'));
  services::tree::TreeClient other(options);
  other.GoOnline();
  // The proof is added before the link is written, as the link belongs to this login.
  other.AddLoginProof({"GPC", services::identity::StandInLoginService::TokenFor("journey-player")});
  const std::string elsewhere = st::NewGuid();
  // Writing the reserved entry is enough to make the account exist, and it leaves the account
  // without a hero. That is why choosing it leads to character creation further down.
  ASSERT_TRUE(st::SetNow(other.Root().Child("AccountsData/" + elsewhere + "/Protected/_ReservedSlot"), "_ReservedSlot")
                  .Succeeded());
  ASSERT_TRUE(st::SetNow(other.Root().Child("GPC/journey-player"), elsewhere).Succeeded());

  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  const std::string guest = UserAuthorization::CurrentGUID;
  TapOn(login->_ContinueAsGPC);
  ASSERT_TRUE(WaitUntil([login] { return login->GPCInteractiveWindow->ActiveSelf(); }, 20));
  EXPECT_EQ(UserAuthorization::gettedGPCId, "journey-player");
  TapOn(Part(login, "PlayGamesAccount/Continue"));
  ASSERT_TRUE(WaitUntil([] { return Shown<AcceptWindow>() != nullptr; }, 20)) << "the two accounts differ";
  auto* question = Shown<AcceptWindow>();
  Wait(0.5f);
  Screenshot("online_login_conflict");
  // The left answer picks the linked account, as the checks below show.
  TapOn(Part(question, "Three/Frame/Left"));
  ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20))
      << "the linked account has no hero yet";
  EXPECT_EQ(UserAuthorization::CurrentGUID, elsewhere) << "the linked account was chosen";
  // Only the current account changes: the id in the settings is still the guest's, while
  // CurrentGUID is the other account's.
  EXPECT_EQ(engine::Settings::GetString(SH::NetworkString::AccountKeyNETGUID), guest)
      << "the device keeps its guest account";
}

}  // namespace

namespace {

/// A server off the plain socket: TLS with a certificate of the journey's own, which the game is told to trust.
class JourneyOnlineOverTls : public JourneyOnline {
 protected:
  // Names the two files that SetUp creates before it lets the base class start the server.
  std::vector<std::string> ServerArguments() override {
    return {"--tls-cert", store_.Path() + "/cert.pem", "--tls-key", store_.Path() + "/key.pem"};
  }
  void SetUp() override {
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
        "subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        store_.Path() + "/key.pem -out " + store_.Path() + "/cert.pem >/dev/null 2>&1";
    // The skip leaves SetUp at once, so no server is started and the test body does not run.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl program cannot make a test certificate";
    // Being self-signed, the certificate serves as its own authority, so the same file is given to
    // the client. It is set before the base SetUp, ahead of any connection by the game.
    CloudLink::serverCaFile = store_.Path() + "/cert.pem";
    JourneyOnline::SetUp();
  }
};

TEST_F(JourneyOnlineOverTls, AGuestSignsInOverTlsToAServerItWasToldToTrust) {
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. It
  // proves that the server really speaks TLS before the sign-in is judged.
  ASSERT_EQ(server_->Url().rfind("wss://", 0), 0u) << server_->Log();
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  TapOn(login->_ContinueAsGuest);
  // Character creation opens only after the guest's sign-in has gone through, so reaching it is
  // enough and no hero is made.
  EXPECT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
}

}  // namespace
