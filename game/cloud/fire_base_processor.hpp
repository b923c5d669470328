#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/routine.hpp"
#include "game/app/singleton.hpp"

/// The game's client of the cloud database: one asynchronous operation per stored value of the account and its
/// characters. A character's values live under "Ch"/GUID. A request that fails posts a switch to `DisconnectState`
/// and never calls its callback. Callbacks said to arrive on a worker thread must only hand their values on.
class FireBaseProcessor : public Singleton<FireBaseProcessor> {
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
  };

  /// A routine for the caller to run: brings the client online, then runs `rdy` (at once when it is online already).
  engine::Routine Init(Done rdy);
  /// Takes the database offline when the client is online.
  void Offline();
  /// Registers the current account in the database when it is missing there, then runs `rdy`.
  void StartWithCheckOfReg(Done rdy);

  void CheckVersion(Number version);
  void FailConnection(Done action);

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
};
