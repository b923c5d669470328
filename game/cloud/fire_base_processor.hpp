#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/routine.hpp"
#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"
#include "services/tree/tree_client.hpp"

/// The game's client of the cloud database: one asynchronous operation per stored value of the account and its
/// characters. A character's values live under "Ch"/GUID. A request that fails posts a switch to `DisconnectState`
/// and never calls its callback. Callbacks said to arrive on a worker thread must only hand their values on.
class FireBaseProcessor : public Singleton<FireBaseProcessor>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  using Done = engine::Action<>;
  using Text = engine::Action<std::string>;
  using Number = engine::Action<int>;
  using Texts = engine::Action<std::vector<std::string>>;

  /// A subscriber to the two defence-rate values under a character's "SharingParams".
  class RefreshDefRate {
   public:
    std::string guid;
    engine::Action<std::vector<int>> NewDefRate;
    std::vector<int> newValue = {0, 0};

    /// The child-changed handler: stores the changed value and hands a copy of both to `NewDefRate` on the main
    /// thread. Runs on a worker thread.
    void UpdateDefenceRate(const services::tree::Snapshot& changed);
  };

  ~FireBaseProcessor() override;

  /// A routine for the caller to run: brings the client online, then runs `rdy` (at once when it is online already).
  engine::Routine Init(Done rdy);
  /// Takes the database offline when the client is online.
  void Offline();
  /// Takes the database offline; stays initialised.
  void Disconnect();
  /// Registers the current account in the database when it is missing there, then runs `rdy`.
  void StartWithCheckOfReg(Done rdy);

  void CheckVersion(Number version);
  /// Requests `DisconnectState` on the main thread; `action` is dropped, never called.
  void FailConnection(Done action);

  /// Answers (on a worker thread) whether the account node exists; a failed read answers false.
  void ChekOrReg(const std::string& newguid, engine::Action<bool> completed);
  /// Writes the account's reserved entry; `completed` on a worker thread.
  void RegistrationNewAccountFromGUID(const std::string& newguid, Done completed);

  // The login links; every answer on the main thread. A missing link reads as "".
  void SetFBLinkerGuestID(const std::string& currentGUID, const std::string& fBLinkerID, Done setted);
  void GetFBLinker(const std::string& fBLinkerID, Text res);
  void SetGPCLinkerGuestID(const std::string& currentGUID, const std::string& GPClinker, Done setted);
  void GetGPCLinker(const std::string& gpcLinker, Text res);

  void SetFallBack(engine::Action<std::string> onFallBack) override { _fallback = std::move(onFallBack); }
  void SetOnReady(engine::Action<> onReady) override { _ready = std::move(onReady); }
  void EnterGameState() override { _ready(); }
  void LoginState() override { _ready(); }
  void LobbyState() override { _ready(); }
  void CharacterCreationState() override { _ready(); }
  void GamePlayState() override { _ready(); }
  void DisconnectState() override { Disconnect(); }
  void Dispose() override { _ready(); }

  void GetMMpoints(const std::string& guid, Number callback);
  void SetMMpoints(const std::string& guid, int points);
  void GetPvP(const std::string& guid, Number callback);
  void SetPvP(const std::string& guid, int points);
  void GetEnergy(const std::string& guid, Number callback);
  void SetEnergy(const std::string& guid, int energy);
  void GetClass(const std::string& guid, Number callback);
  void SetClass(const std::string& guid, int masterClass, Done callback);
  void GetCraftLine(const std::string& guid, Text callback);
  void SetCraftLine(const std::string& guid, const std::string& line, Done callback);
  void PushQuestCompleted(const std::string& guid, const std::string& text);
  void PushQuestProgress(const std::string& guid, const std::string& text);
  /// Active quests first, completed second; main thread.
  void GetQuestData(const std::string& guid, engine::Action<std::string, std::string> callback);
  void SetBoxes(const std::string& guid, const std::string& text);
  void SetBosses(const std::string& guid, const std::string& text);
  void SetKNCP(const std::string& guid, const std::string& text);
  void GetBoxes(const std::string& guid, Text callback);
  void GetBosses(const std::string& guid, Text callback);
  void GetKNCP(const std::string& guid, Text callback);
  void CheckCountOfCharacters(engine::Action<std::int64_t> callback);
  void CheckProgress(const std::string& guid, Number callback);
  /// Worker thread.
  void CreateCharacter(const std::string& guid, const std::string& name, const std::string& wrapperData,
                       const std::vector<std::string>& equiped, const std::vector<std::string>& inventory,
                       const std::vector<std::int32_t>& characteristics, int level,
                       const std::vector<std::int32_t>& learnedSpells, Done callback);
  void GetCoupons(const std::string& guid, Texts callback);
  void SetCoupon(const std::string& guid, const std::vector<std::string>& codes);
  /// Percent texts, "100" when absent; worker thread.
  void GetHealth(const std::string& guid, Text callback);
  void GetMana(const std::string& guid, Text callback);
  void SendHealth(const std::string& guid, int percent);
  void SendMana(const std::string& guid, int percent);
  /// Scene number and position text; main thread.
  void GetPosition(const std::string& guid, engine::Action<int, std::string> callback);
  void SendPosition(const std::string& guid, int scene, const std::string& position);
  /// Worker thread.
  void Dead(const std::string& guid, int status, Done callback);
  void GetStatusDead(const std::string& guid, Number callback);
  void SetBindConsumePanel(const std::string& guid, const std::string& text);
  void GetBindConsumePanel(const std::string& guid, Text callback);
  void AddSpell(const std::string& guid, const std::string& text);
  void AttuneSpells(const std::string& guid, const std::string& text);
  void GetSpells(const std::string& guid, Text callback);
  void GetAttunedSpells(const std::string& guid, Text callback);
  void SubcribeChangeStat(const std::string& guid, std::shared_ptr<RefreshDefRate> refreshDefRate);
  void UnsubcribeChangeStat(const std::string& guid);
  /// Worker thread.
  void UploadCharacteristics(const std::string& guid, const std::vector<std::int32_t>& characteristics, int freePoints,
                             Done callback);
  /// Worker thread.
  void DeleteCharacter(const std::string& guid, Done callback);
  /// Loads every character of the account, hands the lists to `PlayerEntityOperator::SetCharacters`, then calls back.
  void UploadCharList(Done callback);
  void GetCharacterName(const std::string& guid, Text callback);
  void GetCWESlot(const std::string& guid, Number callback);
  void ChangeCWESlot(const std::string& guid, int slot);
  /// Gold, experience and spell points are unsigned 32-bit values.
  void GetGold(const std::string& guid, engine::Action<std::uint32_t> callback);
  void SetLvl(const std::string& guid, int level);
  void SetFp(const std::string& guid, int points);
  void SetLCheckPoint(const std::string& guid, int checkPoint);
  void SetProgress(const std::string& guid, int progress);
  void SetExp(const std::string& guid, std::uint32_t exp);
  void SetSP(const std::string& guid, std::uint32_t sp);
  void SetGold(const std::string& guid, std::uint32_t gold);
  void GetCharacterInventory(const std::string& guid, Texts callback);
  void UploadInventoryItem(const std::string& guid, const std::string& uid, const std::string& item, Done callback);
  void RemoveFromInventorItem(const std::string& guid, const std::string& uid, Done callback);
  void UploadEquiped(const std::string& guid, int slot, const std::string& item, Done callback);
  /// Experience first, then free points; worker thread.
  void GetExpFp(const std::string& guid, engine::Action<std::uint32_t, int> callback);
  void GetSP(const std::string& guid, engine::Action<std::uint32_t> callback);
  void GetLastCheckPoint(const std::string& guid, Number callback);
  void GetCharacterParams(const std::string& guid, engine::Action<int, std::vector<std::int32_t>> callback);
  /// Appearance text, equipped item texts, slot keys; main thread.
  void GetCharacterData(const std::string& guid,
                        engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> callback);

  /// Appends one character to the roster being collected; main thread.
  void SCallbackUploadedCharacters(const std::string& cashedCharWrapper, const std::string& cashedCharName,
                                   const std::string& cashedCharGuid,
                                   const std::vector<std::string>& scashedCharEquiped,
                                   const std::vector<std::string>& scashedChareqSlots);

  /// The per-frame step of the character-list load.
  void Update() override;

  // The character-list load.
  std::int64_t checkSumUploadedCharacters = 0;
  bool callbackRequiredCheckSum = false;
  std::vector<std::string> cashedCharWrappers, cashedCharNames, cashedCharGuids;
  std::vector<std::vector<std::string>> cashedCharEquiped, cashedChareqSlots;
  Done SUploadedCharactersCallback;
  /// Seconds: 10 while no character has arrived, 3 from the first on.
  float timeout = 10;
  float currtime = 0;

 private:
  struct Subscriber {
    std::shared_ptr<RefreshDefRate> subscriber;
    services::tree::Reference node;
    std::int64_t handler = 0;
  };
  using Keys = std::vector<std::string>;
  using SnapshotDone = std::function<void(const services::tree::Snapshot&)>;

  /// Starts a load, or starts it again after a time-out.
  void SuploadCharList();
  /// Ends a load whose answers can no longer all arrive; the game is leaving for `DisconnectState`.
  void AbandonCharList();

  using Root = std::optional<services::tree::Reference>;
  /// The reference at these keys under the root; none when the client is not initialised or a key could retarget
  /// the request (empty, or holding "/").
  static Root Node(const Root& root, const Keys& keys);
  /// One read: `success` runs on a worker thread; a failure takes the disconnect path. Continuations hold a copy
  /// of the root, never this component.
  static void Read(const Root& root, const Keys& keys, SnapshotDone success);
  /// One write of a leaf; `success` (may be empty) runs on a worker thread.
  static void Write(const Root& root, const Keys& keys, services::tree::Leaf value, std::function<void()> success = {});
  static void UpdatePaths(const Root& root, services::tree::UpdateEntries entries, std::function<void()> success);
  static void Remove(const Root& root, const Keys& keys, std::function<void()> success);
  /// A read whose text (or `absent`) reaches `callback` on the main thread.
  void ReadTextOnMain(const Keys& keys, std::string absent, Text callback) const;
  void ReadIntOnMain(const Keys& keys, int absent, Number callback) const;
  void ReadUnsignedOnMain(const Keys& keys, engine::Action<std::uint32_t> callback) const;
  /// The same, called on the worker thread.
  void ReadTextOnWorker(const Keys& keys, std::string absent, Text callback) const;
  void ReadIntOnWorker(const Keys& keys, int absent, Number callback) const;
  /// A link table's entry for a login id.
  void GetLinker(const char* table, const std::string& id, Text res) const;
  void SetLinker(const char* table, const std::string& id, const std::string& account, Done setted) const;
  /// The appearance and equipment of one record: `data` on the main thread; `missing` when the record has no
  /// appearance (an interrupted creation); a failed read takes the disconnect path and calls `failed`.
  static void ReadCharacterData(const Root& root, const std::string& guid,
                                engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> data,
                                engine::Action<> missing, engine::Action<> failed);

  Root databaseR;
  std::vector<Subscriber> refreshList;
  engine::Action<std::string> _fallback;
  engine::Action<> _ready;
  std::shared_ptr<std::atomic<services::tree::DependencyStatus>> dependencyStatus =
      std::make_shared<std::atomic<services::tree::DependencyStatus>>(
          services::tree::DependencyStatus::UnavailableDisabled);
  bool inited = false;
  /// Tells the answers of the current load from those of attempts given up on.
  int loadAttempt = 0;
};
