/*
 * Lists the members of spell effects, spell levels, spells and class nodes for a field visitor,
 * and works out which spells a class gives. A lookup goes from a class index to its node in
 * ClassTree, then to the ids in that node's spellPool, and from an id to the entry at that
 * position in Spells. The queries change neither list. The node pointers they return point into
 * ClassTree, so they stop being valid when that vector reallocates or is destroyed.
 */
#include "game/data/spells/spells_storage.hpp"

#include <algorithm>

void SpellDefine::Fields(engine::FieldVisitor& v) {
  v("S_Definition", S_Definition);
  v("TargetType", TargetType);
  v("pasitive", pasitive);
  v("bSingle", bSingle);
  v("fNumeric", fNumeric);
  v("tNumeric", tNumeric);
  v("iNumeric", iNumeric);
  v("frequency", frequency);
}

void MetaSpellLevel::Fields(engine::FieldVisitor& v) {
  v("Costs", Costs);
  v("SpellDefine", SpellDefine);
  v("SpellPrice", SpellPrice);
  v("minLevel", minLevel);
  v("requiredPoints", requiredPoints);
  v("maximum", maximum);
  v("requiredForUse", requiredForUse);
}

void MetaSpell::Fields(engine::FieldVisitor& v) {
  v("MetaID", MetaID);
  v("ArchIndex", ArchIndex);
  v("Cooldown", Cooldown);
  v("Passive", Passive);
  v("RequireCastSpeed", RequireCastSpeed);
  v("IconAtlas", IconAtlas);
  v("IconName", IconName);
  v("Name", Name);
  v("Description", Description);
  v("startDescr", startDescr);
  v("addDescr", addDescr);
  v("indDefine", indDefine);
  v("indNumDefine", indNumDefine);
  v("IndexAnimation", IndexAnimation);
  v("CastTime", CastTime);
  v("AfterCastDelay", AfterCastDelay);
  v("MoneveurTime", MoneveurTime);
  v("RotationCurve", RotationCurve);
  v("BeginProtectBalanceTime", BeginProtectBalanceTime);
  v("SpelCastWithWalk", SpelCastWithWalk);
  v("HideWeapon", HideWeapon);
  v("Nuke", Nuke);
  v("AreaRepeat", AreaRepeat);
  v("Radius", Radius);
  v("WantCastObject", WantCastObject);
  v("CastTemplateId", CastTemplateId);
  v("CollisedTemplateId", CollisedTemplateId);
  v("RealiseNukeArea", RealiseNukeArea);
  v("RealiseTemplateId", RealiseTemplateId);
  v("RealiseTemplateIdB", RealiseTemplateIdB);
  v("RequireWeapon", RequireWeapon);
  v("RequireType", RequireType);
  v("UseB", UseB);
  v("RequireShield", RequireShield);
  v("SpellType", SpellType);
  v("metaSpellLevel", metaSpellLevel);
  v("useHitInfo", useHitInfo);
  v("hitInfo", hitInfo);
  v("BoostIndexes", BoostIndexes);
  v("Replacing_A_Group", Replacing_A_Group);
}

void ClassTree::Fields(engine::FieldVisitor& v) {
  v("indexClass", indexClass);
  v("rootIndex", rootIndex);
  v("spellPool", spellPool);
  v("maxSpellLevelReached", maxSpellLevelReached);
  v("questIndex", questIndex);
  v("pathVideo", pathVideo);
}

const ::ClassTree* SpellsStorage::GetClass(int classIndex) const {
  for (auto& node : ClassTree)
    if (node.indexClass == classIndex) return &node;
  return nullptr;
}

// Matches direct children only; classes that branch from those children are left out. A root with
// no children gives an empty list.
std::vector<const ::ClassTree*> SpellsStorage::GetClassesByRoot(int rootIndex) const {
  std::vector<const ::ClassTree*> branches;
  for (auto& node : ClassTree)
    if (node.rootIndex == rootIndex) branches.push_back(&node);
  return branches;
}

std::vector<std::int32_t> SpellsStorage::GetClassSpells(int mainClass) const {
  const ::ClassTree* node = GetClass(mainClass);
  // The pool is returned as a copy, so a caller may edit it without changing the tree.
  return node ? node->spellPool : std::vector<std::int32_t>();
}

// Positions match those of GetClassSpells: with 100 spells in the catalog, a pool of {2, 500}
// gives {Spells[2], null}. Callers must therefore test an entry before using it.
std::vector<std::shared_ptr<MetaSpell>> SpellsStorage::GetClassMetaSpells(int mainClass) const {
  std::vector<std::shared_ptr<MetaSpell>> spells;
  for (int id : GetClassSpells(mainClass))
    spells.push_back(id >= 0 && id < static_cast<int>(Spells.size()) ? Spells[id] : nullptr);
  return spells;
}

// Collects from the class itself, then its parent, then its grandparent. The climb is written out
// rather than looped, so even a cycle in rootIndex ends after two steps.
void SpellsStorage::GetBranchSpells(int masterClass, std::vector<std::int32_t>& spellsPool,
                                    std::vector<std::int32_t>& spellsLeveling) const {
  auto at = [](const std::vector<std::int32_t>& values, std::size_t i) { return i < values.size() ? values[i] : 0; };
  // Searches the output list as it grows, so an id from a nearer class hides the same id in an
  // ancestor and keeps the nearer cap. Ids the caller left in the list before the call count as
  // known too.
  auto known = [&](int id) { return std::find(spellsPool.begin(), spellsPool.end(), id) != spellsPool.end(); };
  const ::ClassTree* a = GetClass(masterClass);
  if (!a) return;
  for (std::size_t i = 0; i < a->spellPool.size(); ++i) {
    // The two output lists grow in step, one cap for one id, so they must have equal lengths on
    // entry for the indexes to match.
    spellsPool.push_back(a->spellPool[i]);
    spellsLeveling.push_back(at(a->maxSpellLevelReached, i));
  }
  if (a->rootIndex <= 0) return;
  const ::ClassTree* c = GetClass(a->rootIndex);
  if (!c) return;
  for (std::size_t i = 0; i < c->spellPool.size(); ++i) {
    int id = c->spellPool[i];
    if (known(id)) continue;
    // An id outside the catalog or with a null entry counts as a spell with no levels.
    int levels = id >= 0 && id < static_cast<int>(Spells.size()) && Spells[id]
                     ? static_cast<int>(Spells[id]->metaSpellLevel.size())
                     : 0;
    spellsPool.push_back(id);
    // Level indexes start at 0, so the cap cannot pass levels - 1: a stored cap of 5 on a spell
    // with 3 levels becomes 2. A spell without levels gets -1.
    spellsLeveling.push_back(std::min(at(c->maxSpellLevelReached, i), levels - 1));
  }
  if (c->rootIndex <= 0) return;
  const ::ClassTree* e = GetClass(c->rootIndex);
  if (!e) return;
  for (std::size_t i = 0; i < e->spellPool.size(); ++i) {
    int id = e->spellPool[i];
    if (known(id)) continue;
    spellsPool.push_back(id);
    spellsLeveling.push_back(at(e->maxSpellLevelReached, i));
  }
}
