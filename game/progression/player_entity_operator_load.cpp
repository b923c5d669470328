// The character load chain: twenty reads, one after another, into a fresh record, with the attribute check.
#include "game/app/app_helper.hpp"
#include "game/app/helper_extension.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/shop/packages_provider.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"

namespace {

/// Each run of the chain has a number; a read that completes for an abandoned run (a disconnect, a new entry) is
/// dropped instead of advancing the chain of today.
int chainRun = 0;

const std::string& Guid() { return PlayerEntity::MainCharacterGUID(); }
CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }

/// A completion that stores its value and moves the chain on, while its run is the current one.
template <class... A, class F>
engine::Action<A...> Step(F store) {
  // The number is taken when the read is issued and compared when it completes, so a new
  // UploadFull in between makes the completion fall away. The value is stored before the chain
  // advances because later steps use earlier results.
  int run = chainRun;
  return engine::Action<A...>([run, store](A... values) {
    if (run != chainRun) return;
    store(values...);
    PlayerEntityOperator::DetermineQueue(1);
  });
}

// Brings a stored level into 1 to 85: 0 becomes 1 and 90 becomes 85.
int ValidLevel(int level) { return level < 1 ? 1 : level > 85 ? 85 : level; }

}  // namespace

// Resets the crafting state, then loads the current character through the read chain. A record
// already marked Uploaded skips the chain and calls back at once, synchronously; otherwise the
// callback is kept in hotodo until the countdown reaches 0.
void PlayerEntityOperator::UploadFull(engine::Action<> uploaded) {
  CraftPrice = 100;
  RefreshPrice = 20;
  craftLine.clear();
  craftrows.clear();
  // A write that never completed (a lost connection) must not keep enchanting and crafting closed for good.
  CurrentlyEnchantWorker = 0;
  craftInProcces = 0;
  random_craft_Protected_packages.clear();
  // Without a packages provider the list stays empty, as it was cleared just above.
  if (auto packages = AppHelper::PackagesProvider()) {
    for (auto& package : packages->randomCraft) {
      random_craft_Protected_packages.emplace_back(package.itemsID, package.state, package.counts, package.randomSum,
                                                   package.colorEpicInd);
    }
  }
  LoadCraftLine();
  if (Character().Uploaded) {
    uploaded();
    return;
  }
  // Must precede the capture of run below: raising the number disowns every read still pending
  // from an earlier chain.
  ++chainRun;
  hotodo = uploaded;
  // Counts the reads still due: GetCharacterData here plus the nineteen steps 19 to 1 in
  // DetermineQueue. A new read needs a higher start and its own case, as a number without a case
  // ends in default and stops the chain.
  checkSum = 20;
  int run = chainRun;
  PlayerSaveHandler::GetCharacterData(
      Guid(), engine::Action<std::string, std::vector<std::string>, std::vector<std::string>>(
                  [run](std::string wrapper, std::vector<std::string> equiped, std::vector<std::string> slots) {
                    if (run != chainRun) return;
                    auto previous = PlayerEntity::CurrentCharacter;
                    previous->Inventory.clear();
                    // The load fills a new record, so no value of the old one survives by
                    // accident. The GUID alone is carried over, and the rest comes from this read
                    // and the steps that follow.
                    auto fresh = std::make_shared<CharInfo>();
                    fresh->GUID = previous->GUID;
                    auto look = std::make_shared<CharacterWrapperData>(wrapper);
                    auto* pool = EntityObjectsSystem::Current();
                    look->Sanitize(pool->HairCount(), pool->SpecialCount());
                    fresh->CharacterWrapperData = look;
                    fresh->Equiped = HelperExtension::DeserializeItemContainers(equiped, slots);
                    // The fresh record has to be in place before the chain moves on, because the
                    // later steps write through Character(), which looks up CurrentCharacter each
                    // time.
                    PlayerEntity::CurrentCharacter = fresh;
                    DetermineQueue(1);
                  }));
}

// Lowers the countdown by n and issues the one read that belongs to the new value. Its completion
// calls back here with 1, so the reads run strictly in sequence: 20 drops to 19 and reads the
// energy, whose completion drops it to 18, and so on down to 0.
void PlayerEntityOperator::DetermineQueue(int n) {
  checkSum -= n;
  const std::string& guid = Guid();
  switch (checkSum) {
    case 19: PlayerSaveHandler::GetEnergy(guid, Step<int>([](int value) { Character().CurrentEnergy = value; })); break;
    case 18: PlayerSaveHandler::GetPvP(guid, Step<int>([](int value) { Character().CurrentPvp = value; })); break;
    case 17:
      PlayerSaveHandler::GetMMpoints(guid,
                                     Step<int>([](int value) { Points_open_world_MM = value == 3000 ? 1500 : value; }));
      break;
    case 16:
      // Both fields start from the same stored value.
      PlayerSaveHandler::GetMasterClass(guid, Step<int>([](int value) {
                                          PredictMasterClass = value;
                                          MasterClass = value;
                                        }));
      break;
    case 15:
      PlayerSaveHandler::GetBoxes(guid, Step<std::string>([](const std::string& text) { SetBoxes(text); }));
      break;
    case 14:
      PlayerSaveHandler::GetBindConsumePanel(
          guid, Step<std::string>([](const std::string& text) { SetBindConsumePanel(text); }));
      break;
    case 13:
      PlayerSaveHandler::GetBosses(guid, Step<std::string>([](const std::string& text) { SetKnowBosses(text); }));
      break;
    case 12:
      PlayerSaveHandler::GetKNCP(guid, Step<std::string>([](const std::string& text) { SetKnowCp(text); }));
      break;
    case 11: PlayerSaveHandler::GetMana(guid, Step<int>([](int value) { CurrentManaPercent = value; })); break;
    case 10: PlayerSaveHandler::GetHealth(guid, Step<int>([](int value) { CurrentHealthPercent = value; })); break;
    case 9:
      PlayerSaveHandler::GetCharacterName(guid,
                                          Step<std::string>([](const std::string& name) { Character().Name = name; }));
      break;
    case 8:
      PlayerSaveHandler::GetCharacterInventory(
          guid, Step<std::vector<std::string>>([](const std::vector<std::string>& texts) {
            std::vector<ItemRef> items;
            // An entry that does not read is no item; its stored text stays.
            for (auto& item : HelperExtension::DeserializeItemContainers(texts))
              if (item) items.push_back(item);
            // The list is built aside and moved in whole, replacing what the record held.
            Character().Inventory = std::move(items);
          }));
      break;
    case 7: PlayerSaveHandler::GetCWESlot(guid, Step<int>([](int slot) { Character().CWSlot = slot; })); break;
    case 6:
      PlayerSaveHandler::GetGold(guid, Step<std::uint32_t>([](std::uint32_t gold) { Character().SetGold(gold); }));
      break;
    case 5:
      // Has to come before step 3, which hands these free points to the attribute check.
      PlayerSaveHandler::GetExpFp(guid, Step<std::uint32_t, int>([](std::uint32_t exp, int points) {
                                    Character().CurrentExp = exp;
                                    Character().FreePoints = points;
                                  }));
      break;
    case 4:
      PlayerSaveHandler::GetSP(guid, Step<std::uint32_t>([](std::uint32_t sp) { Character().CurrentSP = sp; }));
      break;
    // This step does not use Step, because the chain may not advance when the read completes. It
    // advances from SanityRequired, or from PassSanityCompleted once corrected attributes are
    // uploaded; advancing here as well would count one step twice.
    case 3: {
      int run = chainRun;
      PlayerSaveHandler::GetCharacterParams(
          guid, engine::Action<int, std::vector<std::int32_t>>([run](int level, std::vector<std::int32_t> attributes) {
            if (run != chainRun) return;
            auto calculator = std::make_shared<CharacterCalculator>();
            calculator->SetCharacteristics(
                std::make_shared<CharCharacteristics>(ValidLevel(level), attributes, attributes));
            // The calculator must be published before the check starts, since SanityRequired reads
            // it back from PlayerEntity.
            PlayerEntity::CharacterCalcr = calculator;
            calculator->CheckSanity(engine::Action<bool, int>(&PlayerEntityOperator::SanityRequired),
                                    Character().FreePoints);
          }));
      break;
    }
    case 2:
      PlayerSaveHandler::GetSpells(guid,
                                   Step<std::string>([](const std::string& text) { Character().SetSpells(text); }));
      break;
    case 1:
      PlayerSaveHandler::GetAttunedSpells(
          guid, Step<std::string>([](const std::string& text) { Character().SetAttunedSpells(text); }));
      break;
    // The callback is copied into the deferred action, so a later UploadFull that replaces hotodo
    // does not change which one this run calls.
    case 0: AppHelper::Current()->DeferredInvoke(engine::Action<>([callback = hotodo] { callback(); })); break;
    default: break;
  }
}

// Receives the verdict of the attribute check started in step 3. With corrected true the loaded
// attributes and free points are kept and the chain goes on at once. With false the free points
// become points, the characteristics are rebuilt from the calculator's base parameters, and the
// chain waits until these are uploaded.
void PlayerEntityOperator::SanityRequired(bool corrected, int points) {
  if (corrected) {
    ReCalculateFullEquiped();
    RefreshExperienceDisplay();
    // From here on UploadFull treats this record as loaded and no longer starts a chain for it.
    Character().Uploaded = true;
    DetermineQueue(1);
    return;
  }
  Character().FreePoints = points;
  auto& calculator = *PlayerEntity::CharacterCalcr;
  int level = calculator.Characteristics->Level;
  auto zeroed = calculator.Characteristics->GetBaseParameters();
  // The base parameters serve as both sets, so the equipment is recalculated on top of plain base
  // values.
  calculator.SetCharacteristics(std::make_shared<CharCharacteristics>(level, zeroed, zeroed));
  ReCalculateFullEquiped();
  int run = chainRun;
  PlayerSaveHandler::UploadCharacteristics(
      Guid(), zeroed, points, engine::Action<>([run] {
        // An upload that completes after a new run has begun must not advance that run's
        // countdown.
        if (run != chainRun) return;
        AppHelper::Current()->DeferredInvoke(engine::Action<>(&PlayerEntityOperator::PassSanityCompleted));
      }));
}

// Ends the branch that had to upload. The equipment was already recalculated before the upload, so
// what remains is the display, the Uploaded mark and the move to step 2.
void PlayerEntityOperator::PassSanityCompleted() {
  RefreshExperienceDisplay();
  Character().Uploaded = true;
  DetermineQueue(1);
}
