/*
 * Hands the fields of the NPC templates and their strength tiers to a field visitor, and finds a
 * template by its key. The strings are the names the visitor knows the members by, so they have to
 * stay in step with the data, and a member without a line here is not visited.
 */
#include "game/data/world/npc_constructor.hpp"

void AIParam::Fields(engine::FieldVisitor& v) {
  v("percentSpawn", percentSpawn);
  v("LevelLimit", LevelLimit);
  v("lvlMob", lvlMob);
  v("Hp", Hp);
  v("Stamina", Stamina);
  v("Defence", Defence);
  v("Resist_Shock", Resist_Shock);
  v("Resist_Mental", Resist_Mental);
  v("AgrRange", AgrRange);
  v("AttackDistance", AttackDistance);
  v("AttackRate", AttackRate);
  v("CountAttackCombo", CountAttackCombo);
  v("DisbalanceAttack", DisbalanceAttack);
  v("RestoreHitCount", RestoreHitCount);
  v("canBackstapable", canBackstapable);
  v("canBackstab", canBackstab);
  v("NpcName", NpcName);
  v("Tittle", Tittle);
  v("ExpReward", ExpReward);
  v("SpReward", SpReward);
  v("GoldReward", GoldReward);
  v("LootIds", LootIds);
  v("LootCount", LootCount);
  v("LootChances", LootChances);
  v("LootGroups", LootGroups);
  v("SpellsId", SpellsId);
  v("SpellsCD", SpellsCD);
  v("SpellsArch", SpellsArch);
  v("SpellLockTarget", SpellLockTarget);
  v("SpellsLvls", SpellsLvls);
  v("SpellMaxRange", SpellMaxRange);
}

void NPCData::Fields(engine::FieldVisitor& v) {
  v("Key", Key);
  v("FightModel", FightModel);
  v("Scale", Scale);
  v("Base_Move_Speed", Base_Move_Speed);
  v("ID", ID);
  v("canRecieveWrapperData", canRecieveWrapperData);
  v("canReinitWrapper", canReinitWrapper);
  v("WrapperData", WrapperData);
  v("WearIds", WearIds);
  v("runtimeAnimator", runtimeAnimator);
  v("EquipedWeapon", EquipedWeapon);
  v("WeaponID", WeaponID);
  v("CustomAttackInfo", CustomAttackInfo);
  v("customAttackInfo", customAttackInfo);
  v("specialInfo", specialInfo);
  v("ParticleAfterDeath", ParticleAfterDeath);
  v("AiParamScheme", AiParamScheme);
}

// Walks the list from the front, so the earlier of two templates with equal keys wins, and empty
// entries are passed over. The result shares ownership with the list: it stays valid if the list
// drops the template, and a change made through it shows for every other holder.
std::shared_ptr<NPCData> NPCConstructor::Find(const std::string& key) const {
  for (auto& npc : NPC)
    if (npc && npc->Key == key) return npc;
  return nullptr;
}
