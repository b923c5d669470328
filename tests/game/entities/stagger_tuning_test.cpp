// The campaign's balance numbers, read from the authored content and judged by the game's own stagger rule: how
// many blows of each foe a hero of each starting class, in the gear the class starts in, takes before a stagger,
// and how his own blows stagger the foes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/content.hpp"
#include "engine/physics/physics.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/controllable_character.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

/// A fighter's blows in the order it lands them: the balance multiplier of each hit segment of its combo.
struct Blows {
  int balanceDamage = 0;
  std::vector<float> multipliers;
};

/// 1-based number of the first blow of the repeated combo that staggers a target of `balance`; 0 when none does.
/// `critical` doubles every blow, as a critical hit does.
int BlowsBeforeStagger(const Blows& blows, int balance, bool critical) {
  for (std::size_t i = 0; i < blows.multipliers.size(); ++i) {
    int dealt = static_cast<int>(blows.multipliers[i] * static_cast<float>(blows.balanceDamage)) * (critical ? 2 : 1);
    if (ControllableCharacter::GetTimeDisbalance(CharacterCalculator::Disbalansirovanie(dealt, balance)) > 0)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

struct Hero {
  std::string name;
  int balance = 0;
  Blows blows;
};

struct Foe {
  std::string name;
  bool heavy = false;  // a champion tier or a titled boss
  int balance = 0;
  Blows blows;
};

class StaggerTuning : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Content::SetFolders(TARNMAIN_CONTENT_DIR, TARNMAIN_GENERATED_DIR);
    engine::Physics::Install();
    auto subjects = std::make_shared<SubjectEntityStorage>();
    ASSERT_NO_FATAL_FAILURE(ReadContentAsset(*subjects, "data/subject_entities.json"));
    app->subjectEntityStorage = subjects;
    ASSERT_NO_FATAL_FAILURE(ReadContentAsset(*app->metaItemStorage, "data/items.json"));
    ASSERT_NO_FATAL_FAILURE(ReadContentAsset(*app->characterBalance, "data/character_balance.json"));
    ASSERT_NO_FATAL_FAILURE(ReadContentAsset(attacks, "data/attack_info.json"));
    ASSERT_NO_FATAL_FAILURE(ReadContentAsset(npcs, "data/npc_constructor.json"));
    EntityObjectsSystem::Current()->Init();
    CharacterStaticInfo::Init();
    MakeCurrentCharacter(1);
  }

  const MetaItemObject* Item(std::uint32_t id) {
    for (auto& item : app->metaItemStorage->Items)
      if (item->MetaID == id) return item.get();
    ADD_FAILURE() << "no item " << id;
    return nullptr;
  }

  /// The attack set a wielder of item `weaponId` swings (the bare-handed one without a weapon), as the game picks it
  /// by the kind of the weapon it takes from the pool.
  const AttackInfo* AttackSetOf(std::uint32_t weaponId) {
    int type = 0;
    if (weaponId != 0) {
      const MetaItemObject* item = Item(weaponId);
      if (!item || item->TemplateIds.empty()) return nullptr;
      auto* weapon = dynamic_cast<WeaponObject*>(EntityObjectsSystem::Current()->Pop(item->TemplateIds[0]));
      EXPECT_NE(weapon, nullptr) << "weapon of item " << weaponId;
      if (!weapon) return nullptr;
      type = weapon->WeaponType;
    }
    const AttackInfo* set = attacks.ForWeapon(type);
    EXPECT_NE(set, nullptr) << "weapon type " << type;
    return set;
  }

  static Blows BlowsOf(const AttackInfo& set, int balanceDamage, std::size_t comboLength) {
    Blows blows{balanceDamage, {}};
    for (std::size_t hit = 0; hit < std::min(comboLength, set.ComboHits.size()); ++hit)
      for (const auto& segment : set.ComboHits[hit].HSegments) blows.multipliers.push_back(segment.multDsbl);
    return blows;
  }

  /// Each starting class in the gear and with the weapon it starts with: its balance maximum as the equipment
  /// rebuild leaves it, and its own combo with its weapon's balance damage.
  std::vector<Hero> StartingHeroes() {
    std::vector<Hero> heroes;
    const auto& classes = app->characterBalance->ClassInfo;
    for (int index = 0; index < static_cast<int>(classes.size()); ++index) {
      Op::ClearEquiped();
      Op::ApplyClassIndex(index, true, false, -1);
      Op::ReCalculateFullEquiped();
      Hero hero{classes[index].NameOfClass, Calculator().GetBalanceValue(), {}};
      std::uint32_t weapon = classes[index].HandIds.empty() ? 0 : classes[index].HandIds[0];
      if (const AttackInfo* set = AttackSetOf(weapon))
        hero.blows = BlowsOf(*set, Calculator().baseDisbalance, std::numeric_limits<std::size_t>::max());
      heroes.push_back(hero);
    }
    return heroes;
  }

  /// Every tier of every hostile template, swinging the combo its budget allows.
  std::vector<Foe> CampaignFoes() {
    std::vector<Foe> foes;
    for (auto& npc : npcs.NPC) {
      const AttackInfo* set = npc->CustomAttackInfo ? &npc->customAttackInfo : AttackSetOf(npc->WeaponID);
      if (!set) continue;
      for (std::size_t tier = 0; tier < npc->AiParamScheme.size(); ++tier) {
        const AIParam& p = npc->AiParamScheme[tier];
        if (p.Tittle == "npc_friend") continue;
        Foe foe{npc->Key + "#" + std::to_string(tier), tier > 0 || p.Tittle == "npc_boss",
                p.Defence.size() > 2 ? p.Defence[2] : 0, BlowsOf(*set, p.DisbalanceAttack, p.CountAttackCombo)};
        foes.push_back(foe);
      }
    }
    return foes;
  }

  CharacterAttackInfoStorage attacks;
  NPCConstructor npcs;
};

// Bounds: a plain (not critical) blow of a common foe never staggers a starting hero at the first blow; a champion
// or a boss does not stagger the starting warden at its first plain blow either, but its critical blow staggers every
// starting hero.
TEST_F(StaggerTuning, CommonFoesDoNotStaggerAStartingHeroAtEveryBlowAndBossesSometimesDo) {
  auto heroes = StartingHeroes();
  ASSERT_GE(heroes.size(), 3u);
  auto foes = CampaignFoes();
  ASSERT_FALSE(foes.empty());
  for (const Foe& foe : foes) {
    ASSERT_GT(foe.balance, 0) << foe.name;
    for (const Hero& hero : heroes) {
      SCOPED_TRACE(foe.name + " against a " + hero.name + " of balance " + std::to_string(hero.balance));
      int plain = BlowsBeforeStagger(foe.blows, hero.balance, false);
      if (!foe.heavy) {
        EXPECT_NE(plain, 1) << "every blow of a common foe staggers";
      } else {
        if (hero.name == "Cl_warden") {
          EXPECT_NE(plain, 1) << "every blow staggers the warden";
        }
        EXPECT_NE(BlowsBeforeStagger(foe.blows, hero.balance, true), 0) << "not even a critical blow staggers";
      }
    }
  }
}

// Bounds: the first plain blow of every starting hero staggers neither the open land's common foes nor a boss; the
// heaviest blow of his combo, landed critically, staggers each common foe.
TEST_F(StaggerTuning, AStartingHeroSometimesStaggersTheCommonFoesAndRarelyABoss) {
  auto heroes = StartingHeroes();
  std::map<std::string, Foe> byName;
  for (const Foe& foe : CampaignFoes()) byName[foe.name] = foe;
  std::vector<std::string> common = {"Wolf#0", "Skeleton#0", "Bandit#0"};
  for (const Hero& hero : heroes) {
    ASSERT_FALSE(hero.blows.multipliers.empty()) << hero.name;
    for (const auto& [name, foe] : byName) {
      SCOPED_TRACE(hero.name + " against " + name + " of balance " + std::to_string(foe.balance));
      bool isCommon = std::find(common.begin(), common.end(), name) != common.end();
      if (!isCommon && !foe.heavy) continue;
      EXPECT_NE(BlowsBeforeStagger(hero.blows, foe.balance, false), 1) << "every blow staggers it";
      if (isCommon) {
        EXPECT_NE(BlowsBeforeStagger(hero.blows, foe.balance, true), 0) << "no blow ever staggers it";
      }
    }
  }
  for (const auto& name : common) EXPECT_TRUE(byName.count(name)) << name;
}

}  // namespace
