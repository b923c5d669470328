#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/cloud/fire_base_processor.hpp"

/// The one gateway through which the game stores and reads a character's persisted fields and the account's list
/// of characters. Offline it works on the local account record and saves it; online it asks the cloud database.
/// Every result reaches its caller on the main thread: offline reads of health, mana, inventory, death status and
/// position answer before the call returns, every other read after the current frame; online, every callback is
/// handed to the main thread through the deferred-action queue.
class PlayerSaveHandler {
 public:
  /// True: the local account record; false: the cloud database. Read at the start of every operation.
  static inline bool OFFLINE = false;
  /// The last death status the cloud delivered.
  static inline int cashedint = 0;

  // Commands.
  static void UploadCharacteristics(const std::string& guid, const std::vector<std::int32_t>& attributes,
                                    int freePoints, engine::Action<> callback);
  static void SetSpells(const std::string& guid, const std::string& spells);
  static void AttuneSpells(const std::string& guid, const std::string& spells);
  static void SetPVP(const std::string& guid, int points);
  static void SetMMpoints(const std::string& guid, int points);
  static void SetMasterClass(const std::string& guid, int masterClass, engine::Action<> callback);
  static void SetCraftLine(const std::string& guid, const std::string& line, engine::Action<> callback);
  static void PushQuestCompleted(const std::string& guid, const std::string& text);
  static void PushQuestProgress(const std::string& guid, const std::string& text);
  static void SetEnergy(const std::string& guid, int energy);
  static void SetExp(const std::string& guid, std::uint32_t exp);
  static void SetSP(const std::string& guid, std::uint32_t sp);
  static void SetGold(const std::string& guid, std::uint32_t gold);
  static void SendKNCP(const std::string& guid, const std::string& text);
  static void SendBosses(const std::string& guid, const std::string& text);
  static void SendBoxes(const std::string& guid, const std::string& text);
  static void SetLCheckPoint(const std::string& guid, int checkPoint);
  static void SetProgress(const std::string& guid, int progress);
  static void SetLvl(const std::string& guid, int level);
  static void SetFp(const std::string& guid, int points);
  static void SendHealth(const std::string& guid, int percent);
  static void SendMana(const std::string& guid, int percent);
  /// Online the callback is passed on as it is and runs on the database client's worker thread.
  static void SendDead(const std::string& guid, int status, engine::Action<> callback);
  /// The position is stored as "x?y?z" with two decimals and "_" as the decimal mark: "-0_41?1_29?-11_62".
  static void SendPosition(const std::string& guid, int scene, float x, float y, float z);
  /// Kept in memory offline until the next operation that saves.
  static void SetBindConsumePanel(const std::string& guid, const std::string& text);
  static void ChangeCWESlot(const std::string& guid, int slot);
  static void UploadEquiped(const std::string& guid, int slot, const std::string& item, engine::Action<> callback);
  static void UploadEquiped(const std::string& guid, int slot, const std::string& item);
  static void UploadInventoryItem(const std::string& guid, const std::string& uid, const std::string& item,
                                  engine::Action<> callback = nullptr);
  static void RemoveFromInventorItem(const std::string& guid, const std::string& uid, engine::Action<> callback);
  static void DeleteCharacter(const std::string& guid, engine::Action<> callback);
  static void SetCoupons(const std::string& guid, const std::vector<std::string>& held, const std::string& code);

  // Account commands.
  static void CreateCharacter(const std::string& name, const std::string& appearance,
                              const std::vector<std::string>& equipment, const std::vector<std::string>& inventory,
                              const std::vector<std::int32_t>& attributes, int level,
                              const std::vector<std::int32_t>& learnedSpells, engine::Action<> created);
  static void UploadCharList(engine::Action<> callback);
  static void DoNotShowDtap();
  static bool CanShowDtap();
  static void SubcribeChangeStat(const std::string& guid,
                                 std::shared_ptr<FireBaseProcessor::RefreshDefRate> refreshDefRate);
  static void UnsubcribeChangeStat(const std::string& guid);

  // Reads.
  static void GetPvP(const std::string& guid, engine::Action<int> callback);
  static void GetMMpoints(const std::string& guid, engine::Action<int> callback);
  static void GetMasterClass(const std::string& guid, engine::Action<int> callback);
  static void GetCraftLine(const std::string& guid, engine::Action<std::string> callback);
  static void LoadQuestsData(const std::string& guid, engine::Action<std::string, std::string> callback);
  static void GetEnergy(const std::string& guid, engine::Action<int> callback);
  static void GetKNCP(const std::string& guid, engine::Action<std::string> callback);
  static void GetBosses(const std::string& guid, engine::Action<std::string> callback);
  static void GetBoxes(const std::string& guid, engine::Action<std::string> callback);
  static void GetExpFp(const std::string& guid, engine::Action<std::uint32_t, int> callback);
  static void GetSP(const std::string& guid, engine::Action<std::uint32_t> callback);
  static void GetAttunedSpells(const std::string& guid, engine::Action<std::string> callback);
  static void GetSpells(const std::string& guid, engine::Action<std::string> callback);
  static void GetLastCheckPoint(const std::string& guid, engine::Action<int> callback);
  static void CheckProgress(const std::string& guid, engine::Action<int> callback);
  static void GetCharacterParams(const std::string& guid, engine::Action<int, std::vector<std::int32_t>> callback);
  static void GetGold(const std::string& guid, engine::Action<std::uint32_t> callback);
  static void GetBindConsumePanel(const std::string& guid, engine::Action<std::string> callback);
  static void GetCWESlot(const std::string& guid, engine::Action<int> callback);
  static void GetCharacterName(const std::string& guid, engine::Action<std::string> callback);
  static void GetCharacterData(
      const std::string& guid,
      engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> callback);
  static void GetCoupons(const std::string& guid, engine::Action<std::vector<std::string>> callback);
  static void CheckCountOfCharacters(engine::Action<std::int64_t> callback);
  static void GetHealth(const std::string& guid, engine::Action<int> callback);
  static void GetMana(const std::string& guid, engine::Action<int> callback);
  static void GetCharacterInventory(const std::string& guid, engine::Action<std::vector<std::string>> callback);
  static void GetStatusDead(const std::string& guid, engine::Action<int> callback);
  static void GetPosition(const std::string& guid, engine::Action<int, std::string> callback);

  /// The position text of three coordinates.
  static std::string PositionText(float x, float y, float z);

  /// While one lives (on the main thread), the offline commands that save store the account record once, when the
  /// outermost ends, instead of once each: for a run of commands that belong together, such as a kill's rewards.
  class OneWrite {
   public:
    OneWrite();
    ~OneWrite();
    OneWrite(const OneWrite&) = delete;
    OneWrite& operator=(const OneWrite&) = delete;
  };
};
