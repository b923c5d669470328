#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/app/singleton.hpp"
#include "game/data/items/item_container.hpp"

class AccountData;
class CharacterCalculator;
class CharacterSlot;
class CharInfo;
class PlayerData;

/// The account that plays on this device, for the life of the process: the local settings, the local account record
/// (the characters stored while playing offline), the current character with its calculator, and the first-play
/// flag. It alone reads and writes the stored settings "LocalPlayerDataTarnmain", "PlayerDataTarnmain", "pass_f" and
/// "sdt". The per-character operations find the record by GUID and change or read one field; none of them saves.
class PlayerEntity : public Singleton<PlayerEntity> {
 public:
  static inline std::shared_ptr<PlayerData> LocalConfig;
  static inline std::shared_ptr<AccountData> AccData;
  static std::shared_ptr<CharacterCalculator> CharacterCalcr;
  static std::shared_ptr<CharInfo> CurrentCharacter;
  /// True until the player has entered a world once on this device.
  static inline bool FirstPlayer = true;

  static const std::string& MainCharacterGUID();
  static EquipmentSlots& GetEquipedItems();
  static std::vector<ItemRef>& GetInventoryItems();
  /// The item of the slot in hand; none when that slot is empty.
  static ItemRef GetCurrentEquipedWeapon();

  static void LoadPlayerLocalConfigs();
  static void SavePlayerLocalConfigs();
  /// Reads the account record once per process; later calls only refresh `FirstPlayer`. A stored text that cannot
  /// be read is kept aside under another key, and the game goes on with an empty account.
  static void LoadPlayerLocalData();
  /// Stores the account record as it stands now: a copy is taken at once and written out off the main thread.
  static void SavePlayerLocalData();
  static void NoFirstPlayer();
  static void DoNotShowDtap();
  static bool CanShowDtap();

  /// The stored record of that character GUID; none when there is none. Hold it only within the call.
  static CharacterSlot* FindEquilCharSlot(const std::string& key);
  /// Hands the roster of the local account to `PlayerEntityOperator::SetCharacters`.
  static void UploadCharList();
  static void CreateCharacter(const std::string& key, const std::string& name, const std::string& appearance,
                              const std::vector<std::string>& equipment, const std::vector<std::string>& inventory,
                              const std::vector<std::int32_t>& characteristics, int level,
                              const std::vector<std::int32_t>& learnedSpells);
  static void DeleteCharacter(const std::string& guid);
  static void CheckCountOfCharacters(engine::Action<std::int64_t> callback);
  static void GetCharacterData(
      const std::string& guid,
      engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> callback);

  // Per-character fields. A read calls back at once; a GUID without a record reads the defaults of a new record.
  static void GetClass(const std::string& guid, engine::Action<int> callback);
  static void SetClass(const std::string& guid, int masterClass);
  static void GetMMpoints(const std::string& guid, engine::Action<int> callback);
  static void SetMMpoints(const std::string& guid, int points);
  static void GetCraftLine(const std::string& guid, engine::Action<std::string> callback);
  static void SetCraftLine(const std::string& guid, const std::string& line);
  static void GetBosses(const std::string& guid, engine::Action<std::string> callback);
  static void SetBosses(const std::string& guid, const std::string& text);
  static void GetBoxes(const std::string& guid, engine::Action<std::string> callback);
  static void SetBoxes(const std::string& guid, const std::string& text);
  static void GetKNCP(const std::string& guid, engine::Action<std::string> callback);
  static void SetKNCP(const std::string& guid, const std::string& text);
  static void UploadCharacteristics(const std::string& guid, const std::vector<std::int32_t>& parameters,
                                    int freePoints);
  static void AddSpell(const std::string& guid, const std::string& spells);
  static void GetSpells(const std::string& guid, engine::Action<std::string> callback);
  static void AttuneSpells(const std::string& guid, const std::string& spells);
  static void GetAttunedSpells(const std::string& guid, engine::Action<std::string> callback);
  static void PushQuestProgress(const std::string& guid, const std::string& text);
  static void PushQuestCompleted(const std::string& guid, const std::string& text);
  static void GetQuestData(const std::string& guid, engine::Action<std::string, std::string> callback);
  static void SetEnergy(const std::string& guid, int energy);
  static void GetEnergy(const std::string& guid, engine::Action<int> callback);
  static void SetPVP(const std::string& guid, int points);
  static void GetPVP(const std::string& guid, engine::Action<int> callback);
  static void SetExp(const std::string& guid, const std::string& exp);
  static void SetSP(const std::string& guid, const std::string& sp);
  static void GetSP(const std::string& guid, engine::Action<std::uint32_t> callback);
  static void SetGold(const std::string& guid, const std::string& gold);
  static void GetGold(const std::string& guid, engine::Action<std::uint32_t> callback);
  static void GetExpFp(const std::string& guid, engine::Action<std::uint32_t, int> callback);
  static void SetFp(const std::string& guid, int points);
  static void SetLvl(const std::string& guid, int level);
  static void GetCharacterParams(const std::string& guid, engine::Action<int, std::vector<std::int32_t>> callback);
  static void SetLCheckPoint(const std::string& guid, int checkPoint);
  static void GetLastCheckPoint(const std::string& guid, engine::Action<int> callback);
  static void SetProgress(const std::string& guid, int progress);
  static void CheckProgress(const std::string& guid, engine::Action<int> callback);
  static void ChangeCWESlot(const std::string& guid, int slot);
  static void GetCWESlot(const std::string& guid, engine::Action<int> callback);
  static void SetBindConsumePanel(const std::string& guid, const std::string& text);
  static void GetBindConsumePanel(const std::string& guid, engine::Action<std::string> callback);
  static void SendHealth(const std::string& guid, int percent);
  static void GetHealth(const std::string& guid, engine::Action<int> callback);
  static void SendMana(const std::string& guid, int percent);
  static void GetMana(const std::string& guid, engine::Action<int> callback);
  static void Dead(const std::string& guid, int status);
  static void GetStatusDead(const std::string& guid, engine::Action<int> callback);
  static void Position(const std::string& guid, int scene, const std::string& position);
  static void GetPosition(const std::string& guid, engine::Action<int, std::string> callback);
  static void GetCharacterName(const std::string& guid, engine::Action<std::string> callback);
  static void UploadEquiped(const std::string& guid, int slot, const std::string& item);
  static void UploadInventoryItem(const std::string& guid, const std::string& uid, const std::string& item);
  static void RemoveFromInventorItem(const std::string& guid, const std::string& uid);
  static void GetCharacterInventory(const std::string& guid, engine::Action<std::vector<std::string>> callback);
  static void GetCoupons(const std::string& guid, engine::Action<std::vector<std::string>> callback);
  static void SetCoupon(const std::string& guid, const std::vector<std::string>& codes);

 private:
  /// The record of the GUID, or a record of defaults that reads stand in with.
  static const CharacterSlot& ReadSlot(const std::string& guid);
};
