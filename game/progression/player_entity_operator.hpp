#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "game/data/items/item_container.hpp"
#include "game/progression/random_craft_protected.hpp"

/// The one coupon gift: a redeem code and the items it gives. The code is configuration, read from the stored
/// setting "coupon_key" (empty: no coupon can be redeemed), the items from "coupon_items" ("id:count,id:count").
class CouponGive {
 public:
  std::string key;
  std::vector<std::uint32_t> ids;
  std::vector<std::int32_t> counts;
  /// The gift as configured on this device.
  static CouponGive Configured();
};

class CharacterCalculator;
class CharacterWrapperData;
class CharCharacteristics;
class CharInfo;
class TeleportPointData;

/// Every operation on the current character: the roster, creation and the load chain, experience and levels, gold
/// and energy, equipment and its bonuses, inventory, consumables, enchanting, the random craft line, spells, world
/// progress lists and the quest records. Each change is made in memory, stored through `PlayerSaveHandler`, and
/// announced through the change events below. Main thread only.
class PlayerEntityOperator {
 public:
  // The lobby roster and the creation screen.
  static inline std::vector<std::shared_ptr<CharInfo>> tempCharsInfo;
  static inline int lastSelectedClass = 0;

  // Change events; windows subscribe while open.
  static inline engine::Event<> WeaponsChanged;
  static inline engine::Event<> StatsUpdated;
  static inline engine::Event<> GoldChanged;
  /// The amount gained.
  static inline engine::Event<std::uint32_t> GoldChangedVal;
  static inline engine::Event<> InventoryChanged;
  static inline engine::Event<> SpellsAdded;
  static inline engine::Event<> SpellsAttuned;
  static inline engine::Event<> LevelChanged;
  static inline engine::Event<> ExpChanged;
  static inline engine::Event<> ConsumeWindowBindChanged;

  /// The master class as last confirmed by storage, and the one chosen and in force at once.
  static inline int MasterClass = 0;
  static inline int PredictMasterClass = 0;
  /// Open-world matchmaking points, 0 to 2999.
  static inline int Points_open_world_MM = 0;
  /// The random craft line: package index and item index of each of five entries; empty = no line.
  static inline std::vector<std::int32_t> craftLine;
  static inline std::vector<std::int32_t> craftrows;
  /// Experience percent text ("07.50") and fraction of the level threshold.
  static inline std::string getCExp;
  static inline float percentExp = 0;
  static inline int Progress = 1;
  static inline int lstCheckPoint = 999;
  /// Deaths since the world was last entered from the lobby.
  static inline int counterSessionDeath = 0;
  static inline std::vector<std::int32_t> usedBoxes;
  static inline std::vector<std::int32_t> weKnowCP;
  static inline std::vector<std::int32_t> weKnowBossProgress;
  /// Item ids bound to the eight quick-use slots; -1 empty.
  static inline std::array<std::int32_t, 8> ConsumeBind = {-1, -1, -1, -1, -1, -1, -1, -1};
  static inline bool shieldStatAdded = false;
  static inline bool setoviyBonusActiven = false;
  static inline int CraftPrice = 0;
  static inline int RefreshPrice = 0;
  /// 1 while an enchant attempt waits for its result to be stored.
  static inline int CurrentlyEnchantWorker = 0;
  static inline std::vector<RandomCraftProtected> random_craft_Protected_packages;
  /// 1 while a new craft line or a craft is being stored.
  static inline int craftInProcces = 0;
  static inline bool IsJoined = false;
  static inline bool IsNet = false;
  static inline engine::Action<> hotodo;
  static inline int checkSum = 0;
  static inline int CurrentHealthPercent = 0;
  static inline int CurrentManaPercent = 0;
  /// The coupon gifts; read from the configuration at each redemption.
  static inline std::vector<CouponGive> couponGives = std::vector<CouponGive>(1);

  // Accessors.
  static int GetCharCount() { return static_cast<int>(tempCharsInfo.size()); }
  static const std::string& MainCharacterGUID();
  static std::shared_ptr<CharInfo> CurrentCharacter();
  static void SetCurrentCharacter(std::shared_ptr<CharInfo> character);
  static bool Uploaded();
  static void SetUploaded(bool uploaded);
  static std::shared_ptr<::CharacterCalculator> CharacterCalcr();
  static void SetCharacterCalcr(std::shared_ptr<::CharacterCalculator> calculator);
  static int MainLvL();
  static std::uint32_t currentSP();
  static int currentEnergy();
  static int currentPvp();
  static bool CanShowDtap();
  static void DoNotShowDtap();

  // Roster, creation and selection.
  static void SetCharacters(const std::vector<std::string>& wrappers, const std::vector<std::string>& names,
                            const std::vector<std::string>& guids,
                            const std::vector<std::vector<std::string>>& equipment,
                            const std::vector<std::vector<std::string>>& slots);
  static std::string GetNameOfCharacter(int index);
  static std::vector<std::string> GetNameOfCharacters();
  static void GetNameGUIDOfCharacters(std::vector<std::string>& names, std::vector<std::string>& guids);
  static std::string SelectCharacterByIndex(int charIndex);
  static void SelectCharacterByGuid(const std::string& guid);
  static void ApplyClassIndex(int newclass, bool equipWeapon, bool preview, int concreteind);
  static void UnEquipEquipedLocalPreview();
  static std::vector<std::string> SerializeFullEquiped();
  static std::vector<std::string> SerializeInventory();
  static void CreateCharacter(const std::string& name);
  static void Created();
  static void ResetCharInfo();
  static void SetChrParams(const CharCharacteristics& characteristics);
  static std::shared_ptr<CharacterWrapperData> GetCurrentCharacterWrapper();
  static void Clear();

  // The load chain.
  static void UploadFull(engine::Action<> uploaded);
  static void DetermineQueue(int n);
  static void SanityRequired(bool corrected, int points);
  static void PassSanityCompleted();

  // Experience, levels, attributes, gold, energy and the death penalty.
  static void AddExp(std::uint32_t exp, bool submit);
  static void DecreaseExp(int percentage);
  static void AddFp(int newpnt);
  static void AddSP(std::uint32_t sp);
  static void RemoveSP(std::uint32_t sp);
  static void AddGold(std::uint32_t newGold);
  static void RemoveGold(std::uint32_t price);
  static void AddEnergy(int count, bool clamped);
  static void RemoveEnergy(int damage);
  static std::uint32_t CollectRate();
  static void SetNewStats(const CharCharacteristics& charCharacteristics, int pnts, engine::Action<> Completed);
  static void ResetCharacteristics();
  static int GetSumPayResetStats();
  static void DeathPenalty();
  static float GetExpPenaltyProcent();
  static float GetGoldPenaltyProcent();
  static std::uint32_t GetReward();
  /// The death window's tip: the experience and gold percentages in place of "&" and "*".
  static std::string DeathTipText();
  static void RefreshExperienceDisplay();

  // Equipment bonuses.
  static void ReCalculateFullEquiped();
  static void ClearEquiped();
  static bool CheckSetBonusAvaliable();
  static bool CanBlockShield();
  static int GetArmorType();
  static int GetWeaponType();
  static void SetWeaponFromCWSlot(int index, bool inGame);
  static void SetItem(ItemRef itemContainer, bool inGame);
  static void ReEquipEquiped(bool ingame);
  static void REBUILDCharacter();
  static void ShowHelmet();

  // Saved vitals, position and world progress.
  static void SendHealth(int percent);
  static void SendMP(int percent);
  static void GetHealth(engine::Action<float> callback);
  static void SendDead(int dead, engine::Action<> succes);
  static void GetStatusDead(engine::Action<int> callback);
  static void SendPosition(engine::Vec3 position);
  static void SendPosition(engine::Vec3 position, int world);
  static void GetPosition(engine::Action<int, std::string> callback);
  static void SetLstChkPoint(int newlstphc);
  static void SetProgress(int prog);

  // Inventory and equipment.
  static void AddItemInInventory(std::uint32_t metaId, int state, int count, bool inGame);
  static void AddItemsInInventory(const std::vector<std::uint32_t>& metaIds, const std::vector<std::int32_t>& counts,
                                  bool callback);
  static void AddItemsInInventory(const std::vector<std::uint32_t>& metaIds, const std::vector<std::int32_t>& states,
                                  const std::vector<std::int32_t>& counts, bool callback);
  static ItemRef GetItem(std::uint32_t consumeId);
  static void RemoveFromInventory(ItemRef itemContainer, engine::Action<> completed);
  static void ReturnToInventory(ItemRef itemContainer);
  static void UploadInventoryItem(ItemRef itemContainer, engine::Action<> success);
  static void UploadInventoryItemWithNewState(ItemRef itemContainer, int newState, engine::Action<> success);
  static void UploadEquipedItem(ItemRef itemContainer, int slot, engine::Action<> success);
  static void UploadEquipedItemWithState(ItemRef itemContainer, int slot, int newState, engine::Action<> success);
  static void AutoFixNonStackableItems();
  static void SetWear(ItemRef metaWearObject, bool inGame);
  static void SetJewerly(ItemRef metaJewelObject, int slotIndex, bool callback);
  static void UnequipItem(int slotNumber);
  static void SetWeaponToSlot(ItemRef newMetaWeapon, int slotIndex);
  static void WantSwapWeapon();
  static void SetColorState();
  static int ExtractColorWear();
  static void HideHelmet();

  // Consumables and the quick-use panel.
  static int CheckConsume(std::uint32_t consumeId);
  static int CheckConsumeChargable(std::uint32_t consumeId);
  static void UsedConsume(std::uint32_t itemIndex);
  static void PayConsumeChargeItem(std::uint32_t consumeId);
  static void PayConsumeItem(std::uint32_t consumeId, int cratnost);
  static void PayConsumeItem(std::uint32_t consumeId, int count, int cratnost);
  static void PayConsumeItem(const std::string& uid, int count, engine::Action<> payed);
  static void PayConsumeItem(std::uint32_t id, int count, engine::Action<> payed);
  static void RestoreChargeConsumes();
  static void SetBindConsumePanel(int bindedSlot, ItemRef itemContainer);
  static void SetBindConsumePanel(const std::string& bind);
  static void RemoveAndSetBindConsumePanel(int id);
  static std::string ConsumePanelText();

  // Enchanting.
  static void TryEnchant(ItemRef itemContainer, engine::Action<bool> success, int safeEnchant, float procentFail,
                         bool blessed);
  static void CalculateEnchantInventory(ItemRef itemContainer, bool random, bool blessed);
  static void CalculateEnchantEquiped(ItemRef itemContainer, bool random, bool blessed);

  // The random craft line.
  static void RefreshCraftLine(engine::Action<> refreshed);
  static void LoadCraftLine();
  static void BindCraftLine(const std::string& crf);
  static std::vector<ItemRef> GetCraftLine();
  static std::vector<std::int32_t> GetCraftColors();
  static void RandomCraft(engine::Action<ItemRef> res);
  static void GiveItemRandom(int row, int line, engine::Action<ItemRef> res);
  static std::string CraftLineText();

  // Spells.
  static void AddSpell(int metaSpellId, int lvl, int maxLvl);
  static void ForgotSpells();
  static void SetMasterClass(int masterClass);
  static void AttuneSpell(int slot, int metaSpellId);
  static void DeletAllSpells();
  static void ExecuteSpell(int id);

  // World progress lists and counters.
  static void SendBosses(int key);
  static std::string MakeSerializedBS(int nwCP);
  static void SetKnowBosses(const std::string& res);
  static void CheckSendKcps(int key);
  static std::string MakeSerializedKNCP(int nwCP);
  static void SetKnowCp(const std::string& res);
  static bool GetBoxUsed(const std::string& id);
  static void SetBoxUsed(const std::string& id);
  static void SetBoxes(const std::string& linep);
  static std::vector<TeleportPointData> CollectTPData();
  static void SendEnergy();
  static void PlusPVP();
  static void PlusMMpts();
  static void MinusMMpts();
  static std::shared_ptr<CharCharacteristics> GetCharacteristics();
  static void StatsPushed();
  /// Redeems a coupon code: below level 25 the code is only recorded; from 25 on a code that matches the gift and was
  /// not redeemed yet is offered, and on acceptance a loot pile with the gift is placed above the character, whose
  /// pick-up records the code. No screen offers this.
  static void RedeemCoupon(const std::string& code);

  // Quest records.
  static void ProgressQuest(int indq, int v, int count);
  static void RemoveQuest(int indq, bool repeatable, bool cancel);
  static void LoadQuestData(engine::Action<> result);
  static void SetQuestData(const std::string& obj);
  static void SetCompletedQv(const std::string& obj);
  static std::vector<std::int32_t>& CompletedQuests();
  static std::vector<std::int32_t>& GetActiveQuests();
  static std::vector<std::int32_t>& GetActiveQuestsProgress();
  static std::vector<std::int32_t>& GetActiveQuestsCounter();
};
