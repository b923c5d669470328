#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/rooms/net_value.hpp"

class StreamComponent;
namespace services::rooms {
struct RpcCall;
}

/// The kinds of a remote call's parameters, in the order of `services::rooms::NetValue`'s alternatives.
enum class ArgKind : std::uint8_t { Int, Float, Bool, Text, Vec2, Vec3, Quat, IntArray, BoolArray, TextArray, Player };

/// Where the sending branch of a call sends it.
enum class CallTarget : std::uint8_t { Others, All, Owner, One, Master };

/// Who may have sent a call, checked when it arrives.
enum class CallSender : std::uint8_t {
  /// The client that owns the view.
  ViewOwner,
  /// The room's master client, on its own view (the host's world events).
  MasterOwnsView,
  /// The room's master client, on any view.
  Master,
  /// Any member may ask the master; anywhere else only the master's answer is taken.
  MasterAnswers,
  /// Any member of the room.
  Anyone,
};

/// On which side of the view a call may be applied: at the owner, at a follower, or at either.
enum class CallArrival : std::uint8_t { AtOwner, AtFollower, Anywhere };

/// One remote call of the protocol: its name as sent, where it goes, who may send it, where it applies and its
/// parameters. `apply` runs the endpoint operation of the same name with the decoded parameters.
struct RemoteCall {
  std::string_view name;
  CallTarget target;
  CallSender sender;
  CallArrival arrival;
  std::vector<ArgKind> args;
  /// The longest text a parameter of the call may hold.
  std::size_t maxText;
  void (*apply)(StreamComponent&, const services::rooms::RpcCall&);
};

/// Every call of the protocol, once.
std::span<const RemoteCall> RemoteCalls();
/// The call of that name; none for a name the protocol does not have.
const RemoteCall* FindRemoteCall(std::string_view name);

/// What the receiving client knows about a call's arrival.
struct CallOrigin {
  /// The view is owned here.
  bool mine = false;
  /// The sender owns the view / is the room's master client.
  bool senderOwnsView = false;
  bool senderIsMaster = false;
  /// The receiving client is the room's master client.
  bool localIsMaster = false;
};

/// Longest text a call may carry in a GUID, name or event field; chat lines have their own bound.
inline constexpr std::size_t kMaxGuidText = 64;
inline constexpr std::size_t kMaxChatText = 200;
/// Longest appearance string or item text of the character-data answer.
inline constexpr std::size_t kMaxRecordText = 4096;
/// Longest array a call may carry (the largest NPC layout fits many times over).
inline constexpr std::size_t kMaxCallArray = 4096;

/// Why a call must be dropped; none when it may be applied. Checks the parameters' number and kinds, finite
/// numbers, the bounds of texts and arrays, the sender and the side of the view it arrived at.
std::optional<std::string> CheckRemoteCall(const RemoteCall& call, const services::rooms::NetValues& args,
                                           const CallOrigin& origin);
/// The kind of one value.
ArgKind KindOf(const services::rooms::NetValue& value);
