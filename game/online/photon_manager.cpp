// The connection: when to go online, connecting, the lobby, disconnection and the return to offline play, and the
// carriers of the room's networked objects.
#include "game/online/photon_manager.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/online/online_services.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/status_invade_pop_up.hpp"
#include "game/world/boss/global_fog_master.hpp"

namespace rooms = services::rooms;

namespace {
/// Seconds the "connecting" line stays while a mode is wanted.
constexpr float kConnectingStatus = 8;
/// The carrier templates: a player's, a mob's.
constexpr const char* kPlayerCarrier = "syncCube";
constexpr const char* kMobCarrier = "syncCubeMOB";

// "syncCube" becomes "templates/online/syncCube.json".
std::string CarrierPath(const std::string& name) { return "templates/online/" + name + ".json"; }

/// The link of one endpoint to its view on the room client.
class RoomViewLink : public NetViewLink {
 public:
  // The client is held by reference, so it has to outlive each use of the link.
  RoomViewLink(rooms::RoomClient& client, std::int32_t view) : client_(client), view_(view) {}
  std::int32_t ViewId() const override { return view_; }
  bool IsMine() const override { return client_.IsMine(view_); }
  PlayerRef Owner() const override {
    // The view may no longer be known to the client; owner 0 then stands for nobody.
    const auto* object = client_.Object(view_);
    return PlayerRef{object ? object->owner : 0};
  }
  PlayerRef Local() const override {
    auto local = client_.LocalPlayer();
    return local ? local->Ref() : PlayerRef{};
  }
  PlayerRef Master() const override {
    auto master = client_.MasterClient();
    return master ? master->Ref() : PlayerRef{};
  }
  std::string Nickname(PlayerRef player) const override {
    auto found = client_.FindPlayer(player);
    return found ? found->nickname : std::string();
  }
  int PingMs() const override { return client_.PingMs(); }
  bool Send(const std::string& name, rooms::RpcTarget target, rooms::NetValues args, PlayerRef one) override {
    return client_.Rpc(view_, name, target, std::move(args), one);
  }
  void RequestOwnership() override { client_.RequestOwnership(view_); }
  void Destroy() override { client_.Destroy(view_); }

 private:
  rooms::RoomClient& client_;
  std::int32_t view_;
};

/// Whether the local player fights a boss now.
bool InBossFight(const CharacterEntity& main) {
  // An entity of another class counts as not fighting.
  auto* player = dynamic_cast<const MainCharacterEntity*>(&main);
  return player && player->InBossFight;
}
}  // namespace

PhotonManager* PhotonManager::Current() {
  if (auto* found = engine::Scenes::FindFirst<PhotonManager>(true)) return found;
  // None in the loaded scenes: one is made, and kept for the rest of the run.
  auto* holder = engine::Object::Create("(singleton) PhotonManager");
  engine::Object::KeepAlive(holder);
  return holder->AddComponent<PhotonManager>();
}

void PhotonManager::OnCreate() {
  client_ = std::make_unique<rooms::RoomClient>();
  client_->AddListener(this);
  // The spawner holds a Ref instead of a bare this, so a call that comes after the manager is gone
  // finds nothing and does nothing.
  engine::Ref<PhotonManager> self(this);
  client_->SetObjectSpawner([self](const rooms::NetObject& object) {
    if (auto* manager = self.Get()) manager->MakeCarrier(object);
  });
}

// The listener and the spawner go before Disconnect, so that its report cannot reach a manager
// that is being destroyed. Resetting the client makes the destructor skip its own cleanup.
void PhotonManager::OnDestroy() {
  if (!client_) return;
  client_->RemoveListener(this);
  client_->SetObjectSpawner(nullptr);
  client_->Disconnect();
  client_.reset();
}

// Does its work only when OnDestroy has not run. The client would otherwise be left with a pointer
// to a destroyed listener while it is torn down itself.
PhotonManager::~PhotonManager() {
  if (!client_) return;
  client_->RemoveListener(this);
  client_->SetObjectSpawner(nullptr);
}

void PhotonManager::Update() {
  // Polled before the check of actived, so that reports and room traffic still arrive in worlds
  // where automatic play is off.
  if (client_) client_->Poll();
  if (!actived) return;
  float step = engine::Time::DeltaTime();
  currentPenaltyTime += step;
  currentAutoRefreshDefine += step;
  // With the default of 20, the first attempt comes once more than 20 active seconds have passed
  // since Activate.
  if (!inProcces && !Connected && currentAutoRefreshDefine > autoRefreshDefines) {
    currentAutoRefreshDefine = 0;
    ConnectToMaster();
  }
}

// Serves the automatic hosting mode only, as a wanted mode other than 0 ends it. The timer
// restarts even when a condition fails, so the next check waits a full interval.
void PhotonManager::ConnectToMaster() {
  currentAutoRefreshDefine = 0;
  if (WeAreInGame || FindPlayers || !CheckDefine() || wantAutoInvade != 0) return;
  ConnectToServer();
}

bool PhotonManager::CheckDefine() const {
  if (PlayerEntity::LocalConfig && PlayerEntity::LocalConfig->netPTPDisabled) return false;
  if (PlayerSaveHandler::OFFLINE) return false;
  if (currentPenaltyTime < penaltyTime) return false;
  if (PlayerEntityOperator::MainLvL() < minLevelDefine) return false;
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (!main || main->dead || InBossFight(*main)) return false;
  // Exactly one entry in weKnowCP blocks the connection; an empty list or a longer one passes.
  return PlayerEntityOperator::weKnowCP.size() != 1;
}

// Changes only the flag and the timer. A connection that already exists stays up.
void PhotonManager::Activate(bool active) {
  currentAutoRefreshDefine = 0;
  actived = active;
}

void PhotonManager::ConnectToServer() {
  // Stays set until the lobby is joined or a disconnection is handled, which keeps Update from
  // starting a second attempt.
  inProcces = true;
  if (wantAutoInvade != 0) ShowStatusKey("ptpservcon", kConnectingStatus);
  rooms::ConnectSettings settings;
  settings.server_url = OnlineServices::ServerUrl();
  settings.app_id = OnlineServices::AppId();
  settings.app_version = OnlineServices::AppVersion();
  // The GUID goes out as the nickname because other clients identify players by it; HostGUID reads
  // the master's nickname back as a GUID.
  settings.nickname = PlayerEntity::MainCharacterGUID();
  settings.auth_parameters = {{"hex", OnlineServices::RoomCode()}};
  settings.credentials = OnlineServices::Credentials();
  // Connect is not called without an address. The flags below are reset either way, so a failed
  // attempt leaves no trace of an earlier shared game.
  bool asked = !settings.server_url.empty() && client_ && client_->Connect(settings);
  WeAreInGame = false;
  WeAreJoined = false;
  PlayerEntityOperator::IsJoined = false;
  PlayerEntityOperator::IsNet = false;
  HostProgress = kNoProgress;
  // No server to reach: the attempt fails as a lost connection does, from the next report on.
  if (!asked && client_ && !client_->IsConnected()) client_->Disconnect();
}

void PhotonManager::OnServiceConnected() {
  if (client_) client_->JoinLobby();
}

void PhotonManager::OnLobbyJoined() {
  // During a room switch the client passes through the lobby again, and starting the wanted mode a
  // second time would disturb the switch.
  if (doNotCorruptNet) return;
  hostGUID = "";
  Connected = true;
  // Cleared before the mode starts, because InvadeRandom does nothing while a connection step
  // runs.
  inProcces = false;
  StartWantedMode();
}

void PhotonManager::StartWantedMode() {
  switch (wantAutoInvade) {
    case 0: return CreateRoom();
    case 1: return InvadeRandom();
    case 2: return BecameHelpRandom();
    case 3: return BecameSearchWorldsAlly();
    case 4: return BecameSearchWorldsInvader();
    default: return;
  }
}

void PhotonManager::OnLobbyLeft() {
  wantAutoInvade = 0;
  CancelFindInvade();
  Connected = false;
}

void PhotonManager::OnAuthenticationRejected(const std::string&) {
  auto localization = AppHelper::Localization();
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
    warning->Show(localization ? localization->Text("tipversion") : "tipversion");
  // Makes CheckDefine fail from now on. Without it, Update would try again after each interval and
  // bring the same warning back.
  if (PlayerEntity::LocalConfig) PlayerEntity::LocalConfig->netPTPDisabled = true;
}

void PhotonManager::ClearSides() {
  teamSentinel.clear();
  teamInvaders.clear();
}

// The callback is stored before the client is told to disconnect, so it is in place when the
// report arrives. The world goes offline here at once and again in OnServiceDisconnected, so
// GameToOffline has to bear running twice in a row.
void PhotonManager::Disconnect(engine::Action<> disconnectact) {
  ClearSides();
  doNotCorruptNet = false;
  wantAutoInvade = 0;
  currentAutoRefreshDefine = 0;
  disconnected = std::move(disconnectact);
  CancelFindInvade();
  WeAreJoined = false;
  GameToOffline();
  GameJudge::NetCorrupted();
  EntityManager::PlayerTeam = 0;
  if (client_)
    client_->Disconnect();
  else
    OnServiceDisconnected(rooms::DisconnectCause::ClientLogic);
}

void PhotonManager::OnServiceDisconnected(rooms::DisconnectCause cause) {
  CloseStatus();
  doNotCorruptNet = true;
  ClearSides();
  wantAutoInvade = 0;
  currentAutoRefreshDefine = 0;
  // A disconnection with any other cause did not pass through Disconnect, so the resets made there
  // are done here. A waiting callback is dropped, since it belongs to a disconnection this client
  // asked for.
  if (cause != rooms::DisconnectCause::ClientLogic) {
    disconnected = nullptr;
    CancelFindInvade();
    WeAreJoined = false;
  }
  GameToOffline();
  if (cause != rooms::DisconnectCause::ClientLogic) EntityManager::PlayerTeam = 0;
  AfterDisconnection();
  doNotCorruptNet = false;
  if (cause == rooms::DisconnectCause::ClientLogic && disconnected) {
    // Moved out and cleared before the call, so that a callback which itself calls Disconnect can
    // store a new one without losing it.
    auto done = std::move(disconnected);
    disconnected = nullptr;
    done();
  }
}

void PhotonManager::AfterDisconnection() {
  Connected = false;
  PlayerEntityOperator::IsNet = false;
  PlayerEntityOperator::IsJoined = false;
  FindPlayers = false;
  inProcces = false;
  AVAILABLEROOMS.clear();
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->EnableChat(false);
}

void PhotonManager::GameToOffline() {
  // Keeps Update from connecting while the world is being changed back. The flag ends up false
  // whatever it was before.
  inProcces = true;
  auto* registry = EntityManager::Current();
  registry->PrepareAllOffline();
  registry->DoForOffline();
  // The fog master is asked for only in worlds that support it, and prepared only when it is
  // available.
  if (GameJudge::supportGlobalFog() && GlobalFogMasterInstance::Available()) GlobalFogMasterInstance::PrepareFogs();
  inProcces = false;
  WeAreInGame = false;
}

void PhotonManager::CloseRoom() {
  if (client_) client_->LeaveRoom();
}

void PhotonManager::SetRoomPrivate(bool priv) {
  // Outside a room the request is dropped, not remembered for the next room.
  if (client_ && client_->InRoom()) client_->SetRoomVisible(!priv);
}

// One player gives 1, two give 1.65 and three give 2.3.
float PhotonManager::GetNetScale() const { return (countPlayers - 1) * 0.65f + 1; }

// Empty when there is no client or no known master, so callers have to expect an empty GUID.
std::string PhotonManager::HostGUID() {
  auto* manager = Current();
  if (!manager || !manager->client_) return {};
  auto master = manager->client_->MasterClient();
  return master ? master->nickname : std::string();
}

// Asking goes through Current, which creates a manager when the scenes hold none; a new one
// answers false because actived starts out false.
bool PhotonManager::CanMultyPlayer() {
  auto* manager = Current();
  return manager && manager->actived;
}

bool PhotonManager::WeAreInRoom() {
  auto* manager = Current();
  return manager && manager->client_ && manager->client_->InRoom();
}

// Returns this client's own tally, the one GetNetScale uses.
int PhotonManager::CountPlayers() {
  auto* manager = Current();
  return manager ? manager->countPlayers : 0;
}

// Asks the room client directly, so the answer can differ from CountPlayers while the tally has
// not caught up.
int PhotonManager::GetCountPlayers() {
  auto* manager = Current();
  return manager && manager->client_ ? manager->client_->PlayerCount() : 0;
}

// Side lists and status lines.

void PhotonManager::AddToSide(const std::string& guid, int team) {
  auto& list = team != 0 ? teamInvaders : teamSentinel;
  // SetSide may run more than once for the same player, so a GUID already in the chosen list is
  // not added again.
  if (std::find(list.begin(), list.end(), guid) == list.end()) list.push_back(guid);
}

void PhotonManager::RemoveFromSides(const std::string& guid) {
  auto& sentinel = teamSentinel;
  // The owner's side is searched first, and a match there ends the call. A GUID in neither list is
  // ignored.
  if (auto found = std::find(sentinel.begin(), sentinel.end(), guid); found != sentinel.end()) {
    sentinel.erase(found);
    return;
  }
  auto& invaders = teamInvaders;
  if (auto found = std::find(invaders.begin(), invaders.end(), guid); found != invaders.end()) invaders.erase(found);
}

void PhotonManager::ShowStatus(const std::string& text, float seconds) {
  if (auto* status = UISingleton::Current()->ShowPopUp<StatusInvadePopUp>()) status->Show(text, seconds);
}

void PhotonManager::ShowStatusKey(const char* key, float seconds) {
  auto localization = AppHelper::Localization();
  ShowStatus(localization ? localization->Text(key) : std::string(key), seconds);
}

void PhotonManager::CloseStatus() {
  // Uses GetWindow, not ShowPopUp, so that closing does not bring up a status line that was not
  // there.
  auto* status = UISingleton::Current()->GetWindow<StatusInvadePopUp>();
  if (status && status->opened) status->Close();
}

// Networked objects.

StreamComponent* PhotonManager::InstantiateCarrier(const std::string& templateName) {
  if (!client_ || !client_->InRoom()) return nullptr;
  std::int32_t view = client_->Instantiate(templateName, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  // A view of 0 is taken as a failed creation, and the object is then not looked up.
  const rooms::NetObject* object = view ? client_->Object(view) : nullptr;
  return object ? MakeCarrier(*object) : nullptr;
}

StreamComponent* PhotonManager::MakeCarrier(const rooms::NetObject& object) {
  // The name arrives with the networked object and becomes part of a file path, so only the two
  // known templates go further. The log line below cuts it to 64 characters, because its length is
  // up to the sender.
  if (object.template_name != kPlayerCarrier && object.template_name != kMobCarrier) {
    engine::Log::Warning("Ignored a networked object of the unknown template \"{}\"",
                         object.template_name.substr(0, 64));
    return nullptr;
  }
  auto* carrier = engine::Templates::Instantiate(CarrierPath(object.template_name), &GetObject());
  auto* stream = carrier ? carrier->GetComponent<StreamComponent>() : nullptr;
  // A template without an endpoint is of no use here, so its object is destroyed instead of being
  // left in the scene.
  if (!stream) {
    if (carrier) engine::Object::Destroy(carrier);
    return nullptr;
  }
  // The link is set before Bind, so that the endpoint can already reach its view when the first
  // callback comes.
  stream->SetLink(std::make_shared<RoomViewLink>(*client_, object.view_id));
  // The callbacks stay with the client and may come after the endpoint is gone. Each one asks the
  // Ref first and then does nothing.
  engine::Ref<StreamComponent> endpoint(stream);
  rooms::ViewCallbacks callbacks;
  callbacks.write_stream = [endpoint](rooms::StreamWriter& writer) {
    if (auto* s = endpoint.Get()) s->WriteStream(writer.Values());
  };
  callbacks.read_stream = [endpoint](rooms::StreamReader& reader) {
    if (auto* s = endpoint.Get()) s->ReadStream(reader);
  };
  callbacks.rpc = [endpoint](const rooms::RpcCall& call) {
    if (auto* s = endpoint.Get()) s->Receive(call);
  };
  callbacks.ownership_transferred = [endpoint](rooms::PlayerRef previous) {
    if (auto* s = endpoint.Get()) s->OwnershipTransferred(previous);
  };
  // Takes away the whole carrier object, not just its endpoint component.
  callbacks.destroyed = [endpoint] {
    if (auto* s = endpoint.Get()) engine::Object::Destroy(&s->GetObject());
  };
  client_->Bind(object.view_id, std::move(callbacks));
  return stream;
}

TARNMAIN_COMPONENT(PhotonManager);
