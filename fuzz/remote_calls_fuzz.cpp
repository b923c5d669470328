// Remote calls as another player's client may send them: any call of the protocol, from any member of the room,
// at either side of a view, with any parameters the relay can carry. Each is checked and applied or dropped.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/object.hpp"
#include "fuzz/game_setup.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/online/remote_calls.hpp"
#include "game/online/stream_component.hpp"
#include "services/rooms/relay_protocol.hpp"
#include "services/rooms/room_client.hpp"

namespace {
namespace rooms = services::rooms;

/// A view in a room of three: the owner (actor 1), the master (actor 2) and a third player (actor 3).
class View : public NetViewLink {
 public:
  bool mine = false;
  int local = 3;
  std::int32_t ViewId() const override { return 100001; }
  bool IsMine() const override { return mine; }
  PlayerRef Owner() const override { return {1}; }
  PlayerRef Local() const override { return {local}; }
  PlayerRef Master() const override { return {2}; }
  std::string Nickname(PlayerRef player) const override { return "p" + std::to_string(player.actor); }
  int PingMs() const override { return 0; }
  bool Send(const std::string&, rooms::RpcTarget, rooms::NetValues, PlayerRef) override { return true; }
  void RequestOwnership() override {}
  void Destroy() override {}
};

/// The entity the view speaks for, so that the calls that reach an entity are applied to one.
class Target : public CharacterEntity {
 public:
  void ExecuteUpdate(float) override {}
  void ExecutePhysic() override {}
};

StreamComponent* stream = nullptr;
std::shared_ptr<View> view;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::BootGame();
  for (const char* guid : {"p1", "p2"}) {
    auto* entity = EntityManager::Current()->CreateControlledEntities<Target>(guid);
    entity->InfoComponent->GUID = guid;
  }
  engine::Object::KeepAlive(EntityManager::Current()->GetObject().Root());
  stream = engine::Object::Create("carrier")->AddComponent<StreamComponent>();
  view = std::make_shared<View>();
  stream->SetLink(view);
  stream->cashedGUID = "p1";
  fuzzing::RunFrame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  auto calls = RemoteCalls();
  rooms::RpcCall call;
  call.view_id = view->ViewId();
  // A name the protocol lacks now and then, else one of its calls.
  call.name = data[0] == 255 ? std::string("Nuke") : std::string(calls[data[0] % calls.size()].name);
  call.sender.actor = 1 + data[1] % 3;
  view->mine = (data[1] & 4) != 0;
  view->local = view->mine ? 1 : 2 + ((data[1] >> 3) & 1);
  rooms::ByteReader reader(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  if (!reader.Values(&call.args)) return 0;
  stream->Receive(call);
  if (data[1] & 0x80) fuzzing::RunFrame();
  return 0;
}
