/*
 * Kills mobs directly through EntityDeath, or drags them out of a fight, and checks what follows:
 * rewards, removal of the body, the way home. Prey sets up the current character, the hero and a
 * live mob whose Defeated event feeds `defeats`, so a test has only to place the hero. Delays are
 * crossed by running frames, 50 to the second.
 */
#include "game/progression/player_entity.hpp"
#include "game/world/ai/mob_brains.hpp"
#include "tests/game/ai/mob_fixture.hpp"

namespace {

class MobDeathTest : public MobTest {
 protected:
  TestMob& Prey(engine::Vec3 playerAt) {
    MakeCurrentCharacter();
    // Experience is paid in full at this rate, so the 100 set below arrives as exactly 100.
    PlayerEntity::CurrentCharacter->CurrentEnergy = 0;  // rate 1
    auto& player = Hero(PlayerEntity::MainCharacterGUID(), playerAt);
    AIParam tier = Tier();
    tier.ExpReward = 100;
    tier.SpReward = 4;
    tier.lvlMob = 1;
    auto& mob = Mob(AI_Models::Berserk, engine::Vec3(0), {}, tier);
    mob.SetDrop({5, 5}, {}, {}, {}, {});
    mob.mainPlayerTransform = player.lockPoint;
    // The brain must run before the kill, or finding it off afterwards would prove nothing.
    mob.Brain(true);
    mob.Defeated += engine::Action<>([this] { ++defeats; });
    return mob;
  }
  int defeats = 0;
};

TEST_F(MobDeathTest, AKillPaysExperienceAndTheBodyGoesAfterFiveSeconds) {
  auto& mob = Prey(engine::Vec3(0, 0, 3));
  mob.EntityDeath("hero");
  EXPECT_TRUE(mob.dead);
  EXPECT_EQ(defeats, 1);
  EXPECT_FALSE(mob.BrainExecutable()) << "the brain goes off at death";
  EXPECT_TRUE(mob.net_hateDictionary.empty());
  EXPECT_EQ(PlayerEntity::CurrentCharacter->CurrentExp, 100u);
  mob.EntityDeath("hero");
  EXPECT_EQ(defeats, 1) << "a dead mob dies once";
  // 240 frames are 4.8 s, just short of the removal; the 20 after the next check make it 5.2 s.
  RunFrames(240);
  EXPECT_TRUE(registry->ENTITY_EXIST("mob"));
  RunFrames(20);
  EXPECT_FALSE(registry->ENTITY_EXIST("mob")) << "removed five seconds after its death";
}

TEST_F(MobDeathTest, AFarKillPaysExperienceButNoGoldAndAPenaltyPaysNothing) {
  auto& far = Prey(engine::Vec3(0, 0, 50));  // squared 2500, beyond the reward reach
  std::uint32_t gold = PlayerEntity::CurrentCharacter->GetGold;
  far.EntityDeath("hero");
  EXPECT_EQ(PlayerEntity::CurrentCharacter->GetGold, gold);
  EXPECT_EQ(PlayerEntity::CurrentCharacter->CurrentExp, 100u);

  // It needs its own guid because "mob" is taken. Were the penalty ignored, the experience would
  // rise above the 100 already paid.
  auto& owed = Mob(AI_Models::Berserk, engine::Vec3(0), {}, Tier(), "owed");
  owed.expReward = 100;
  owed.penalty = true;
  owed.EntityDeath("hero");
  EXPECT_EQ(PlayerEntity::CurrentCharacter->CurrentExp, 100u);
  RunFrames(300);
  EXPECT_TRUE(registry->ENTITY_EXIST("owed")) << "a mob that pays nothing is not removed by its own death";
}

TEST_F(MobDeathTest, AMobRemovedByItsOwnDefeatStillPaysOut) {
  auto& boss = Prey(engine::Vec3(0, 0, 3));
  // The handler removes the mob while EntityDeath is still running on it. Afterwards the test
  // reads only the counter, the character and the registry, not `boss`.
  boss.Defeated += engine::Action<>([this] { registry->RemoveControlledEntity("mob"); });
  boss.EntityDeath("hero");
  EXPECT_EQ(defeats, 1);
  EXPECT_EQ(PlayerEntity::CurrentCharacter->CurrentExp, 100u) << "the death ends with its rewards";
  EXPECT_FALSE(registry->ENTITY_EXIST("mob"));
  // Six seconds carry the test past the usual five-second removal, here for an entity that is
  // already gone.
  RunFrames(300);
}

TEST_F(MobDeathTest, ALeashedFightTurnsTheMobHome) {
  auto& mob = Prey(engine::Vec3(0, 0, 2));
  mob.AgrBoxCallback(PlayerEntity::MainCharacterGUID(), false);
  RunFrames(110);
  ASSERT_EQ(mob.GetCurrentState(), 0) << "noticed after the 2 s delay";
  // The spawn point stays at the origin, so the way home differs from where the mob stands; the
  // hero goes 30 m further out.
  mob.MovementComponent->ForceSetPosition(engine::Vec3(15, 0, 0));  // dragged off by the chase
  registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID())
      ->GetLockCollider()
      ->SetPosition(engine::Vec3(45, 0, 0));
  RunFrames(5 * 50);
  EXPECT_EQ(mob.GetCurrentState(), 0) << "the leash waits its 15 s";
  // With the 5 s before, this makes 16 s, one past the leash's wait.
  RunFrames(11 * 50);
  EXPECT_EQ(mob.GetCurrentState(), 1) << "then gives the target up";
  EXPECT_TRUE(mob.WantFightMessage);
  auto* agent = mob.AI_Behaviour->navigationAgent.Get();
  EXPECT_TRUE(agent->HasPath());
  EXPECT_LT(glm::distance(agent->Destination(), mob._spawnPoint), 0.5f) << "and heads home";
}

}  // namespace
