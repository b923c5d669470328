// Learning, raising, forgetting and attuning spells, and casting from the HUD.
#include <algorithm>

#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"

namespace {
// Valid slot indices run from 0 to 5. AttuneSpell checks against this bound and also sizes the
// list with it, so the two stay in step.
constexpr int kAttunementSlots = 6;
CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }
const std::string& Guid() { return PlayerEntity::MainCharacterGUID(); }
}  // namespace

// Learns an unknown spell at level 0, or raises a known one by a single level. Spells and levels
// are parallel lists matched by index, so both are edited as copies and put back together before
// the text is stored.
void PlayerEntityOperator::AddSpell(int metaSpellId, int /*lvl*/, int maxLvl) {
  CharInfo& character = Character();
  std::vector<std::int32_t> spells = character.CharacterSpells;
  std::vector<std::int32_t> levels = character.CharacterSpellsLevels;
  // Evens out the two lists first, so an index found in spells is valid in levels too. Missing
  // levels count as 0.
  levels.resize(spells.size(), 0);
  auto known = std::find(spells.begin(), spells.end(), metaSpellId);
  if (known != spells.end()) {
    auto& level = levels[known - spells.begin()];
    // The cap wins over the raise: with maxLvl 3, level 2 becomes 3, and another call leaves it at
    // 3.
    level = std::min(level + 1, maxLvl);
  } else {
    spells.push_back(metaSpellId);
    levels.push_back(0);
  }
  character.CharacterSpells = std::move(spells);
  character.CharacterSpellsLevels = std::move(levels);
  PlayerSaveHandler::SetSpells(Guid(), character.GetSpellsText());
}

// Keeps the known spells that are in the pool for PredictMasterClass, with their levels, and drops
// the rest. The return spell always ends up last at level 0. With no spells storage the pool stays
// empty, so only the return spell remains.
void PlayerEntityOperator::ForgotSpells() {
  std::vector<std::int32_t> pool, caps;
  if (auto storage = AppHelper::SpellsStorage()) storage->GetBranchSpells(PredictMasterClass, pool, caps);
  CharInfo& character = Character();
  std::vector<std::int32_t> spells, levels;
  for (std::size_t i = 0; i < character.CharacterSpells.size(); ++i) {
    int id = character.CharacterSpells[i];
    // The return spell is put back once, at the end, whatever the class pool holds.
    if (id == GameJudge::returnSpellID) continue;
    if (std::find(pool.begin(), pool.end(), id) == pool.end()) continue;
    spells.push_back(id);
    levels.push_back(i < character.CharacterSpellsLevels.size() ? character.CharacterSpellsLevels[i] : 0);
  }
  spells.push_back(GameJudge::returnSpellID);
  levels.push_back(0);
  character.CharacterSpells = spells;
  character.CharacterSpellsLevels = levels;
  PlayerSaveHandler::SetSpells(Guid(), character.GetSpellsText());
  for (auto& slot : character.AttunedSpells) {
    // -1 marks an empty slot. The check uses the filtered list, so it has to come after the
    // rebuild above; otherwise a slot could keep pointing at a dropped spell.
    if (slot != -1 && std::find(spells.begin(), spells.end(), slot) == spells.end()) slot = -1;
  }
  PlayerSaveHandler::AttuneSpells(Guid(), character.GetAttunedText());
  SpellsAttuned.Raise();
}

void PlayerEntityOperator::SetMasterClass(int masterClass) {
  // Set before anything else because ForgotSpells, called below without waiting for the store,
  // picks its spell pool by this value. MasterClass itself changes only once the callback has come
  // back.
  PredictMasterClass = masterClass;
  PlayerSaveHandler::SetMasterClass(
      Guid(), masterClass, engine::Action<>([masterClass] {
        AppHelper::Current()->DeferredInvoke(engine::Action<>([masterClass] { MasterClass = masterClass; }));
      }));
  ForgotSpells();
}

void PlayerEntityOperator::AttuneSpell(int slot, int metaSpellId) {
  CharInfo& character = Character();
  if (slot < 0 || slot >= kAttunementSlots) return;
  // Gives a short or empty list its full length, with -1 in the new slots, so the indexed write
  // below stays in range.
  character.AttunedSpells.resize(kAttunementSlots, -1);
  character.AttunedSpells[slot] = metaSpellId;
  PlayerSaveHandler::AttuneSpells(Guid(), character.GetAttunedText());
  SpellsAttuned.Raise();
}

void PlayerEntityOperator::DeletAllSpells() {
  Character().CharacterSpells.clear();
  Character().CharacterSpellsLevels.clear();
  PlayerSaveHandler::SetSpells(Guid(), "");
  PlayerSaveHandler::AttuneSpells(Guid(), "");
  SpellsAttuned.Raise();
}

void PlayerEntityOperator::ExecuteSpell(int id) { EntityManager::Current()->ExecuteSpell(Guid(), id, 1.0f, 0); }
