/*
 * Reads and writes account and character records in the tree database and hands results back
 * through callbacks. The simple getters and setters build a key list and go through Read, Write or
 * Remove, which check the keys and turn a refused or failed request into a move to
 * DisconnectState, without running the success callback. Post carries results to the main thread,
 * but some methods call back on the thread that delivers the answer, so a caller must know which
 * kind it uses. Init must set databaseR first. The roster load spans frames: SuploadCharList
 * starts it, and Update finishes or restarts it.
 */
#include "game/cloud/fire_base_processor.hpp"

#include <mutex>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/sh.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/cloud_records.hpp"
#include "game/cloud/user_authorization.hpp"
#include "game/progression/player_entity_operator.hpp"

using services::tree::DependencyStatus;
using services::tree::Leaf;
using services::tree::Snapshot;
using services::tree::TaskResult;
using Path = SH::NetRootPath;

namespace {

/// Expected characters while the list has not arrived.
constexpr std::int64_t kListNotArrived = 99;
// Update compares these limits with the DeltaTime summed since the list arrived; the shorter one
// applies once a first character is in.
constexpr float kListTimeout = 10;
constexpr float kCharacterTimeout = 3;
/// What the records hold when a value is absent.
constexpr int kMMpointsAbsent = 1500;
constexpr int kEnergyAbsent = 10000;
// CreationBatch writes the same slot, so a record without the value reads like a new one.
constexpr int kWeaponSlot = 10;
constexpr int kAlive = -1;
constexpr const char* kPercentAbsent = "100";
constexpr const char* kConsumeBindAbsent = "-1,-1,-1,-1,-1,-1,-1,-1";
constexpr const char* kQuestsAbsent = "_";
constexpr const char* kCraftLineAbsent = "-1";

void Post(engine::Action<> action) {
  // While Shutdown runs, actions are dropped before AppHelper::Current() is touched, since the
  // game may be gone by then.
  if (CloudLink::Closing()) return;
  AppHelper::Current()->DeferredInvoke(std::move(action));
}

/// The failure of every request: the game goes to `DisconnectState`, from the main thread.
void RequestDisconnect() {
  Post(engine::Action<>([] { AppHelper::Current()->AddNextState(GameStates::DisconnectState, false); }));
}

/// Says why a request failed, without any value it carried.
void Failed(const std::string& path, const TaskResult& result) {
  engine::Log::Warning("cloud request on {} failed: {}", path, result.error);
  RequestDisconnect();
}

std::string TextOr(const Snapshot& node, const std::string& absent) { return node.exists ? node.Text() : absent; }
// Falls back in two cases: the node is missing, or its text is no signed 32-bit integer. With
// absent 10, both a missing node and "abc" give 10.
int IntOr(const Snapshot& node, int absent) {
  return node.exists ? CloudRecords::ParseInt(node.Text(), absent) : absent;
}

std::mutex& DefenceRateLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// The request pattern.

FireBaseProcessor::Root FireBaseProcessor::Node(const Root& root, const Keys& keys) {
  // A null root means that Init has not set databaseR yet. Keys are tested one by one before they
  // extend the path, so a single bad key refuses the whole request; an empty key list gives the
  // root itself.
  if (!root) return std::nullopt;
  auto node = *root;
  for (const auto& key : keys) {
    if (!CloudRecords::IsUsableKey(key)) return std::nullopt;
    node = node.Child(key);
  }
  return node;
}

namespace {
/// A request that could not be made: no client yet, or a key that would retarget it.
void Refused(const std::vector<std::string>& keys) {
  engine::Log::Warning("cloud request refused: {} keys, one of them unusable, or no database", keys.size());
  RequestDisconnect();
}
}  // namespace

// Runs success with the snapshot on the thread that delivers the answer; a missing node is still a
// success, with exists false. On failure success is never called, so a chain of requests built
// inside it stops there.
void FireBaseProcessor::Read(const Root& root, const Keys& keys, SnapshotDone success) {
  auto node = Node(root, keys);
  if (!node) return Refused(keys);
  std::string path = node->Path();
  node->Get([path, success = std::move(success)](const TaskResult& result, const Snapshot& snapshot) {
    if (!result.Succeeded()) return Failed(path, result);
    success(snapshot);
  });
}

void FireBaseProcessor::Write(const Root& root, const Keys& keys, Leaf value, std::function<void()> success) {
  auto node = Node(root, keys);
  if (!node) return Refused(keys);
  std::string path = node->Path();
  node->Set(std::move(value), [path, success = std::move(success)](const TaskResult& result) {
    if (!result.Succeeded()) return Failed(path, result);
    // An empty success is allowed: setters without a callback still report a failure, but nothing
    // tells their caller of success.
    if (success) success();
  });
}

// The entries hold full paths from the root and are not checked here, so a caller must test a GUID
// or item id with IsUsableKey before joining it into a path. A failure is logged under "/" because
// the update has no single path.
void FireBaseProcessor::UpdatePaths(const Root& root, services::tree::UpdateEntries entries,
                                    std::function<void()> success) {
  if (!root) return Refused({});
  root->Update(std::move(entries), [success = std::move(success)](const TaskResult& result) {
    if (!result.Succeeded()) return Failed("/", result);
    if (success) success();
  });
}

void FireBaseProcessor::Remove(const Root& root, const Keys& keys, std::function<void()> success) {
  auto node = Node(root, keys);
  if (!node) return Refused(keys);
  std::string path = node->Path();
  node->Remove([path, success = std::move(success)](const TaskResult& result) {
    if (!result.Succeeded()) return Failed(path, result);
    if (success) success();
  });
}

void FireBaseProcessor::ReadTextOnMain(const Keys& keys, std::string absent, Text callback) const {
  Read(databaseR, keys, [absent, callback](const Snapshot& node) {
    std::string text = TextOr(node, absent);
    Post(engine::Action<>([callback, text] { callback(text); }));
  });
}

void FireBaseProcessor::ReadIntOnMain(const Keys& keys, int absent, Number callback) const {
  Read(databaseR, keys, [absent, callback](const Snapshot& node) {
    int value = IntOr(node, absent);
    Post(engine::Action<>([callback, value] { callback(value); }));
  });
}

void FireBaseProcessor::ReadUnsignedOnMain(const Keys& keys, engine::Action<std::uint32_t> callback) const {
  Read(databaseR, keys, [callback](const Snapshot& node) {
    // Zero stands for three cases: a missing node, an unreadable text and a stored 0.
    std::uint32_t value = node.exists ? CloudRecords::ParseUnsigned(node.Text()) : 0;
    Post(engine::Action<>([callback, value] { callback(value); }));
  });
}

void FireBaseProcessor::ReadTextOnWorker(const Keys& keys, std::string absent, Text callback) const {
  // No Post here: the callback runs at once on the thread that delivers the answer. A callback
  // that touches game objects has to get to the main thread itself.
  Read(databaseR, keys, [absent, callback](const Snapshot& node) { callback(TextOr(node, absent)); });
}

void FireBaseProcessor::ReadIntOnWorker(const Keys& keys, int absent, Number callback) const {
  Read(databaseR, keys, [absent, callback](const Snapshot& node) { callback(IntOr(node, absent)); });
}

// Connection.

FireBaseProcessor::~FireBaseProcessor() {
  // The client may have been closed before this component goes.
  if (databaseR && CloudLink::Existing() == &databaseR->Database()) databaseR->Database().GoOffline();
  _ready = nullptr;
}

// Spans several frames when the dependencies need work. rdy is called directly when inited is
// already set, and through Post after a fresh start; without a client it is not called and the
// game goes to the disconnect state.
engine::Routine FireBaseProcessor::Init(Done rdy) {
  if (inited) {
    rdy();
    co_return;
  }
  auto* tree = CloudLink::Tree();
  if (!tree) {
    RequestDisconnect();
    co_return;
  }
  if (tree->CheckDependencies() != DependencyStatus::Available) {
    // The callback keeps its own copy of the shared flag, so it can store the result without
    // touching this component, while the coroutine looks at the flag once a frame.
    auto status = dependencyStatus;
    tree->CheckAndFixDependencies([status](DependencyStatus result) { status->store(result); });
    while (dependencyStatus->load() != DependencyStatus::Available) co_await engine::NextFrame();
  }
  databaseR = tree->Root();
  tree->GoOnline();
  inited = true;
  Post(rdy);
}

void FireBaseProcessor::Offline() {
  if (!databaseR || databaseR->Database().CheckDependencies() != DependencyStatus::Available) return;
  databaseR->Database().GoOffline();
  // With the flag cleared, the next Init runs in full and goes online again; databaseR stays set
  // meanwhile.
  inited = false;
}

// Unlike Offline, this leaves inited set, so a later Init answers at once without calling
// GoOnline.
void FireBaseProcessor::Disconnect() {
  if (databaseR) databaseR->Database().GoOffline();
}

void FireBaseProcessor::FailConnection(Done) { RequestDisconnect(); }

void FireBaseProcessor::CheckVersion(Number version) {
  Read(databaseR, {Path::ProjectVersion}, [version](const Snapshot& node) {
    // A value that is no integer matches no accepted version.
    int value = IntOr(node, 0);
    Post(engine::Action<>([version, value] { version(value); }));
  });
}

// The defence-rate subscription.

void FireBaseProcessor::RefreshDefRate::UpdateDefenceRate(const Snapshot& changed) {
  std::vector<int> values;
  {
    std::lock_guard guard(DefenceRateLock());
    // Key "0" goes to the first place and any other key to the second.
    size_t index = changed.key == "0" ? 0 : 1;
    // Growing the list keeps a value that is already there and fills the rest with 0: if the first
    // change is "35" under key "1", the subscriber gets {0, 35}.
    newValue.resize(2);
    newValue[index] = CloudRecords::ParseInt(changed.Text(), 0);
    // A copy leaves the lock, so the posted action never reads newValue while another change
    // writes it.
    values = newValue;
  }
  auto deliver = NewDefRate;
  Post(engine::Action<>([deliver, values] { deliver(values); }));
}

void FireBaseProcessor::SubcribeChangeStat(const std::string& guid, std::shared_ptr<RefreshDefRate> refreshDefRate) {
  if (!refreshDefRate) return;
  auto node = Node(databaseR, {Path::CharactersPath, guid, Path::SharingParams});
  if (!node) return Refused({guid});
  // The handler holds a weak pointer and refreshList an owning one, so the client's handler does
  // not keep the subscriber alive; a change that arrives after it is gone is ignored.
  std::weak_ptr<RefreshDefRate> weak = refreshDefRate;
  auto handler = node->AddChildChanged([weak](const Snapshot& changed) {
    if (auto subscriber = weak.lock()) subscriber->UpdateDefenceRate(changed);
  });
  refreshList.push_back({std::move(refreshDefRate), *node, handler});
}

void FireBaseProcessor::UnsubcribeChangeStat(const std::string& guid) {
  for (auto entry = refreshList.begin(); entry != refreshList.end(); ++entry) {
    // Only the first entry with this GUID is removed, so two subscriptions for one GUID need two
    // calls. The handler is taken off before the entry is erased, because the entry holds the node
    // and the handler that this step needs.
    if (entry->subscriber->guid != guid) continue;
    entry->node.RemoveChildChanged(entry->handler);
    refreshList.erase(entry);
    return;
  }
}

// Character record writes.

void FireBaseProcessor::SetMMpoints(const std::string& guid, int points) {
  // Written as a number, like pvp, energy and the class below, while values such as Level and Hp
  // are stored as text. IntOr reads both forms through Text().
  Write(databaseR, {Path::CharactersPath, guid, Path::MMpoints}, points);
}
void FireBaseProcessor::SetPvP(const std::string& guid, int points) {
  Write(databaseR, {Path::CharactersPath, guid, Path::pvp}, points);
}
void FireBaseProcessor::SetEnergy(const std::string& guid, int energy) {
  Write(databaseR, {Path::CharactersPath, guid, Path::energy}, energy);
}
void FireBaseProcessor::SetClass(const std::string& guid, int masterClass, Done callback) {
  // Post carries the callback to the main thread after the write has succeeded; Dead and
  // UploadEquiped run theirs in place.
  Write(databaseR, {Path::CharactersPath, guid, Path::MasterClass}, masterClass, [callback] { Post(callback); });
}
void FireBaseProcessor::SetCraftLine(const std::string& guid, const std::string& line, Done callback) {
  Write(databaseR, {Path::CharactersPath, guid, Path::CraftLine}, line, [callback] { Post(callback); });
}
void FireBaseProcessor::PushQuestCompleted(const std::string& guid, const std::string& text) {
  // The text replaces the stored one, so a caller passes the full value and not just an addition.
  Write(databaseR, {Path::CharactersPath, guid, Path::CompQuests}, text);
}
void FireBaseProcessor::PushQuestProgress(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::QuestData}, text);
}
void FireBaseProcessor::SetBoxes(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::boxes}, text);
}
void FireBaseProcessor::SetBosses(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::bs}, text);
}
void FireBaseProcessor::SetKNCP(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::KNCP}, text);
}
void FireBaseProcessor::SetCoupon(const std::string& guid, const std::vector<std::string>& codes) {
  // The codes {"A", "B"} become "A_B". SplitCoupons cuts at every "_", so a code must not hold one
  // itself.
  Write(databaseR, {Path::CharactersPath, guid, Path::coupons}, CloudRecords::CouponsText(codes));
}
void FireBaseProcessor::SendHealth(const std::string& guid, int percent) {
  Write(databaseR, {Path::CharactersPath, guid, Path::Hp}, engine::text::FromInt(percent));
}
void FireBaseProcessor::SendMana(const std::string& guid, int percent) {
  Write(databaseR, {Path::CharactersPath, guid, Path::Mp}, engine::text::FromInt(percent));
}
void FireBaseProcessor::SendPosition(const std::string& guid, int scene, const std::string& position) {
  Keys positionKeys{Path::CharactersPath, guid, Path::Position};
  // The position goes out only after the scene is stored. If the scene write fails, the position
  // is not sent, so it cannot end up beside a scene it does not belong to. The root is captured by
  // value, so the second write does not need this component.
  Write(databaseR, {Path::CharactersPath, guid, Path::Scene}, engine::text::FromInt(scene),
        [root = databaseR, positionKeys, position] { Write(root, positionKeys, position); });
}
void FireBaseProcessor::Dead(const std::string& guid, int status, Done callback) {
  Write(databaseR, {Path::CharactersPath, guid, Path::DeadStatus}, engine::text::FromInt(status),
        [callback] { callback(); });
}
void FireBaseProcessor::SetBindConsumePanel(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::ConsumeBind}, text);
}
void FireBaseProcessor::AttuneSpells(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::AttunedSpells}, text);
}
void FireBaseProcessor::AddSpell(const std::string& guid, const std::string& text) {
  Write(databaseR, {Path::CharactersPath, guid, Path::GettedSpells}, text);
}
void FireBaseProcessor::UploadCharacteristics(const std::string& guid, const std::vector<std::int32_t>& characteristics,
                                              int freePoints, Done callback) {
  if (!CloudRecords::IsUsableKey(guid)) return Refused({guid});
  UpdatePaths(databaseR, CloudRecords::CharacteristicsUpdate(guid, characteristics, freePoints),
              [callback] { callback(); });
}
void FireBaseProcessor::ChangeCWESlot(const std::string& guid, int slot) {
  Write(databaseR, {Path::CharactersPath, guid, Path::CWESlot}, engine::text::FromInt(slot));
}
void FireBaseProcessor::SetLvl(const std::string& guid, int level) {
  Write(databaseR, {Path::CharactersPath, guid, Path::Level}, engine::text::FromInt(level));
}
void FireBaseProcessor::SetFp(const std::string& guid, int points) {
  Write(databaseR, {Path::CharactersPath, guid, Path::Fp}, engine::text::FromInt(points));
}
void FireBaseProcessor::SetLCheckPoint(const std::string& guid, int checkPoint) {
  Write(databaseR, {Path::CharactersPath, guid, Path::LastCheckPoint}, engine::text::FromInt(checkPoint));
}
void FireBaseProcessor::SetProgress(const std::string& guid, int progress) {
  Write(databaseR, {Path::CharactersPath, guid, Path::Prgs}, engine::text::FromInt(progress));
}
void FireBaseProcessor::SetExp(const std::string& guid, std::uint32_t exp) {
  // ParseUnsigned reads this text back up to 4294967295, where ParseInt would give its fallback
  // for anything above 2147483647.
  Write(databaseR, {Path::CharactersPath, guid, Path::Exp}, engine::text::FromInt(exp));
}
void FireBaseProcessor::SetSP(const std::string& guid, std::uint32_t sp) {
  Write(databaseR, {Path::CharactersPath, guid, Path::Sp}, engine::text::FromInt(sp));
}
void FireBaseProcessor::SetGold(const std::string& guid, std::uint32_t gold) {
  Write(databaseR, {Path::CharactersPath, guid, Path::CharacterGold}, engine::text::FromInt(gold));
}
void FireBaseProcessor::UploadInventoryItem(const std::string& guid, const std::string& uid, const std::string& item,
                                            Done callback) {
  if (!CloudRecords::IsUsableKey(guid) || !CloudRecords::IsUsableKey(uid)) return Refused({guid, uid});
  std::string path = std::string("/") + Path::CharactersPath + "/" + guid + "/" + Path::CharInventory + "/" + uid;
  UpdatePaths(databaseR, {{path, item}}, [callback] { callback(); });
}
void FireBaseProcessor::RemoveFromInventorItem(const std::string& guid, const std::string& uid, Done callback) {
  // The reserved entry keeps the inventory node; no item may take its key away.
  if (uid == Path::Reserved) return Refused({guid, uid});
  Remove(databaseR, {Path::CharactersPath, guid, Path::CharInventory, uid}, [callback] { callback(); });
}
void FireBaseProcessor::UploadEquiped(const std::string& guid, int slot, const std::string& item, Done callback) {
  Write(databaseR, {Path::CharactersPath, guid, Path::CharEquiped, engine::text::FromInt(slot)}, item,
        [callback] { callback(); });
}

// Character record reads.

void FireBaseProcessor::GetMMpoints(const std::string& guid, Number callback) {
  // CreationBatch does not write this key, so a new character reads as 1500 until SetMMpoints
  // stores a value.
  ReadIntOnMain({Path::CharactersPath, guid, Path::MMpoints}, kMMpointsAbsent, callback);
}
void FireBaseProcessor::GetPvP(const std::string& guid, Number callback) {
  ReadIntOnMain({Path::CharactersPath, guid, Path::pvp}, 0, callback);
}
void FireBaseProcessor::GetEnergy(const std::string& guid, Number callback) {
  ReadIntOnMain({Path::CharactersPath, guid, Path::energy}, kEnergyAbsent, callback);
}
void FireBaseProcessor::GetClass(const std::string& guid, Number callback) {
  ReadIntOnMain({Path::CharactersPath, guid, Path::MasterClass}, 0, callback);
}
void FireBaseProcessor::GetCraftLine(const std::string& guid, Text callback) {
  ReadTextOnMain({Path::CharactersPath, guid, Path::CraftLine}, kCraftLineAbsent, callback);
}
void FireBaseProcessor::GetQuestData(const std::string& guid, engine::Action<std::string, std::string> callback) {
  Keys completedKeys{Path::CharactersPath, guid, Path::CompQuests};
  // Two reads in a chain: the second starts in the answer to the first, and the callback is posted
  // once, when both have succeeded. They are separate requests, so a write between them can show
  // in the second text only.
  Read(databaseR, {Path::CharactersPath, guid, Path::QuestData},
       [root = databaseR, completedKeys, callback](const Snapshot& active) {
         std::string activeText = TextOr(active, kQuestsAbsent);
         Read(root, completedKeys, [activeText, callback](const Snapshot& completed) {
           std::string completedText = TextOr(completed, kQuestsAbsent);
           Post(engine::Action<>([callback, activeText, completedText] { callback(activeText, completedText); }));
         });
       });
}
void FireBaseProcessor::GetBoxes(const std::string& guid, Text callback) {
  ReadTextOnMain({Path::CharactersPath, guid, Path::boxes}, "", callback);
}
void FireBaseProcessor::GetBosses(const std::string& guid, Text callback) {
  ReadTextOnMain({Path::CharactersPath, guid, Path::bs}, "", callback);
}
void FireBaseProcessor::GetKNCP(const std::string& guid, Text callback) {
  ReadTextOnMain({Path::CharactersPath, guid, Path::KNCP}, "", callback);
}
void FireBaseProcessor::CheckProgress(const std::string& guid, Number callback) {
  ReadIntOnMain({Path::CharactersPath, guid, Path::Prgs}, 0, callback);
}
void FireBaseProcessor::GetPosition(const std::string& guid, engine::Action<int, std::string> callback) {
  Keys positionKeys{Path::CharactersPath, guid, Path::Position};
  // Follows the same order as SendPosition, scene first. A missing scene gives 0 and a missing
  // position gives the start position, so an empty record places the character where a new one
  // begins.
  Read(databaseR, {Path::CharactersPath, guid, Path::Scene},
       [root = databaseR, positionKeys, callback](const Snapshot& sceneNode) {
         int scene = IntOr(sceneNode, 0);
         Read(root, positionKeys, [scene, callback](const Snapshot& position) {
           std::string text = TextOr(position, CloudRecords::kStartPosition);
           Post(engine::Action<>([callback, scene, text] { callback(scene, text); }));
         });
       });
}
void FireBaseProcessor::GetCWESlot(const std::string& guid, Number callback) {
  ReadIntOnMain({Path::CharactersPath, guid, Path::CWESlot}, kWeaponSlot, callback);
}
void FireBaseProcessor::GetGold(const std::string& guid, engine::Action<std::uint32_t> callback) {
  ReadUnsignedOnMain({Path::CharactersPath, guid, Path::CharacterGold}, callback);
}
void FireBaseProcessor::GetSP(const std::string& guid, engine::Action<std::uint32_t> callback) {
  ReadUnsignedOnMain({Path::CharactersPath, guid, Path::Sp}, callback);
}
void FireBaseProcessor::GetCoupons(const std::string& guid, Texts callback) {
  Read(databaseR, {Path::CharactersPath, guid, Path::coupons}, [callback](const Snapshot& node) {
    callback(node.exists ? CloudRecords::SplitCoupons(node.Text()) : std::vector<std::string>());
  });
}
void FireBaseProcessor::GetHealth(const std::string& guid, Text callback) {
  ReadTextOnWorker({Path::CharactersPath, guid, Path::Hp}, kPercentAbsent, callback);
}
void FireBaseProcessor::GetMana(const std::string& guid, Text callback) {
  // A new record holds no mana value, so it reads as "100" until SendMana writes one.
  ReadTextOnWorker({Path::CharactersPath, guid, Path::Mp}, kPercentAbsent, callback);
}
void FireBaseProcessor::GetStatusDead(const std::string& guid, Number callback) {
  ReadIntOnWorker({Path::CharactersPath, guid, Path::DeadStatus}, kAlive, callback);
}
void FireBaseProcessor::GetBindConsumePanel(const std::string& guid, Text callback) {
  ReadTextOnWorker({Path::CharactersPath, guid, Path::ConsumeBind}, kConsumeBindAbsent, callback);
}
void FireBaseProcessor::GetSpells(const std::string& guid, Text callback) {
  ReadTextOnWorker({Path::CharactersPath, guid, Path::GettedSpells}, "", callback);
}
void FireBaseProcessor::GetAttunedSpells(const std::string& guid, Text callback) {
  ReadTextOnWorker({Path::CharactersPath, guid, Path::AttunedSpells}, "", callback);
}
void FireBaseProcessor::GetCharacterName(const std::string& guid, Text callback) {
  ReadTextOnWorker({Path::CharactersPath, guid, Path::CharName}, "", callback);
}
void FireBaseProcessor::GetLastCheckPoint(const std::string& guid, Number callback) {
  ReadIntOnWorker({Path::CharactersPath, guid, Path::LastCheckPoint}, 0, callback);
}
void FireBaseProcessor::GetCharacterInventory(const std::string& guid, Texts callback) {
  Read(databaseR, {Path::CharactersPath, guid, Path::CharInventory},
       [callback](const Snapshot& node) { callback(CloudRecords::InventoryItems(node)); });
}
void FireBaseProcessor::GetExpFp(const std::string& guid, engine::Action<std::uint32_t, int> callback) {
  Keys fpKeys{Path::CharactersPath, guid, Path::Fp};
  Read(databaseR, {Path::CharactersPath, guid, Path::Exp},
       [root = databaseR, fpKeys, callback](const Snapshot& expNode) {
         std::uint32_t exp = expNode.exists ? CloudRecords::ParseUnsigned(expNode.Text()) : 0;
         Read(root, fpKeys, [exp, callback](const Snapshot& fpNode) { callback(exp, IntOr(fpNode, 0)); });
       });
}
void FireBaseProcessor::GetCharacterParams(const std::string& guid,
                                           engine::Action<int, std::vector<std::int32_t>> callback) {
  Keys attributeKeys{Path::CharactersPath, guid, Path::Characteristics};
  Read(databaseR, {Path::CharactersPath, guid, Path::Level},
       [root = databaseR, attributeKeys, callback](const Snapshot& levelNode) {
         int level = IntOr(levelNode, 1);
         Read(root, attributeKeys,
              [level, callback](const Snapshot& node) { callback(level, CloudRecords::Characteristics(node)); });
       });
}

// Ends in one of three ways, posted to the main thread: data with the appearance and equipment,
// missing when the character has no appearance, or failed when the GUID is refused or a read
// fails. In the last case Refused or Failed has already asked for the disconnect state. A missing
// appearance is no error and skips the second read.
void FireBaseProcessor::ReadCharacterData(
    const Root& root, const std::string& guid,
    engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> data, engine::Action<> missing,
    engine::Action<> failed) {
  auto appearance = Node(root, {Path::CharactersPath, guid, Path::CharWrapData});
  auto equiped = Node(root, {Path::CharactersPath, guid, Path::CharEquiped});
  if (!appearance || !equiped) {
    Refused({guid});
    return Post(failed);
  }
  std::string path = appearance->Path();
  appearance->Get([path, equiped = *equiped, data, missing, failed](const TaskResult& result, const Snapshot& node) {
    if (!result.Succeeded()) {
      Failed(path, result);
      return Post(failed);
    }
    if (!node.exists) return Post(missing);
    std::string wrapper = node.Text();
    // The second read is issued from the main thread.
    Post(engine::Action<>([equiped, wrapper, data, failed] {
      std::string equipedPath = equiped.Path();
      equiped.Get([equipedPath, wrapper, data, failed](const TaskResult& result, const Snapshot& items) {
        if (!result.Succeeded()) {
          Failed(equipedPath, result);
          return Post(failed);
        }
        std::vector<std::string> texts, slots;
        CloudRecords::EquipedItems(items, texts, slots);
        Post(engine::Action<>([data, wrapper, texts, slots] { data(wrapper, texts, slots); }));
      });
    }));
  });
}

void FireBaseProcessor::GetCharacterData(
    const std::string& guid, engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> callback) {
  // A record without its appearance answers as an empty one; only the roster leaves such a character out.
  engine::Action<> missing([callback] { callback("", {}, {}); });
  ReadCharacterData(databaseR, guid, callback, missing, {});
}

// Accounts and characters.

void FireBaseProcessor::ChekOrReg(const std::string& newguid, engine::Action<bool> completed) {
  // Goes to the client directly instead of through Read: a refused key or a failed request answers
  // false, like an unknown account, and does not cause a disconnect.
  auto node = Node(databaseR, {Path::AccountsData, newguid});
  if (!node) return completed(false);
  node->Get([completed](const TaskResult& result, const Snapshot& snapshot) {
    completed(result.Succeeded() && snapshot.exists);
  });
}

void FireBaseProcessor::RegistrationNewAccountFromGUID(const std::string& newguid, Done completed) {
  // The reserved child makes the character list exist while it holds no character.
  // CheckCountOfCharacters and SuploadCharList take it off their counts.
  Write(databaseR, {Path::AccountsData, newguid, Path::AccProtector, Path::Reserved}, Path::Reserved,
        [completed] { completed(); });
}

void FireBaseProcessor::StartWithCheckOfReg(Done rdy) {
  std::string account = UserAuthorization::CurrentGUID;
  Keys reserved{Path::AccountsData, account, Path::AccProtector, Path::Reserved};
  ChekOrReg(account, engine::Action<bool>([root = databaseR, reserved, rdy](bool exists) {
              // A false answer may also mean that the check itself failed. The write below touches
              // only the reserved child, so characters already listed stay, and if it fails as
              // well, Write asks for the disconnect state.
              if (exists) return Post(rdy);
              Write(root, reserved, Path::Reserved, [rdy] { Post(rdy); });
            }));
}

void FireBaseProcessor::CheckCountOfCharacters(engine::Action<std::int64_t> callback) {
  Read(databaseR, {Path::AccountsData, UserAuthorization::CurrentGUID, Path::AccProtector},
       [callback](const Snapshot& node) {
         // One is taken off for the reserved child: three children mean two characters. The cast
         // to a signed type comes before the subtraction, so a list without children gives -1
         // instead of a huge number.
         std::int64_t count = static_cast<std::int64_t>(node.ChildrenCount()) - 1;
         Post(engine::Action<>([callback, count] { callback(count); }));
       });
}

void FireBaseProcessor::CreateCharacter(const std::string& guid, const std::string& name,
                                        const std::string& wrapperData, const std::vector<std::string>& equiped,
                                        const std::vector<std::string>& inventory,
                                        const std::vector<std::int32_t>& characteristics, int level,
                                        const std::vector<std::int32_t>& learnedSpells, Done callback) {
  if (!CloudRecords::IsUsableKey(guid)) return Refused({guid});
  auto batch =
      CloudRecords::CreationBatch(guid, wrapperData, equiped, inventory, characteristics, level, learnedSpells);
  Keys nameKeys{Path::CharactersPath, guid, Path::CharName};
  // The name goes into the account's list first and the record follows. If the record is then not
  // stored, the roster load meets a listed character without an appearance and leaves it out. The
  // lambda is mutable because it moves the batch on, so it may run just once.
  Write(databaseR, {Path::AccountsData, UserAuthorization::CurrentGUID, Path::AccProtector, guid}, name,
        [root = databaseR, nameKeys, name, batch = std::move(batch), callback]() mutable {
          // The caller's callback waits for the batch alone, not for this name write.
          Write(root, nameKeys, name);
          UpdatePaths(root, std::move(batch), [callback] { callback(); });
        });
}

void FireBaseProcessor::DeleteCharacter(const std::string& guid, Done callback) {
  Keys recordKeys{Path::CharactersPath, guid};
  // The list entry goes first: if the second removal fails, an unlisted record remains, which the
  // roster does not show.
  Remove(databaseR, {Path::AccountsData, UserAuthorization::CurrentGUID, Path::AccProtector, guid},
         [root = databaseR, recordKeys, callback] { Remove(root, recordKeys, [callback] { callback(); }); });
}

// The character-list load.

void FireBaseProcessor::UploadCharList(Done callback) {
  // The callback is kept in a field so that Update can restart the load through SuploadCharList
  // and still answer the caller. A second call before the load ends replaces it.
  SUploadedCharactersCallback = std::move(callback);
  SuploadCharList();
}

void FireBaseProcessor::SuploadCharList() {
  // Update may still be counting an earlier load when a new one starts. The cleared lists have
  // size 0, and 99 keeps them from matching the expected count before the new list arrives.
  checkSumUploadedCharacters = kListNotArrived;
  timeout = kListTimeout;
  cashedCharWrappers.clear();
  cashedCharNames.clear();
  cashedCharGuids.clear();
  cashedCharEquiped.clear();
  cashedChareqSlots.clear();
  int attempt = ++loadAttempt;
  auto self = engine::Ref<FireBaseProcessor>(this);
  Read(databaseR, {Path::AccountsData, UserAuthorization::CurrentGUID, Path::AccProtector},
       [self, attempt](const Snapshot& list) {
         // The list is handled on the main thread, so these fields and Update need no lock.
         Post(engine::Action<>([self, attempt, list] {
           auto* processor = self.Get();
           if (!processor || attempt != processor->loadAttempt) return;
           // The count includes the reserved entry, and skip lowers it again. With the reserved
           // entry and three characters it starts at 4 and falls to 3; if one of them has no
           // record it falls to 2, and the load is complete when two characters have arrived.
           processor->checkSumUploadedCharacters = static_cast<std::int64_t>(list.ChildrenCount());
           processor->callbackRequiredCheckSum = true;
           processor->currtime = 0;
           // Every answer is checked against the attempt it belongs to; answers of an abandoned attempt are dropped.
           auto current = [self, attempt] {
             auto* p = self.Get();
             return p && attempt == p->loadAttempt ? p : nullptr;
           };
           auto skip = engine::Action<>([current] {
             if (auto* p = current()) --p->checkSumUploadedCharacters;
           });
           for (const auto& child : list.children) {
             if (child.key == Path::Reserved) {
               Post(skip);
               continue;
             }
             std::string name = child.Text(), guid = child.key;
             engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> arrived(
                 [current, name, guid](std::string wrapper, std::vector<std::string> items,
                                       std::vector<std::string> slots) {
                   Post(engine::Action<>([current, wrapper, name, guid, items, slots] {
                     if (auto* p = current()) p->SCallbackUploadedCharacters(wrapper, name, guid, items, slots);
                   }));
                 });
             // A failed read ends the load: the game is leaving for the disconnect state, and starting again
             // would only fail again.
             engine::Action<> failed([current] {
               if (auto* p = current()) p->AbandonCharList();
             });
             // A listed character without a record is left out of the roster, so that the account reaches its lobby.
             ReadCharacterData(processor->databaseR, guid, arrived, skip, failed);
           }
         }));
       });
}

void FireBaseProcessor::AbandonCharList() {
  // Update stops counting, and the raised number makes the remaining answers of this load stale.
  // The stored callback is not called.
  callbackRequiredCheckSum = false;
  ++loadAttempt;
}

void FireBaseProcessor::SCallbackUploadedCharacters(const std::string& cashedCharWrapper,
                                                    const std::string& cashedCharName,
                                                    const std::string& cashedCharGuid,
                                                    const std::vector<std::string>& scashedCharEquiped,
                                                    const std::vector<std::string>& scashedChareqSlots) {
  // The five lists grow together, so one index means the same character in all of them; Update
  // measures progress by the first. Characters are added as their answers arrive, which need not
  // be the order of the account's list.
  cashedCharWrappers.push_back(cashedCharWrapper);
  cashedCharNames.push_back(cashedCharName);
  cashedCharGuids.push_back(cashedCharGuid);
  cashedCharEquiped.push_back(scashedCharEquiped);
  cashedChareqSlots.push_back(scashedChareqSlots);
  // The shorter limit counts from the arrival of the list, since currtime is not set back here.
  timeout = kCharacterTimeout;
}

void FireBaseProcessor::Update() {
  // Logins are polled before the early return, so they move on even when no roster load is
  // running.
  CloudLink::PollLogins();
  if (!callbackRequiredCheckSum) return;
  currtime += engine::Time::DeltaTime();
  // Checked before the time limit, so a load that completes in a late frame still counts. With no
  // characters the count falls to 0, matches the empty lists and answers with an empty roster.
  if (static_cast<std::int64_t>(cashedCharWrappers.size()) == checkSumUploadedCharacters) {
    PlayerEntityOperator::SetCharacters(cashedCharWrappers, cashedCharNames, cashedCharGuids, cashedCharEquiped,
                                        cashedChareqSlots);
    SUploadedCharactersCallback();
    callbackRequiredCheckSum = false;
    return;
  }
  if (currtime > timeout) {
    callbackRequiredCheckSum = false;
    checkSumUploadedCharacters = 0;
    // Starting again clears the partial lists and raises loadAttempt, so late answers from the
    // slow attempt cannot add a character twice.
    SuploadCharList();
  }
}

// Login links.

void FireBaseProcessor::GetLinker(const char* table, const std::string& id, Text res) const {
  // The id is used as a key of the table, so an unusable one is refused and res is not called.
  ReadTextOnMain({table, id}, "", res);
}
void FireBaseProcessor::SetLinker(const char* table, const std::string& id, const std::string& account,
                                  Done setted) const {
  // The link is stored under the login id with the account GUID as its value, and setted runs on
  // the main thread after the write.
  Write(databaseR, {table, id}, account, [setted] { Post(setted); });
}
void FireBaseProcessor::SetFBLinkerGuestID(const std::string& currentGUID, const std::string& fBLinkerID, Done setted) {
  // The public setters take the account first, while SetLinker takes the login id first.
  SetLinker(Path::FBLinkers, fBLinkerID, currentGUID, setted);
}
void FireBaseProcessor::GetFBLinker(const std::string& fBLinkerID, Text res) {
  GetLinker(Path::FBLinkers, fBLinkerID, res);
}
void FireBaseProcessor::SetGPCLinkerGuestID(const std::string& currentGUID, const std::string& GPClinker, Done setted) {
  SetLinker(Path::GPCLinkers, GPClinker, currentGUID, setted);
}
void FireBaseProcessor::GetGPCLinker(const std::string& gpcLinker, Text res) {
  GetLinker(Path::GPCLinkers, gpcLinker, res);
}

TARNMAIN_COMPONENT(FireBaseProcessor);
