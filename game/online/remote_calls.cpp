// The protocol of remote calls: one table row per call, and the checks a call passes before it is applied.
#include "game/online/remote_calls.hpp"

#include <fmt/core.h>
#include <cmath>

#include "engine/core/log.hpp"
#include "game/online/stream_component.hpp"
#include "services/rooms/room_client.hpp"

namespace {
using services::rooms::NetValue;
using services::rooms::NetValues;
using services::rooms::PlayerRef;
using services::rooms::RpcCall;
using S = StreamComponent;
using C = RpcCall;
using K = ArgKind;
using Texts = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;
using Bools = std::vector<bool>;

// Reads one parameter as the given type. The index is not checked, and std::get throws when the
// value holds another type, so a handler may run only after CheckRemoteCall has accepted the same
// call. The result refers into the call and is valid only as long as the call is.
template <class T>
const T& A(const C& call, std::size_t index) {
  return std::get<T>(call.args[index]);
}
// These short readers keep the table rows narrow. The reader and index in a handler must match the
// kinds listed in its row: ExecuteRoll lists two floats and reads F(c, 0) and F(c, 1). A mismatch
// still compiles and shows up only as an exception when the call arrives.
int I(const C& c, std::size_t i) { return A<std::int32_t>(c, i); }
float F(const C& c, std::size_t i) { return A<float>(c, i); }
bool B(const C& c, std::size_t i) { return A<bool>(c, i); }
// Unlike the number and vector readers this one returns a reference, so the text itself stays in
// the call.
const std::string& T(const C& c, std::size_t i) { return A<std::string>(c, i); }
engine::Vec3 V(const C& c, std::size_t i) { return A<glm::vec3>(c, i); }
engine::Quat Q(const C& c, std::size_t i) { return A<glm::quat>(c, i); }
PlayerRef P(const C& c, std::size_t i) { return A<PlayerRef>(c, i); }

// The target column names who a call is addressed to. The checks in CheckRemoteCall do not read
// it; where a call may be applied is decided by the arrival column, so the two have to be chosen
// to agree.
constexpr auto Others = CallTarget::Others, All = CallTarget::All, Owner = CallTarget::Owner, One = CallTarget::One,
               Master = CallTarget::Master;
// Who may send a call. ByHost is stricter than ByMaster: it wants the sender to be the master
// client and to own the view as well, while ByMaster accepts the master client on a view of any
// owner.
constexpr auto ByOwner = CallSender::ViewOwner, ByHost = CallSender::MasterOwnsView, ByMaster = CallSender::Master,
               MasterAnswers = CallSender::MasterAnswers, ByAnyone = CallSender::Anyone;
// Where a call may be applied: on the client that owns the view, on one that does not, or on both.
constexpr auto AtOwner = CallArrival::AtOwner, AtFollower = CallArrival::AtFollower, Anywhere = CallArrival::Anywhere;
// The usual text limit of a row. Rows without text parameters carry it too, where it has no
// effect.
constexpr std::size_t kGuid = kMaxGuidText;

// A row reads: name, target, permitted sender, place of arrival, parameter kinds in order, longest
// permitted text, handler. For example, ManaBurn takes one int and may come from anyone, but is
// applied only where the view is owned; ExecuteRoll takes two floats, must come from the view's
// owner, and is applied only where the view is not owned. Names must be unique, because
// FindRemoteCall returns the first match and a second row of the same name would not be reached.
const std::vector<RemoteCall> kCalls = {
    // Attacks and moves.
    {"ExecuteAttack", Others, ByOwner, AtFollower, {K::Int}, kGuid, [](S& s, const C& c) { s.ExecuteAttack(I(c, 0)); }},
    {"ExecuteSprintAttack", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.ExecuteSprintAttack(); }},
    {"ExecuteDodgeAttack", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.ExecuteDodgeAttack(); }},
    {"ExecuteParry", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.ExecuteParry(); }},
    {"ExecuteRoll",
     Others,
     ByOwner,
     AtFollower,
     {K::Float, K::Float},
     kGuid,
     [](S& s, const C& c) { s.ExecuteRoll(F(c, 0), F(c, 1)); }},
    {"SendBlock", Others, ByOwner, AtFollower, {K::Bool}, kGuid, [](S& s, const C& c) { s.SendBlock(B(c, 0)); }},
    {"WallBreak", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.WallBreak(); }},
    {"DisBalanced",
     Others,
     ByOwner,
     AtFollower,
     {K::Float, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.DisBalanced(F(c, 0), B(c, 1)); }},
    {"ExecuteBackStab", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.ExecuteBackStab(); }},
    {"AffectBackStabToOwner",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Vec3, K::Quat, K::Int},
     kGuid,
     [](S& s, const C& c) { s.AffectBackStabToOwner(V(c, 0), Q(c, 1), I(c, 2)); }},
    {"AffectBackStab",
     Others,
     ByOwner,
     AtFollower,
     {K::Vec3, K::Quat, K::Int},
     kGuid,
     [](S& s, const C& c) { s.AffectBackStab(V(c, 0), Q(c, 1), I(c, 2)); }},
    {"ExecuteSealedSpell",
     Others,
     ByOwner,
     AtFollower,
     {K::Int},
     kGuid,
     [](S& s, const C& c) { s.ExecuteSealedSpell(I(c, 0)); }},
    // Spells, projectiles and effects.
    {"CastSpell",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Float, K::Int},
     kGuid,
     [](S& s, const C& c) { s.CastSpell(I(c, 0), F(c, 1), I(c, 2)); }},
    {"RealiseSpell",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Vec3, K::Quat, K::Int, K::Text},
     kGuid,
     [](S& s, const C& c) { s.RealiseSpell(I(c, 0), V(c, 1), Q(c, 2), I(c, 3), T(c, 4)); }},
    {"ArmRealiseSpell",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Float},
     kGuid,
     [](S& s, const C& c) { s.ArmRealiseSpell(I(c, 0), F(c, 1)); }},
    {"PrepareNuke", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.PrepareNuke(); }},
    {"ShotNuke",
     Others,
     ByOwner,
     AtFollower,
     {K::Vec3, K::Vec3, K::Int, K::Text},
     kGuid,
     [](S& s, const C& c) { s.ShotNuke(V(c, 0), V(c, 1), I(c, 2), T(c, 3)); }},
    {"SetCollisionEffect",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::Int},
     kGuid,
     [](S& s, const C& c) { s.SetCollisionEffect(T(c, 0), I(c, 1)); }},
    {"Effect_CustomBind",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::Int, K::Vec3, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.Effect_CustomBind(T(c, 0), I(c, 1), V(c, 2), B(c, 3)); }},
    {"Effect_Final",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::Int, K::Vec3, K::Text},
     kGuid,
     [](S& s, const C& c) { s.Effect_Final(T(c, 0), I(c, 1), V(c, 2), T(c, 3)); }},
    {"Effect_Disable",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::Int},
     kGuid,
     [](S& s, const C& c) { s.Effect_Disable(T(c, 0), I(c, 1)); }},
    // Damage, hate and health.
    {"SimpleDamage",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::Int, K::Int, K::Vec3, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.SimpleDamage(T(c, 0), I(c, 1), I(c, 2), V(c, 3), B(c, 4)); }},
    {"Damage",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::Int, K::Int, K::Int, K::Vec3, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.Damage(T(c, 0), I(c, 1), I(c, 2), I(c, 3), V(c, 4), B(c, 5)); }},
    {"SimpleDamageAsOther",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Text, K::Int, K::Int, K::Vec3, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.SimpleDamageAsOther(T(c, 0), I(c, 1), I(c, 2), V(c, 3), B(c, 4)); }},
    {"PureDamage",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Text, K::Int},
     kGuid,
     [](S& s, const C& c) { s.PureDamage(T(c, 0), I(c, 1)); }},
    {"AddHate",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Text, K::Int},
     kGuid,
     [](S& s, const C& c) { s.AddHate(T(c, 0), I(c, 1)); }},
    {"ManaBurn", Owner, ByAnyone, AtOwner, {K::Int}, kGuid, [](S& s, const C& c) { s.ManaBurn(I(c, 0)); }},
    {"ChangedCurrentPercentHp",
     Others,
     ByOwner,
     AtFollower,
     {K::Float},
     kGuid,
     [](S& s, const C& c) { s.ChangedCurrentPercentHp(F(c, 0)); }},
    {"SendRestore",
     Owner,
     ByAnyone,
     AtOwner,
     {K::IntArray},
     kGuid,
     [](S& s, const C& c) {
       const Ints& values = A<Ints>(c, 0);
       // The general checks limit an array only from above, so the lower limit is tested here,
       // before the indexes 0 to 2 are read. Two amounts drop the call; of four, the first three
       // are used and the last is ignored.
       if (values.size() < 3) return engine::Log::Warning("Dropped the call \"SendRestore\": too few amounts");
       s.SendRestore({values[0], values[1], values[2]});
     }},
    // Statuses and defence.
    {"SendAddStatusToHost",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Int, K::Int, K::Int, K::Text},
     kGuid,
     [](S& s, const C& c) { s.SendAddStatusToHost(I(c, 0), I(c, 1), I(c, 2), T(c, 3)); }},
    {"ShareCriticalView",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Float},
     kGuid,
     [](S& s, const C& c) { s.ShareCriticalView(I(c, 0), F(c, 1)); }},
    {"ShareRemove", Others, ByOwner, AtFollower, {K::Int}, kGuid, [](S& s, const C& c) { s.ShareRemove(I(c, 0)); }},
    {"SetDefence",
     Others,
     ByOwner,
     AtFollower,
     {K::IntArray},
     kGuid,
     [](S& s, const C& c) { s.SetDefence(A<Ints>(c, 0)); }},
    {"GetDefence", Owner, ByAnyone, AtOwner, {K::Player}, kGuid, [](S& s, const C& c) { s.GetDefence(P(c, 0)); }},
    // Equipment.
    {"SetWear",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Int, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.SetWear(I(c, 0), I(c, 1), B(c, 2)); }},
    {"SetWeapon",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Int, K::Bool},
     kGuid,
     [](S& s, const C& c) { s.SetWeapon(I(c, 0), I(c, 1), B(c, 2)); }},
    {"UnEquipWear", Others, ByOwner, AtFollower, {K::Int}, kGuid, [](S& s, const C& c) { s.UnEquipWear(I(c, 0)); }},
    {"UnEquipWeapon", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.UnEquipWeapon(); }},
    // Falls, death and resurrection.
    {"SendFalling", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.SendFalling(); }},
    {"SendLanding", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.SendLanding(); }},
    {"HardLanding", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.HardLanding(); }},
    {"Death", Others, ByOwner, AtFollower, {K::Text}, kGuid, [](S& s, const C& c) { s.Death(T(c, 0)); }},
    {"DeathByAffect", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.DeathByAffect(); }},
    {"Ressurection", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.Ressurection(); }},
    {"Resed", Others, ByOwner, AtFollower, {}, kGuid, [](S& s, const C&) { s.Resed(); }},
    // Lock-on and turning.
    {"SendLockTarget",
     Others,
     ByOwner,
     AtFollower,
     {K::Text},
     kGuid,
     [](S& s, const C& c) { s.SendLockTarget(T(c, 0)); }},
    {"DropTarget", Owner, ByAnyone, AtOwner, {}, kGuid, [](S& s, const C&) { s.DropTarget(); }},
    {"RotateWhenMoving",
     Others,
     ByOwner,
     AtFollower,
     {K::Float},
     kGuid,
     [](S& s, const C& c) { s.RotateWhenMoving(F(c, 0)); }},
    // Handshakes.
    {"GetCharacterData",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Player},
     kGuid,
     [](S& s, const C& c) { s.GetCharacterData(P(c, 0)); }},
    {"SetCharacterData",
     One,
     ByOwner,
     AtFollower,
     {K::Text, K::Text, K::TextArray, K::TextArray, K::Int, K::Bool, K::Text},
     kMaxRecordText,
     [](S& s, const C& c) {
       // The larger text limit of this row holds for each text by itself: the three single texts
       // and every entry of the two text arrays.
       s.SetCharacterData(T(c, 0), T(c, 1), A<Texts>(c, 2), A<Texts>(c, 3), I(c, 4), B(c, 5), T(c, 6));
     }},
    {"SetGlobalProgress",
     Owner,
     ByMaster,
     AtOwner,
     {K::Int, K::IntArray},
     kGuid,
     [](S& s, const C& c) { s.SetGlobalProgress(I(c, 0), A<Ints>(c, 1)); }},
    {"InsertSide", Owner, ByAnyone, AtOwner, {K::Player}, kGuid, [](S& s, const C& c) { s.InsertSide(P(c, 0)); }},
    {"SetSide", One, ByOwner, AtFollower, {K::Int}, kGuid, [](S& s, const C& c) { s.SetSide(I(c, 0)); }},
    {"SetGUID", Owner, ByAnyone, AtOwner, {K::Player}, kGuid, [](S& s, const C& c) { s.SetGUID(P(c, 0)); }},
    {"SetStreamerWithGuid",
     One,
     ByOwner,
     AtFollower,
     {K::Text},
     kGuid,
     [](S& s, const C& c) { s.SetStreamerWithGuid(T(c, 0)); }},
    {"CheckCreatedIfWanted", Owner, ByAnyone, AtOwner, {}, kGuid, [](S& s, const C&) { s.CheckCreatedIfWanted(); }},
    {"GetStatsAI", Owner, ByAnyone, AtOwner, {K::Player}, kGuid, [](S& s, const C& c) { s.GetStatsAI(P(c, 0)); }},
    {"SetState",
     One,
     ByOwner,
     AtFollower,
     {K::Int, K::Float, K::TextArray, K::IntArray},
     kGuid,
     [](S& s, const C& c) { s.SetState(I(c, 0), F(c, 1), A<Texts>(c, 2), A<Ints>(c, 3)); }},
    {"CanBeUsedFromOther",
     Owner,
     ByAnyone,
     AtOwner,
     {K::Player},
     kGuid,
     [](S& s, const C& c) { s.CanBeUsedFromOther(P(c, 0)); }},
    {"AnswerTransfer", One, ByOwner, AtFollower, {K::Bool}, kGuid, [](S& s, const C& c) { s.AnswerTransfer(B(c, 0)); }},
    {"SetStatusMobs",
     Master,
     MasterAnswers,
     Anywhere,
     {K::Player, K::BoolArray, K::BoolArray, K::IntArray},
     kGuid,
     [](S& s, const C& c) {
       // Both iterators have to come from the same vector. That holds because A returns a
       // reference into the call; if it returned a copy, begin and end would belong to two
       // different temporaries.
       std::vector<int> tiers(A<Ints>(c, 3).begin(), A<Ints>(c, 3).end());
       // The tiers are a local copy, so they can be moved on without touching the call's own
       // parameters.
       s.SetStatusMobs(P(c, 0), A<Bools>(c, 1), A<Bools>(c, 2), std::move(tiers));
     }},
    // Chat and world events.
    {"GetChatMessage",
     All,
     ByOwner,
     Anywhere,
     {K::Text},
     kMaxChatText,
     [](S& s, const C& c) { s.GetChatMessage(T(c, 0)); }},
    {"SyncEvent",
     Others,
     ByHost,
     AtFollower,
     {K::Int, K::Text},
     kGuid,
     [](S& s, const C& c) { s.SyncEvent(I(c, 0), T(c, 1)); }},
    {"SendReadyBF", Others, ByHost, AtFollower, {K::Int}, kGuid, [](S& s, const C& c) { s.SendReadyBF(I(c, 0)); }},
    {"EnableFromTracking",
     Others,
     ByHost,
     AtFollower,
     {K::Int, K::Int},
     kGuid,
     [](S& s, const C& c) { s.EnableFromTracking(I(c, 0), I(c, 1)); }},
    {"DisableFromTracking",
     Others,
     ByHost,
     AtFollower,
     {K::Text},
     kGuid,
     [](S& s, const C& c) { s.DisableFromTracking(T(c, 0)); }},
    // Accepted, sent by nothing.
    {"ShareInvule",
     Others,
     ByOwner,
     AtFollower,
     {K::Int, K::Int, K::Int},
     kGuid,
     [](S& s, const C& c) { s.ShareInvule(I(c, 0), I(c, 1), I(c, 2)); }},
    {"CriticalEnding",
     Others,
     ByOwner,
     AtFollower,
     {K::Int},
     kGuid,
     [](S& s, const C& c) { s.CriticalEnding(I(c, 0)); }},
    {"Restore",
     Others,
     ByOwner,
     AtFollower,
     {K::Text, K::IntArray, K::Int},
     kGuid,
     [](S& s, const C& c) { s.Restore(T(c, 0), A<Ints>(c, 1), I(c, 2)); }},
    {"SetReward", Others, ByOwner, AtFollower, {K::Int}, kGuid, [](S& s, const C& c) { s.SetReward(I(c, 0)); }},
    {"RewardSettedCallback", Others, ByAnyone, AtOwner, {}, kGuid, [](S& s, const C&) { s.RewardSettedCallback(); }},
};

// Refuses NaN and infinity before they reach a handler. NaN makes ordinary comparisons false and
// spreads through every sum it enters, so one bad component could spoil a position or an amount
// for good. One is enough to fail the value: a vector of 1, NaN and 0 is refused. Kinds without
// floating-point parts pass.
bool Finite(const NetValue& value) {
  if (auto* f = std::get_if<float>(&value)) return std::isfinite(*f);
  if (auto* v = std::get_if<glm::vec2>(&value)) return std::isfinite(v->x) && std::isfinite(v->y);
  if (auto* v = std::get_if<glm::vec3>(&value))
    return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
  if (auto* q = std::get_if<glm::quat>(&value))
    return std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) && std::isfinite(q->w);
  return true;
}

/// The longest text or array in the value.
bool WithinBounds(const NetValue& value, std::size_t maxText) {
  // The size counts bytes, not letters: in UTF-8 an "é" takes two. A text of exactly maxText bytes
  // still passes.
  if (auto* text = std::get_if<std::string>(&value)) return text->size() <= maxText;
  if (auto* texts = std::get_if<Texts>(&value)) {
    // The number of entries is tested first, so an oversized array is refused without walking
    // through its texts.
    if (texts->size() > kMaxCallArray) return false;
    // Each entry is measured alone and the lengths are not added up, so an accepted array can hold
    // up to kMaxCallArray times maxText bytes.
    for (const auto& text : *texts)
      if (text.size() > maxText) return false;
    return true;
  }
  // Numbers and flags have a fixed size, so for these arrays the number of entries is the only
  // limit.
  if (auto* ints = std::get_if<Ints>(&value)) return ints->size() <= kMaxCallArray;
  if (auto* bools = std::get_if<Bools>(&value)) return bools->size() <= kMaxCallArray;
  // What remains has no variable length and needs no limit.
  return true;
}

const char* KindName(ArgKind kind) {
  // The position in this list is the number of the ArgKind, so the order must follow that
  // enumeration: 0 is "int", 7 is "int array", 10 is "player". The index is not checked; a kind
  // added to the enumeration needs its name here as well, or the lookup reads past the end.
  static const char* names[] = {"int",        "float",     "bool",       "text",       "vector2", "vector3",
                                "quaternion", "int array", "bool array", "text array", "player"};
  return names[static_cast<int>(kind)];
}

// Gives the reason for a refusal, or nothing when the call may be applied. The sender is judged
// first and the place of arrival second, so a call that fails both is reported with the sender's
// reason.
std::optional<std::string> CheckSender(const RemoteCall& call, const CallOrigin& origin) {
  // There is no default branch: a new CallSender value without a case of its own would skip the
  // sender test and meet only the arrival test.
  switch (call.sender) {
    case CallSender::ViewOwner:
      if (!origin.senderOwnsView) return "the sender does not own the view";
      break;
    case CallSender::MasterOwnsView:
      // Either condition alone is not enough: the master client is refused on another player's
      // view, and a visitor is refused on his own.
      if (!origin.senderOwnsView || !origin.senderIsMaster) return "only the host sends it, on its own view";
      break;
    case CallSender::Master:
      if (!origin.senderIsMaster) return "only the master client sends it";
      break;
    case CallSender::MasterAnswers:
      // One of the two ends must be the master client. This admits a request that arrives at the
      // master client as well as an answer that the master client sends to someone else.
      if (!origin.localIsMaster && !origin.senderIsMaster) return "only the master client answers it";
      break;
    // Only the sender is free here; the arrival test below still applies. A ManaBurn from any
    // client is therefore refused where the view is not owned.
    case CallSender::Anyone: break;
  }
  // The two arrival tests exclude each other, and Anywhere passes both. For a given view, AtOwner
  // needs origin.mine to be true and AtFollower needs it to be false.
  if (call.arrival == CallArrival::AtOwner && !origin.mine) return "it arrived at a view not owned here";
  if (call.arrival == CallArrival::AtFollower && origin.mine) return "it arrived at the view's owner";
  return std::nullopt;
}
}  // namespace

// The table is constant and lives until the program ends, so the span and the pointers from
// FindRemoteCall stay valid. It is filled during static initialisation, so global objects of other
// source files must not read it from their constructors.
std::span<const RemoteCall> RemoteCalls() { return kCalls; }

// The name must match exactly, including upper and lower case. An unknown name gives a null
// pointer, which the caller has to test before it reads the row.
const RemoteCall* FindRemoteCall(std::string_view name) {
  for (const auto& call : kCalls)
    if (call.name == name) return &call;
  return nullptr;
}

// The kind is simply the position of the held type in NetValue. ArgKind must list its values in
// the same order as the variant lists its types; changing only one of them would make valid calls
// fail or let a handler read the wrong type.
ArgKind KindOf(const NetValue& value) { return static_cast<ArgKind>(value.index()); }

// Returns the first reason for a refusal, or nothing if the call passes. It only judges and does
// not run the handler. A pass is what entitles the handler to read its parameters without further
// tests of number and type.
std::optional<std::string> CheckRemoteCall(const RemoteCall& call, const NetValues& args, const CallOrigin& origin) {
  // The number comes first because the loop uses the same index for both lists. ExecuteRoll with a
  // single float ends here with "1 parameters where 2 belong".
  if (args.size() != call.args.size())
    return fmt::format("{} parameters where {} belong", args.size(), call.args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The kinds must be equal, and nothing is converted: an int sent where ExecuteRoll wants its
    // second float gives "parameter 1 is a int where a float belongs", even though the number
    // would fit.
    if (KindOf(args[i]) != call.args[i])
      return fmt::format("parameter {} is a {} where a {} belongs", i, KindName(KindOf(args[i])),
                         KindName(call.args[i]));
    if (!Finite(args[i])) return fmt::format("parameter {} is not a finite number", i);
    // This reason also covers an array with too many entries, not just a long text.
    if (!WithinBounds(args[i], call.maxText)) return fmt::format("parameter {} is too long", i);
  }
  // The origin is judged last, so a malformed call is reported by its parameters even if its
  // sender was not entitled to it either.
  return CheckSender(call, origin);
}
