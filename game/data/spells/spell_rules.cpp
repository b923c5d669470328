// What the spell effects, the class tree and the melee attacks rely on in the authored content.
#include <fmt/core.h>

#include <set>
#include <string>

#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/texts/localization_storage.hpp"

namespace {

using engine::json::Report;

/// The spell every character must know.
constexpr int kReturnSpell = 36;
/// Cast triggers there are, by animation index.
constexpr int kSpellAnimations = 49;
/// Weapon kinds, `WeaponType` / 10.
constexpr std::size_t kWeaponKinds = 17;

// The effects that need at least one value in their segment; CheckSpells reports an empty value
// list only for these.
bool ReadsFirstValue(SpellDefinition effect) {
  return effect == SpellDefinition::Hate || effect == SpellDefinition::DecreaseExp ||
         effect == SpellDefinition::AddEnergy;
}

// Walks spells, levels and segments, then the class tree, and adds each problem to the report with
// its place. Only a failed load of the spells file ends the check early; other findings let it go
// on, so one run shows them together.
void CheckSpells(Report& report) {
  const char* file = "data/spells.json";
  SpellsStorage spells;
  if (!engine::ContentChecks::Load(file, spells, report)) return;
  std::set<std::string> texts;
  LocalizationStorage table;
  // The keys are copied after MergeParts, so the set reflects the merged table.
  if (engine::ContentChecks::Load("data/localization.json", table, report)) {
    table.MergeParts();
    texts.insert(table.keys.begin(), table.keys.end());
  }
  auto needText = [&](const std::string& place, const std::string& key) {
    // With no texts loaded the lookup is skipped; otherwise a single unreadable localization file
    // would bring a report for every name and description.
    if (!texts.empty() && !texts.count(key)) report.Add(file, place, fmt::format("the text \"{}\" is missing", key));
  };
  // Ids are list positions, so the list needs at least 37 entries for id 36 to exist.
  if (static_cast<int>(spells.Spells.size()) <= kReturnSpell)
    report.Add(file, "Spells", fmt::format("the return spell {} is missing", kReturnSpell));
  for (std::size_t id = 0; id < spells.Spells.size(); ++id) {
    const auto& spell = spells.Spells[id];
    std::string place = fmt::format("Spells[{}]", id);
    // An empty entry is an allowed gap; it keeps the ids of the later spells in place.
    if (!spell) continue;
    if (spell->MetaID != static_cast<int>(id)) report.Add(file, place, "a spell's id is its place in the list");
    if (spell->IndexAnimation < 0 || spell->IndexAnimation >= kSpellAnimations)
      report.Add(file, place, "the cast animation is no animation index");
    if (spell->metaSpellLevel.empty()) report.Add(file, place, "a spell needs a level");
    needText(place + ".Name", spell->Name);
    needText(place + ".Description", spell->Description);
    for (std::size_t l = 0; l < spell->metaSpellLevel.size(); ++l) {
      const auto& segments = spell->metaSpellLevel[l].SpellDefine;
      for (std::size_t s = 0; s < segments.size(); ++s) {
        std::string at = fmt::format("{}.metaSpellLevel[{}].SpellDefine[{}]", place, l, s);
        // Types and values are parallel lists, matched by position, so their lengths must agree.
        if (segments[s].tNumeric.size() != segments[s].iNumeric.size())
          report.Add(file, at, "every value needs its type");
        if (ReadsFirstValue(segments[s].S_Definition) && segments[s].iNumeric.empty())
          report.Add(file, at, "this effect reads its first value");
      }
    }
  }
  for (std::size_t c = 0; c < spells.ClassTree.size(); ++c) {
    const auto& node = spells.ClassTree[c];
    std::string place = fmt::format("ClassTree[{}]", c);
    // The class name's key is built from its index: class 3 needs the text "cl_3".
    needText(place, "cl_" + std::to_string(node.indexClass));
    // Only a rootIndex above 0 names a parent class; 0 or less is accepted without a lookup.
    if (node.rootIndex > 0 && !spells.GetClass(node.rootIndex))
      report.Add(file, place, fmt::format("the class {} it branches from is missing", node.rootIndex));
    // The highest levels run parallel to the spell pool, one for each spell.
    if (node.maxSpellLevelReached.size() != node.spellPool.size())
      report.Add(file, place, "every spell of the pool needs its highest level");
    for (int id : node.spellPool)
      if (id < 0 || id >= static_cast<int>(spells.Spells.size()))
        report.Add(file, place, fmt::format("the spell {} is missing", id));
  }
}

// Both lists must cover the weapon kinds 0 to 16; longer lists are accepted.
void CheckAttacks(Report& report) {
  const char* file = "data/attack_info.json";
  CharacterAttackInfoStorage attacks;
  if (!engine::ContentChecks::Load(file, attacks, report)) return;
  if (attacks.AttacksInfo.size() < kWeaponKinds || attacks.AnimationWeaponMoveSet.size() < kWeaponKinds)
    report.Add(file, "",
               fmt::format("every one of the {} weapon kinds needs its attacks and its animator", kWeaponKinds));
  // Runs over the entries present, so a list reported as too short still has its swings checked,
  // and extra kinds need a swing too.
  for (std::size_t k = 0; k < attacks.AttacksInfo.size(); ++k)
    if (attacks.AttacksInfo[k].ComboHits.empty())
      report.Add(file, fmt::format("AttacksInfo[{}]", k), "a weapon kind needs at least one swing");
}

// The two checks are independent: a spells file that fails to load does not keep the attacks from
// being checked.
void Check(Report& report) {
  CheckSpells(report);
  CheckAttacks(report);
}

}  // namespace

// Check is local to this file, so it has to be registered here.
TARNMAIN_CONTENT_CHECK(SpellsAndAttacks, Check);
