// The authored humanoid graphs on the generated body: every weapon family's graph reaches its attack window, and
// the driver's calls land in the states they mean.
#include <gtest/gtest.h>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/animation/model_instance.hpp"
#include "engine/assets/content.hpp"
#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

class HumanoidGraph : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Content::SetFolders(TARNMAIN_CONTENT_DIR, TARNMAIN_GENERATED_DIR);
    engine::AnimationSystem::Install();
    engine::Tweens::Install();
  }

  /// A male body playing the graph, driven as a character's.
  AnimatorComponent Body(const std::string& graph) {
    auto* object = engine::Object::Create("body");
    object->AddComponent<engine::ModelInstance>()->model = "characters/male.glb";
    object->GetComponent<engine::ModelInstance>()->OnCreate();
    animator = object->AddComponent<engine::Animator>();
    EXPECT_TRUE(animator->SetController(graph)) << graph;
    RunFrames(2);
    return AnimatorComponent(animator);
  }

  /// Runs frames until the base layer's state has the name, for at most that many seconds.
  /// Null waits for any attack or cast state (tag "ONFIRE").
  bool ReachState(const char* name, float seconds = 1) {
    auto reached = [&] {
      const auto& info = animator->GetCurrentAnimatorStateInfo(0);
      return name ? info.IsName(name) : info.IsTag("ONFIRE");
    };
    for (int frame = 0; frame < seconds * 50; ++frame) {
      if (reached()) return true;
      RunFrames(1);
    }
    return reached();
  }

  engine::Animator* animator = nullptr;
};

TEST_F(HumanoidGraph, EveryWeaponFamilyOpensItsAttackWindowAndComesBackToMoving) {
  for (const char* family : {"fist", "sword", "dagger", "twohanded", "spear", "dual", "bow"}) {
    auto driver = Body(std::string("animators/humanoid_") + family + ".json");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Movement")) << family;
    driver.ExecuteAttack(2);
    ASSERT_TRUE(ReachState("Attack3")) << family;
    EXPECT_TRUE(driver.AttackReady()) << family;
    EXPECT_TRUE(ReachState("Move", 3)) << family;
  }
}

TEST_F(HumanoidGraph, DodgeAxesPickTheRollAndDeathAndRevivalFollowTheirTriggers) {
  auto driver = Body("animators/humanoid_sword.json");
  struct Case {
    int forward, side;
    const char* state;
  };
  // No direction rolls the way the body moves; backwards steps back; sideways dodges to that side.
  for (Case c : {Case{0, 0, "Roll"}, Case{-1, 0, "Backstep"}, Case{0, -1, "DodgeLeft"}, Case{0, 1, "DodgeRight"},
                 Case{1, 0, "Roll"}}) {
    driver.ExecuteRoll(c.forward, c.side);
    EXPECT_TRUE(ReachState(c.state)) << c.state;
    EXPECT_FALSE(driver.AttackReady()) << "a roll is no attack window";
    ASSERT_TRUE(ReachState("Move", 3));
  }
  driver.ExecuteCastSpell(3);
  EXPECT_TRUE(ReachState("Spell_Stomp"));
  EXPECT_TRUE(driver.AttackReady());
  driver.ExecuteDeath();
  EXPECT_TRUE(ReachState("Death"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("WithOutBody"));
  driver.ExecuteRessurection(false);
  EXPECT_TRUE(ReachState("Revival"));
  EXPECT_TRUE(ReachState("Move", 4));
}

TEST_F(HumanoidGraph, AnImmediateRevivalOfAStandingBodyLeavesNothingToCutTheNextAttackShort) {
  // A hero placed in a world is revived at once while it already stands in its movement state.
  auto driver = Body("animators/humanoid_sword.json");
  driver.ExecuteRessurection(true);
  RunFrames(10);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Move"));
  driver.ExecuteAttack(0);
  EXPECT_TRUE(ReachState("Attack1")) << "the swing is not turned back into standing";
  EXPECT_TRUE(driver.AttackReady());
}

TEST_F(HumanoidGraph, ATurnInPlaceTurnsTheBodyRoundWithinItsTime) {
  for (float angle : {170.0f, -170.0f}) {
    auto driver = Body("animators/humanoid_sword.json");
    engine::Object& body = animator->GetObject();
    float before = body.EulerAngles().y;
    driver.RotateWhenMoving(angle, true);
    RunFrames(static_cast<int>(0.65f / 0.02f) + 2);
    float turned = std::remainder(body.EulerAngles().y - before, 360.0f);
    EXPECT_GT(std::abs(turned), 120) << angle;
    EXPECT_GT(turned * angle, 0) << "toward the side asked for, " << angle;
    EXPECT_FALSE(animator->ApplyRootMotion()) << "the body is the mover's again";
    engine::Object::Destroy(&body);
  }
}

// A cast releases its spell CastTime seconds after the call, without waiting for its state: the gesture of the
// clip it plays (its Release, Stomp or Drink) must come then.
TEST_F(HumanoidGraph, EveryCastGesturesAsItsSpellIsReleased) {
  SpellsStorage spells;
  ASSERT_NO_FATAL_FAILURE(ReadContentAsset(spells, "data/spells.json"));
  int checked = 0;
  for (const auto& spell : spells.Spells) {
    auto driver = Body("animators/humanoid.json");
    driver.ExecuteCastSpell(spell->IndexAnimation);
    ASSERT_TRUE(ReachState(nullptr)) << spell->Name << " reaches no cast state";
    const auto& controller = *animator->Controller();
    int index = controller.StateIndex(0, animator->GetCurrentAnimatorStateInfo(0).shortNameHash);
    ASSERT_GE(index, 0);
    const engine::AnimatorState& state = controller.layers[0].states[index];
    ASSERT_GE(state.motion.clip, 0) << state.name;
    const engine::AnimationClip& clip = *controller.clips[state.motion.clip];
    // Weapon arts play the weapon's swings, which the attack data times; the casts play gestures of their own.
    if (clip.name.rfind("Cast_", 0) != 0) continue;
    const engine::AnimationEvent* gesture = nullptr;
    for (const auto& event : clip.events)
      if (!gesture && (event.name == "Release" || event.name == "Stomp" || event.name == "Drink")) gesture = &event;
    ASSERT_NE(gesture, nullptr) << clip.name << " has no gesture";
    // The clip starts with the blend into its state, at the first frame after the call.
    EXPECT_NEAR(gesture->time, spell->CastTime, 1.0f / 30 + 0.02f)
        << spell->Name << " (" << state.name << ", " << clip.name << ") gestures at " << gesture->time
        << " s, its spell is released at " << spell->CastTime << " s";
    ++checked;
    engine::Object::Destroy(&animator->GetObject());
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
