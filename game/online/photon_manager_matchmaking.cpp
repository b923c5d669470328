// Matchmaking: the wanted mode, the own room, the lobby's room list, level brackets, the search and the join.
#include <charconv>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/helper_extension.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/online/search_worlds_pop_up.hpp"
#include "game/ui/hud/online/status_invade_pop_up.hpp"

namespace rooms = services::rooms;

namespace {
/// The random part of a room name: -1231 to 1230.
constexpr int kRandomLow = -1231, kRandomHigh = 1231;
/// The last level of the lower bracket.
constexpr int kLowBracketTop = 24;
constexpr float kSearchPause = 3.1f;
// Side numbers, stored in EntityManager::PlayerTeam and TEAM. The room-joining code has its own
// kOwners, and the two must stay equal.
constexpr int kInvaders = 2, kOwners = 0;
/// "no room chosen" in the search.
constexpr const char* kNoTarget = "x";

// BeginMode stores these in wantAutoInvade. kInvade and kHelp lead to the automatic search, the
// two kPick values to the pop-up.
enum Mode { kHost = 0, kInvade = 1, kHelp = 2, kPickAlly = 3, kPickInvader = 4 };

// Gives at least one field and keeps empty ones: "a__b" gives "a", "" and "b", and an empty text
// gives one empty field, so front() and back() are valid on the result.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields(1);
  for (char c : text)
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  return fields;
}

// The whole text must be a number: "-45" passes, while "12a", "+5" and a value too large for int
// give nothing.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

void Warn(const char* key) {
  auto localization = AppHelper::Localization();
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
    warning->Show(localization ? localization->Text(key) : std::string(key));
}

void CloseStatusLine() {
  auto* status = UISingleton::Current()->GetWindow<StatusInvadePopUp>();
  if (status && status->opened) status->Close();
}
}  // namespace

// Room names and brackets.

std::string PhotonManager::RoomName(int world, const std::string& host, int level, int random) {
  return articleWorld + std::to_string(world) + "_" + host + "_" + std::to_string(level) + "_" + std::to_string(random);
}

// With world 3, host "a_b", level 30 and random part -12 the name splits into five fields; the
// level is field 5 - 2 = 3, so the result is 30. A name of another world or another shape gives
// nothing.
std::optional<int> PhotonManager::RoomLevel(const std::string& name, int world) {
  auto fields = Split(name, '_');
  // Below three fields the second from the right could be the world itself, or not exist at all.
  if (fields.size() < 3) return std::nullopt;
  // A "_" in a host's name shifts the middle fields, so the level is read from the right.
  auto level = WholeNumber(fields[fields.size() - 2]);
  if (!level || !WholeNumber(fields.back())) return std::nullopt;
  // The world is compared as a whole field, so world 1 does not match world 12. This relies on
  // articleWorld containing no "_".
  if (fields.front() != articleWorld + std::to_string(world)) return std::nullopt;
  return level;
}

// Both levels must lie in the same bracket; the distance between them does not count. Own level 24
// fits a room of level 1 but not one of 25, and own level 25 fits one of 90.
bool PhotonManager::LevelDifferenceMax(int roomLevel) {
  int own = PlayerEntityOperator::MainLvL();
  return (own <= kLowBracketTop && roomLevel <= kLowBracketTop) || (own > kLowBracketTop && roomLevel > kLowBracketTop);
}

// Mode requests.

void PhotonManager::BeginMode(int mode, int team, void (PhotonManager::*start)()) {
  if (inProcces || WeAreInGame) return;
  // The wish is stored before the connection is checked, so it is kept when this call only begins
  // to connect; start is not run in that case.
  wantAutoInvade = mode;
  EntityManager::PlayerTeam = team;
  if (!Connected) return ConnectToServer();
  CloseRoom();
  (this->*start)();
}

void PhotonManager::BeginInvade() { BeginMode(kInvade, kInvaders, &PhotonManager::InvadeRandom); }
void PhotonManager::BeginHelp() { BeginMode(kHelp, kOwners, &PhotonManager::BecameHelpRandom); }
void PhotonManager::BeginSearchWorldsAlly() { BeginMode(kPickAlly, kOwners, &PhotonManager::BecameSearchWorldsAlly); }
void PhotonManager::BeginSearchWorldsInvader() {
  BeginMode(kPickInvader, kOwners, &PhotonManager::BecameSearchWorldsInvader);
}

// Mode starts.

void PhotonManager::CreateRoom() {
  if (inProcces) return;
  // Blocks further mode requests. JoinRoutine clears it once the host is set up,
  // OnRoomCreateFailed after a refusal.
  inProcces = true;
  ClearSides();
  TEAM = EntityManager::PlayerTeam;
  auto character = PlayerEntity::CurrentCharacter;
  // Kept in the member because InvadeRoutine skips the room of this name.
  roomname = RoomName(GameJudge::currentWorld, character ? character->Name : std::string(),
                      PlayerEntityOperator::MainLvL(), engine::Random::Range(kRandomLow, kRandomHigh));
  rooms::RoomOptions options;
  options.max_players = 20;
  options.visible = true;
  options.open = true;
  if (!client_ || !client_->CreateRoom(roomname, options)) OnRoomCreateFailed(0, "the room could not be asked for");
}

void PhotonManager::OnRoomCreateFailed(int code, const std::string& message) {
  // Without its room the world cannot be found; it goes offline, and the next automatic attempt starts over.
  engine::Log::Warning("The room {} was refused ({}: {})", roomname, code, message.substr(0, 200));
  inProcces = false;
  if (Connected) Disconnect(nullptr);
}

void PhotonManager::OnRoomJoinFailed(int code, const std::string& message) {
  // The visit's own routine gives up when the join has not finished in time.
  engine::Log::Warning("Joining a room was refused ({}: {})", code, message.substr(0, 200));
}

void PhotonManager::TakeSide(int side) {
  // Clearing first keeps the player from standing on two sides; the side lists, PlayerTeam and
  // TEAM have to change together.
  ClearSides();
  AddToSide(PlayerEntity::MainCharacterGUID(), side);
  EntityManager::PlayerTeam = side;
  TEAM = side;
}

void PhotonManager::InvadeRandom() {
  if (inProcces) return;
  TakeSide(kInvaders);
  invadeRoutine = StartRoutine(InvadeRoutine(wantAutoInvade));
}

void PhotonManager::BecameHelpRandom() {
  if (inProcces) return;
  TakeSide(kOwners);
  createRoutine.Stop();
  invadeRoutine.Stop();
  invadeRoutine = StartRoutine(InvadeRoutine(wantAutoInvade));
}

void PhotonManager::SearchWorldsAs(int side) {
  if (inProcces) return;
  CloseStatusLine();
  TakeSide(side);
  createRoutine.Stop();
  // A search still running could otherwise join a room while the player is choosing one.
  invadeRoutine.Stop();
  UISingleton::Current()->ShowPopUp<SearchWorldsPopUP>();
}

void PhotonManager::BecameSearchWorldsAlly() { SearchWorldsAs(kOwners); }

void PhotonManager::BecameSearchWorldsInvader() { SearchWorldsAs(kInvaders); }

void PhotonManager::CancelFindInvade() {
  FindPlayers = false;
  createRoutine.Stop();
  invadeRoutine.Stop();
}

// The room list.

void PhotonManager::OnRoomListReported(const std::vector<rooms::RoomInfo>& reported) {
  // The report is merged by name: rooms it does not mention stay listed, closed, hidden or removed
  // ones go, and known ones are overwritten.
  for (const auto& room : reported) {
    auto same = std::find_if(AVAILABLEROOMS.begin(), AVAILABLEROOMS.end(),
                             [&room](const rooms::RoomInfo& listed) { return listed.name == room.name; });
    if (room.removed || !room.open || !room.visible) {
      if (same != AVAILABLEROOMS.end()) AVAILABLEROOMS.erase(same);
    } else if (same != AVAILABLEROOMS.end()) {
      *same = room;
    } else {
      AVAILABLEROOMS.push_back(room);
    }
  }
  // InvadeRoutine takes the first room that fits, so the order made here decides which one that
  // is.
  if (!AVAILABLEROOMS.empty()) HelperExtension::Shuffle(AVAILABLEROOMS);
  // The call goes through a copy, so a listener that changes RoomUpdated meanwhile does not alter
  // the call in progress.
  auto updated = RoomUpdated;
  updated();
}

// The search.

engine::Routine PhotonManager::InvadeRoutine(int mode) {
  FindPlayers = true;
  bool found = false;
  std::string target = kNoTarget;
  // There is no limit on the number of passes: the loop ends with a match, or when the routine is
  // stopped from outside, as CancelFindInvade does.
  for (;;) {
    auto listed = AVAILABLEROOMS;
    for (const auto& room : listed) {
      auto level = RoomLevel(room.name, GameJudge::currentWorld);
      // RoomLevel gives nothing for rooms of other worlds, so they drop out here.
      if (!level || room.name == roomname || room.removed || room.player_count == 0) continue;
      // Seeing a room of its own world already makes this a room switch, whatever the level test says.
      doNotCorruptNet = true;
      if (!LevelDifferenceMax(*level)) continue;
      if (client_->InRoom()) client_->LeaveRoom();
      wantAutoInvade = mode;
      found = true;
      target = room.name;
      break;
    }
    if (found) break;
    co_await engine::Seconds(kSearchPause);
  }
  CloseStatusLine();
  // The join has to wait until the old room is left and the lobby is reached. The second wait also
  // ends on a lost connection, since the lobby would then not come.
  co_await engine::While([this] { return client_->InRoom(); });
  co_await engine::Until([this] { return client_->InLobby() || !Connected; });
  if (!Connected) {
    Disconnect(nullptr);
    co_return;
  }
  if (target == kNoTarget) co_return;
  GameJudge::NetPrepare();
  EntityManager::Current()->SleepAllMobs();
  client_->JoinRoom(target);
}

void PhotonManager::JoinToRoom(const std::string& roomaddress) {
  if (!Connected) return;
  bool listed = std::any_of(AVAILABLEROOMS.begin(), AVAILABLEROOMS.end(),
                            [&roomaddress](const rooms::RoomInfo& room) { return room.name == roomaddress; });
  // The room may have left the list since it was offered to the player.
  if (!listed) return Warn("crntroomerror");
  GameJudge::NetPrepare();
  EntityManager::Current()->SleepAllMobs();
  client_->JoinRoom(roomaddress);
}
