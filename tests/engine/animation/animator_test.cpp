/*
 * Drives the animator the way a game would, by writing a graph as JSON, making a body of the small
 * rig, setting parameters and calling Advance, then checks states, bone angles, events and root
 * motion. The expected angles follow from the rig's clips, which are one second long, but for Turn
 * at half a second, so for those clips seconds and normalised time are the same number. A state
 * set or trigger given between steps is judged at the next Advance, which is why the order of
 * setting, advancing and reading matters throughout. Several tests compare two bodies or runtimes
 * bit for bit, one taking a shortcut and one not, instead of against written numbers. The
 * behaviour and component classes in between record the calls they get, so that their number and
 * order can be checked.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/animation/animator_runtime.hpp"
#include "engine/animation/humanoid.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/core/same_bits.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/template.hpp"
#include "tests/engine/animation/animation_fixture.hpp"

using engine::Animator;
using engine::Distance;
using engine::IsFinite;
using engine::Normalized;
using engine::Object;
using engine::Vec3;

namespace {

// Serves for angles in degrees and for positions alike, so it is tight for the first (0.05 of a
// degree) and looser for the second (5 hundredths of a unit). Checks where a blend or a further
// step adds its own error use a wider one of their own.
constexpr float kTolerance = 0.05f;

// Idle, and an attack reached by a trigger that an int picks the variant of; a late trigger only Attack1 uses.
const char* kCombat = R"({
  "parameters": [{"name": "ATTACK", "type": "trigger"}, {"name": "ATTACK COMBO NUM", "type": "int"},
                 {"name": "Late Hit", "type": "trigger"}, {"name": "VERTICAL", "type": "float"},
                 {"name": "STUNNED", "type": "bool"}],
  "clips": {"Idle": "models/rig.gltf#Idle", "LeanA": "models/rig.gltf#LeanA", "LeanB": "models/rig.gltf#LeanB"},
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "tag": "Movement", "motion": "Idle", "transitions": [
      {"to": "Attack1", "duration": 0, "conditions": [{"parameter": "ATTACK"},
        {"parameter": "ATTACK COMBO NUM", "mode": "equals", "value": 1}]},
      {"to": "Attack2", "duration": 0, "conditions": [{"parameter": "ATTACK"},
        {"parameter": "ATTACK COMBO NUM", "mode": "equals", "value": 2}]}]},
    {"name": "Attack1", "tag": "ONFIRE", "motion": "LeanA", "transitions": [
      {"to": "Hit", "duration": 0, "conditions": [{"parameter": "Late Hit"}]}]},
    {"name": "Attack2", "tag": "ONFIRE", "motion": "LeanB"},
    {"name": "Hit", "motion": "LeanB"}]}]})";

TEST_F(AnimationTest, HashesAreExactAndStable) {
  EXPECT_EQ(Animator::StringToHash(""), 0);
  // The joined string has its own storage, so equal results show that the characters are hashed
  // and not the address of a literal. Case and the number of spaces count too: a graph and the
  // code that sets its parameters must spell a name alike to the letter.
  EXPECT_EQ(Animator::StringToHash("ATTACK COMBO NUM"), Animator::StringToHash(std::string("ATTACK ") + "COMBO NUM"));
  EXPECT_NE(Animator::StringToHash("ATTACK COMBO NUM"), Animator::StringToHash("attack combo num"));
  EXPECT_NE(Animator::StringToHash("ATTACK COMBO NUM"), Animator::StringToHash("ATTACK  COMBO NUM"));
  // FNV-1a of "a": the same in every run and on every machine.
  EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("a")), 0xE40C292Cu);
}

TEST(ParameterTable, FindsWhatAMapWouldAmongCrowdedAndRepeatedHashes) {
  // Random hashes, and runs of hashes that start at one slot (they differ by a multiple of the table's size after
  // the spread), some given twice; every look, found or not, must agree with a map.
  std::mt19937 random(3);
  // The count of 0 covers a table that was reset for a graph without parameters, where each look
  // must come back as not found. The larger counts make it likelier that looks run through
  // neighbouring slots.
  for (std::size_t count : {0u, 1u, 5u, 89u, 300u}) {
    engine::ParameterTable table;
    table.Reset(count);
    std::unordered_map<int, int> map;
    // Holds the hashes to look up. The four it starts with are asked in each round whether or not
    // they were set: 0, the values next to it and the lowest int are the ones a table might
    // confuse with an empty slot or mishandle by sign.
    std::vector<int> asked{0, -1, 1, std::numeric_limits<int>::min()};
    for (std::size_t i = 0; i < count; ++i) {
      // Each third entry gets a hash whose low 24 bits are zero: i = 3 gives 1 << 24, i = 9 gives
      // 3 << 24. The highest, i = 297, gives 99 << 24, which still fits an int.
      int hash = i % 3 ? static_cast<int>(random()) : static_cast<int>(i / 3) << 24;
      // Two values are appended to asked per round, so the last but one is the hash of the round
      // before: at i = 6 the hash of i = 5 is set again. Both table and map must then give the
      // later index, 6.
      if (i % 7 == 6) hash = asked[asked.size() - 2];
      table.Set(hash, static_cast<int>(i));
      map[hash] = static_cast<int>(i);
      asked.push_back(hash);
      // A near miss, one off a hash that was set. Should it happen to be set as well, the map
      // knows it and the comparison still holds.
      asked.push_back(hash + 1);
    }
    for (int hash : asked) {
      auto found = map.find(hash);
      EXPECT_EQ(table.Find(hash), found == map.end() ? -1 : found->second) << hash << " among " << count;
    }
  }
  // No Reset has been called on this table, so a look must manage without any slots and answer -1,
  // the same as for a hash that is not there.
  EXPECT_EQ(engine::ParameterTable().Find(0), -1) << "before any graph";
}

// A trigger is a flag that stays up until a transition that tests it is taken or ResetTrigger
// lowers it. The test follows both ends: one reset before an evaluation saw it, one held up
// through states that don't test it.
TEST_F(AnimationTest, TriggersLatchUntilATransitionTakesThemOrTheyAreReset) {
  WriteGraph("animators/combat.json", kCombat);
  Animator* animator = Body("animators/combat.json");
  int attack = Animator::StringToHash("ATTACK"), combo = Animator::StringToHash("ATTACK COMBO NUM");
  // Reset before anyone looked: nothing happens.
  animator->SetTrigger(attack);
  animator->ResetTrigger(attack);
  // With the number at 1 the trigger is the last condition missing on the way to Attack1, so
  // staying in Idle can be put down to the reset alone.
  animator->SetInteger(combo, 1);
  animator->Advance(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // A trigger nobody here tests stays set through many evaluations, until the state that tests it comes.
  animator->SetTrigger("Late Hit");
  // Idle's two transitions both need ATTACK, and neither tests Late Hit, so these evaluations must
  // leave the flag alone.
  for (int i = 0; i < 5; ++i) animator->Advance(0.1f);
  EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Late Hit")));
  animator->SetTrigger(attack);
  animator->Advance(0.1f);
  // Late Hit is already up, and Attack1 has a transition of no length waiting for it, yet the
  // state after this step is Attack1 and not Hit. The body goes one transition further at the next
  // Advance, which is also when Late Hit is taken down.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack1"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("ONFIRE"));
  EXPECT_FALSE(animator->IsTriggerSet(attack)) << "taken by the transition";
  animator->Advance(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Late Hit")));
}

// Game code often raises the trigger first and picks the variant afterwards. That works because
// conditions are read in Advance and not when SetTrigger is called, so both values count whichever
// was set first. Were the trigger judged at once, the number would still be 0 and neither attack
// would start.
TEST_F(AnimationTest, AnIntSetJustAfterItsTriggerCountsInTheSameEvaluation) {
  WriteGraph("animators/combat.json", kCombat);
  Animator* animator = Body("animators/combat.json");
  animator->Advance(0.1f);
  animator->SetTrigger("ATTACK");
  animator->SetInteger("ATTACK COMBO NUM", 2);
  animator->Advance(0.02f);
  auto state = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(state.IsName("Attack2"));
  EXPECT_EQ(state.tagHash, Animator::StringToHash("ONFIRE"));
  // LeanB holds the spine at 60 degrees throughout and the transition has no length, so the full
  // angle is there after a step of 0.02 s.
  EXPECT_NEAR(SpineAngle(animator), 60, kTolerance);
}

TEST_F(AnimationTest, DampedFloatsMoveGraduallyAndUnknownParametersAreIgnored) {
  WriteGraph("animators/combat.json", kCombat);
  Animator* animator = Body("animators/combat.json");
  int vertical = Animator::StringToHash("VERTICAL");
  struct Case {
    float damp;
    bool immediate;
  };
  for (Case c : {Case{0, true}, Case{-1, true}, Case{0.35f, false}}) {
    // Puts the value back to 0 without damping, so that each case starts its move toward 1 from
    // the same place.
    animator->SetFloat(vertical, 0);
    animator->SetFloat(vertical, 1, c.damp, 0.02f);
    float value = animator->GetFloat(vertical);
    // A damping time of zero or below means no damping, and the value must be exactly 1. With 0.35
    // and a step of 0.02 it has to leave 0 but stay under 0.1, so that one step covers a small
    // part of the way.
    if (c.immediate) {
      EXPECT_EQ(value, 1) << c.damp;
    } else {
      EXPECT_GT(value, 0) << c.damp;
      EXPECT_LT(value, 0.1f) << c.damp;
    }
  }
  // A value that is not a number is refused where it enters.
  animator->SetFloat(vertical, 0.5f);
  animator->SetFloat(vertical, std::nanf(""));
  // The value is fine here and the step length is not a number. It has to be refused as well,
  // since a damped move worked out from it would leave NaN in the parameter and spoil each later
  // damped move.
  animator->SetFloat(vertical, 1, 0.35f, std::nanf(""));
  EXPECT_EQ(animator->GetFloat(vertical), 0.5f);
  // Unknown names and values of another kind change nothing and read as zero.
  animator->SetFloat("NOT THERE", 3);
  // VERTICAL exists but is a float, so the setters for ints and bools must leave it alone, and
  // reading it as an int must not give back the 7.
  animator->SetInteger(vertical, 7);
  animator->SetBool("VERTICAL", true);
  EXPECT_EQ(animator->GetFloat("NOT THERE"), 0);
  EXPECT_EQ(animator->GetInteger(vertical), 0);
  // Reading an unknown name gives 0, the same as a parameter that is there and at zero.
  // HasParameter is how a caller tells the two apart.
  EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("NOT THERE")));
}

// The lookup table from hash to index belongs to the graph and is shared, while the values belong
// to each animator. The table gives a position in the graph's parameter list, so the two must be
// in the same order for a look to land on the right value.
TEST_F(AnimationTest, AGraphsAnimatorsLookUpItsParametersInOneTableAndKeepValuesOfTheirOwn) {
  WriteGraph("animators/combat.json", kCombat);
  Animator* one = Body("animators/combat.json", "One");
  Animator* two = Body("animators/combat.json", "Two");
  auto graph = one->Controller();
  // Both bodies name the same path and must get one and the same graph object, otherwise each
  // would carry a table of its own.
  ASSERT_EQ(graph, two->Controller());
  for (std::size_t i = 0; i < graph->parameters.size(); ++i)
    EXPECT_EQ(graph->parameterTable.Find(graph->parameters[i].hash), static_cast<int>(i)) << graph->parameters[i].name;
  EXPECT_EQ(graph->parameterTable.Find(Animator::StringToHash("NOT THERE")), -1);
  // A copy put together without the table: its animator makes its own.
  auto bare = std::make_shared<engine::AnimatorController>(*graph);
  // An empty table answers -1 to each look, so an animator that trusted it would find none of the
  // graph's parameters. The copy still has its parameter list, from which a table can be made.
  bare->parameterTable = engine::ParameterTable();
  Animator* three = Body("animators/combat.json", "Three");
  three->SetController(std::shared_ptr<const engine::AnimatorController>(bare));
  int index = 0;
  for (Animator* animator : {one, two, three}) {
    ++index;
    // The values are 0.25, 0.5 and 0.75, which a float holds exactly, so they can be compared
    // without a tolerance. They are read back in a second loop, after all three were written:
    // storage shared by mistake would then show the last animator's values in the others.
    animator->SetFloat("VERTICAL", 0.25f * static_cast<float>(index));
    animator->SetInteger("ATTACK COMBO NUM", index);
    animator->SetBool("STUNNED", index == 2);
  }
  index = 0;
  for (Animator* animator : {one, two, three}) {
    ++index;
    EXPECT_EQ(animator->GetFloat("VERTICAL"), 0.25f * static_cast<float>(index)) << index;
    EXPECT_EQ(animator->GetInteger("ATTACK COMBO NUM"), index) << index;
    EXPECT_EQ(animator->GetBool("STUNNED"), index == 2) << index;
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("NOT THERE"))) << index;
  }
  three->Advance(0.1f);
  // The third body still has 3 from the loop above, which matches no transition. Setting 2 and
  // then the trigger must open the way to Attack2, so conditions have to find their parameters
  // through the animator's own table too.
  three->SetInteger("ATTACK COMBO NUM", 2);
  three->SetTrigger("ATTACK");
  three->Advance(0.02f);
  EXPECT_TRUE(three->GetCurrentAnimatorStateInfo(0).IsName("Attack2")) << "the copy's transitions read its values";
}

// A nodding loop that leaves for a held lean once GO is set, at the middle of a pass; and a cross-fade between leans.
const char* kTimes = R"({
  "parameters": [{"name": "GO", "type": "bool"}, {"name": "FADE", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Nod", "motion": "models/rig.gltf#Nod", "transitions": [
      {"to": "LeanA", "hasExitTime": true, "exitTime": 0.5, "duration": 0, "conditions": [{"parameter": "GO"}]}]},
    {"name": "LeanA", "motion": "models/rig.gltf#LeanA", "transitions": [
      {"to": "LeanB", "duration": 1, "conditions": [{"parameter": "FADE"}]}]},
    {"name": "LeanB", "motion": "models/rig.gltf#LeanB"}]}]})";

// Normalised time counts passes and does not wrap: 0.7 s and 0.9 s of a one-second clip give 1.6,
// of which the fraction 0.6 is the place in the clip. An exit time of 0.5 on a looping state
// therefore comes at 0.5, 1.5, 2.5 and so on, and the transition is open in a step that goes past
// one of them.
TEST_F(AnimationTest, NormalisedTimeGrowsPastOneAndExitTimesComeOncePerPass) {
  WriteGraph("animators/times.json", kTimes);
  Animator* animator = Body("animators/times.json");
  animator->Advance(0.7f);
  animator->Advance(0.9f);
  auto state = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(state.normalizedTime, 1.6f, 1e-4f);
  EXPECT_NEAR(state.length, 1.0f, 1e-4f);
  EXPECT_TRUE(state.loop);
  // At 0.6 the clip is a fifth of the way from its key of 45 degrees at 0.5 to that of 90 at 1, so
  // 45 + 0.2 x 45 = 54.
  EXPECT_NEAR(HeadAngle(animator), 54, kTolerance);
  // GO comes after this pass's middle: the state waits for the next one.
  animator->SetBool("GO", true);
  animator->Advance(0.3f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Nod")) << "1.9 passed no middle";
  animator->Advance(0.7f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("LeanA")) << "2.6 passed 2.5";
}

TEST_F(AnimationTest, CrossFadesBlendTheTwoStatesOverTheirDuration) {
  WriteGraph("animators/times.json", kTimes);
  Animator* animator = Body("animators/times.json");
  animator->Play("LeanA");
  animator->Advance(0.1f);
  EXPECT_NEAR(SpineAngle(animator), 20, kTolerance);
  animator->SetTrigger("FADE");
  // This step takes the trigger and starts the fade but adds nothing to its progress: the half
  // second that follows puts a fade of one second at exactly 0.5. The spine is then half way from
  // 20 to 60 degrees, which is 40.
  animator->Advance(0.1f);
  animator->Advance(0.5f);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_NEAR(animator->TransitionProgress(0), 0.5f, 1e-4f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("LeanA")) << "the source until the fade ends";
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("LeanB"));
  EXPECT_NEAR(SpineAngle(animator), 40, kTolerance);
  // Brings the fade to 1.1 of its duration. From here LeanB is the current state and counts in
  // full.
  animator->Advance(0.6f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("LeanB"));
  EXPECT_NEAR(SpineAngle(animator), 60, kTolerance);
  // Fades asked for by name, in seconds or in parts of the current state.
  animator->CrossFadeInFixedTime("LeanA", 0.4f);
  // Half of the 0.4 s asked for, so the spine is again half way, now from 60 back toward 20. A
  // fade asked for in code has its first time counted in the very next step.
  animator->Advance(0.2f);
  EXPECT_NEAR(SpineAngle(animator), 40, kTolerance);
  // Asked for while the fade to LeanA is still under way, and read back without an Advance in
  // between: the next state changes as soon as the call is made.
  animator->CrossFade("LeanB", 0.5f);
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("LeanB"));
}

// The any-state transitions are open from whichever state plays. The one to Death lacks
// canTransitionToSelf and the one to Hit has it, which is the difference under test. Death and Hit
// both play a moving, looping clip, so that a restart shows in the normalised time.
const char* kAnyState = R"({
  "parameters": [{"name": "DEATH", "type": "trigger"}, {"name": "HIT", "type": "trigger"},
                 {"name": "FADE", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
    {"name": "LeanA", "motion": "models/rig.gltf#LeanA", "transitions": [
      {"to": "LeanB", "duration": 1, "conditions": [{"parameter": "FADE"}]}]},
    {"name": "LeanB", "motion": "models/rig.gltf#LeanB"},
    {"name": "Death", "motion": "models/rig.gltf#Nod"},
    {"name": "Hit", "motion": "models/rig.gltf#Nod"}],
   "anyState": [{"to": "Death", "duration": 0, "conditions": [{"parameter": "DEATH"}]},
                {"to": "Hit", "duration": 0, "canTransitionToSelf": true, "conditions": [{"parameter": "HIT"}]}]}]})";

TEST_F(AnimationTest, AnyStateTransitionsCutInAndRestartAStateOnlyWhenAllowed) {
  WriteGraph("animators/any.json", kAnyState);
  Animator* animator = Body("animators/any.json");
  animator->SetTrigger("FADE");
  animator->Advance(0.1f);
  animator->Advance(0.2f);
  ASSERT_TRUE(animator->IsInTransition(0));
  // The fade from LeanA to LeanB is about a fifth done. An any-state transition doesn't wait for
  // it: the fade is dropped, and as the new transition has no length Death is the current state
  // after this one step.
  animator->SetTrigger("DEATH");
  animator->Advance(0.1f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  animator->Advance(0.5f);
  animator->SetTrigger("DEATH");
  animator->Advance(0.1f);
  // The step that entered Death left its time at 0, then 0.5 and 0.1 were added. A restart would
  // read 0 here. The trigger stays up because a transition that may not be taken must not use it
  // up either.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f) << "not restarted";
  EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("DEATH"))) << "not taken either";
  // Left up, DEATH would open the way back to Death as soon as Hit plays, and the second half
  // would no longer test Hit alone.
  animator->ResetTrigger("DEATH");
  animator->SetTrigger("HIT");
  animator->Advance(0.1f);
  animator->Advance(0.2f);
  animator->SetTrigger("HIT");
  animator->Advance(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  // Hit was 0.2 into its clip, so without the restart this would read 0.3.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-4f) << "restarted";
}

TEST_F(AnimationTest, ATransitionIsTakenOnlyWhenEveryConditionHoldsWhicheverComesFirst) {
  // The any-state way to Stun tests a number before its bool; the way from Idle to Hit tests two bools.
  WriteGraph("animators/conditions.json", R"({
    "parameters": [{"name": "VERTICAL", "type": "float"}, {"name": "STUNNED", "type": "bool"},
                   {"name": "HURT", "type": "bool"}],
    "layers": [{"name": "Base", "states": [
      {"name": "Idle", "motion": "models/rig.gltf#Idle", "transitions": [
        {"to": "Hit", "duration": 0, "conditions": [{"parameter": "HURT"}, {"parameter": "STUNNED", "mode": "ifNot"}]}]},
      {"name": "Hit", "motion": "models/rig.gltf#Nod"},
      {"name": "Stun", "motion": "models/rig.gltf#Nod"}],
     "anyState": [{"to": "Stun", "duration": 0, "conditions": [
       {"parameter": "VERTICAL", "mode": "greater", "value": 0.5}, {"parameter": "STUNNED"}]}]}]})");
  // The conditions of one transition are joined by and. With VERTICAL 1 and not stunned, the first
  // condition of the way to Stun holds and the second fails; with 0 and stunned it is the other
  // way round, and both must stay in Idle. The row 0, true, true blocks both ways at once: Stun
  // wants more than 0.5 and Hit wants STUNNED off.
  struct Case {
    float vertical;
    bool stunned, hurt;
    const char* state;
  } cases[] = {
      {0, false, false, "Idle"}, {1, false, false, "Idle"}, {0, true, false, "Idle"}, {1, true, false, "Stun"},
      {0, false, true, "Hit"},   {0, true, true, "Idle"},   {1, true, true, "Stun"},
  };
  for (const auto& c : cases) {
    Animator* animator = Body("animators/conditions.json");
    animator->SetFloat("VERTICAL", c.vertical);
    animator->SetBool("STUNNED", c.stunned);
    animator->SetBool("HURT", c.hurt);
    animator->Advance(0.05f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.state))
        << c.vertical << " " << c.stunned << " " << c.hurt << ": " << c.state;
    // Each case needs a body that starts in Idle, since the graph has no way back there once Hit
    // or Stun was reached.
    Object::Destroy(&animator->GetObject());
  }
}

// A looping state offers its exit time once per pass, a state that doesn't loop offers it from
// then on. At the end of a fade the rule has to come from the state that was faded to. Judged by
// the looping source, Once would be past 0.2 already and would wait for 1.2.
TEST_F(AnimationTest, AStateAFadeEndsInKeepsItsOwnLoopingForItsExitTime) {
  // The fade leaves the looping Idle for Once, which does not loop, and ends after Once's time has passed its exit
  // time: the way on is taken in that same step, as for a state that does not loop, not at Once's next pass.
  WriteGraph("animators/fade_exit.json", R"({
    "parameters": [{"name": "GO", "type": "trigger"}],
    "clips": {"NodOnce": {"clip": "models/rig.gltf#Nod", "loop": false}},
    "layers": [{"name": "Base", "states": [
      {"name": "Idle", "motion": "models/rig.gltf#Idle", "transitions": [
        {"to": "Once", "duration": 0.3, "conditions": [{"parameter": "GO"}]}]},
      {"name": "Once", "motion": "NodOnce", "transitions": [
        {"to": "After", "duration": 0, "hasExitTime": true, "exitTime": 0.2}]},
      {"name": "After", "motion": "models/rig.gltf#Idle"}]}]})");
  Animator* animator = Body("animators/fade_exit.json");
  animator->SetTrigger("GO");
  animator->Advance(0.1f);
  ASSERT_TRUE(animator->IsInTransition(0));
  // The step before started the fade, so these two bring it to 0.2 of 0.3. The next one adds 0.15,
  // which goes past the end, and there the exit time of 0.2 must be seen in the same step.
  animator->Advance(0.1f);
  animator->Advance(0.1f);
  ASSERT_TRUE(animator->IsInTransition(0));
  animator->Advance(0.15f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("After"));
}

// The bones of one clip can have key times of their own, so the place found in one track's keys
// must not be used for another's. After 0.5 s the spine is at half of 40 and the knee at half of
// 30, but the head is a third of the way from its key at 0.25 to the one at 1: 10 + 80 / 3 =
// 36.67.
TEST_F(AnimationTest, TracksOfOneClipKeyedAtOtherTimesArePosedAtTheirOwnKeys) {
  // Sway's spine and knee share their key times, its head has keys of its own: each bone where its track puts it.
  WriteGraph("animators/sway.json", R"({"layers": [{"name": "Base", "states": [
    {"name": "Sway", "motion": "models/rig.gltf#Sway"}]}]})");
  Animator* animator = Body("animators/sway.json");
  struct Case {
    float seconds, spine, head, knee;
  } cases[] = {{0.1f, 4, 4, 3}, {0.4f, 20, 36.67f, 15}, {0.4f, 36, 79.33f, 27}};
  for (const auto& c : cases) {
    animator->Advance(c.seconds);
    EXPECT_NEAR(SpineAngle(animator), c.spine, kTolerance) << c.seconds;
    EXPECT_NEAR(HeadAngle(animator), c.head, kTolerance) << c.seconds;
    EXPECT_NEAR(testing_support::AngleAboutX(animator->FindBone("LeftLowerLeg")->LocalRotation()), c.knee, kTolerance)
        << c.seconds;
  }
}

// A binding lays the values of tracks that share key times side by side, one row per key, so that
// a single search for the time serves them all. Each track has to qualify: linear, a translation,
// rotation or scale, keyed at the shared times, and with a target to write to.
TEST(ClipBinding, RowsGiveEachTrackItsOwnValueToTheBit) {
  // Tracks of every kind, most keyed at the first transform's uneven times; the rows take those interpolated
  // linearly, and what they give at any time is what the track gives there.
  using engine::AnimationClip;
  using I = AnimationClip::Interpolation;
  using P = AnimationClip::Property;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-2, 2);
  const std::vector<float> times = {0, 0.1f, 0.25f, 0.3f, 0.7f, 1};
  // One track each: ownTimes gives it three keys that differ from the shared six, prepared
  // normalises its rotation keys beforehand, a slot of -1 stands for a track with nothing to move,
  // and inRows is whether the rows are expected to take it.
  struct Case {
    P property;
    I interpolation;
    bool ownTimes;
    bool prepared;
    int slot;
    bool inRows;
  };
  // The rows must refuse a step track, a cubic one, one with times of its own, a weights track and
  // one without a slot. They must take a rotation both with and without prepared keys, and a last
  // track that comes after all the refused ones, so its column has to be counted over taken tracks
  // alone.
  const Case cases[] = {
      {P::Translation, I::Linear, false, false, 0, true}, {P::Rotation, I::Linear, false, true, 1, true},
      {P::Rotation, I::Linear, false, false, 2, true},    {P::Scale, I::Linear, false, false, 3, true},
      {P::Translation, I::Step, false, false, 4, false},  {P::Rotation, I::CubicSpline, false, false, 5, false},
      {P::Translation, I::Linear, true, false, 6, false}, {P::Weights, I::Linear, false, false, 0, false},
      {P::Rotation, I::Linear, false, true, -1, false},   {P::Translation, I::Linear, false, false, 7, true},
  };
  AnimationClip clip;
  for (const Case& c : cases) {
    AnimationClip::Track track;
    track.property = c.property;
    track.interpolation = c.interpolation;
    track.times = c.ownTimes ? std::vector<float>{0, 0.5f, 0.9f} : times;
    track.width = c.property == P::Rotation ? 4 : c.property == P::Weights ? 2 : 3;
    // A cubic key stores three values, an incoming slope, the value and an outgoing slope, so the
    // cubic rotation needs 6 x 4 x 3 = 72 numbers where a linear one needs 24.
    std::size_t count =
        track.times.size() * static_cast<std::size_t>(track.width) * (c.interpolation == I::CubicSpline ? 3 : 1);
    for (std::size_t v = 0; v < count; ++v) track.values.push_back(spread(random));
    if (c.prepared) track.PrepareKeys();
    clip.tracks.push_back(std::move(track));
  }
  engine::ClipBinding binding;
  // The binding keeps pointers to the tracks and their times. They are taken after the last track
  // was added, since growing the vector could move its elements and leave them dangling.
  binding.keyTimes = &clip.tracks.front().times;
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const auto& track = clip.tracks[i];
    bool transform = track.property != P::Weights;
    binding.entries.push_back({&track, cases[i].slot, transform && track.times == *binding.keyTimes, track.property});
  }
  // Needs the key times and all entries in place, because it gives each entry its column from
  // them. An entry that stays out of the rows keeps a column below zero.
  binding.LayRows();
  // Takes in times before the first key and after the last, where the end values hold, times right
  // on keys, and places in the uneven gaps between. Forty random ones are added below.
  std::vector<float> asked = {-1, 0, 0.05f, 0.1f, 0.2f, 0.25f, 0.3f, 0.31f, 0.7f, 0.99f, 1, 3};
  for (int i = 0; i < 40; ++i) asked.push_back(std::uniform_real_distribution<float>(0, 1)(random));
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const auto& entry = binding.entries[i];
    const auto& track = clip.tracks[i];
    ASSERT_EQ(entry.column >= 0, cases[i].inRows) << "track " << i;
    if (entry.column < 0) continue;
    for (float time : asked) {
      // The span is found once in the shared times and handed to the row readers, which is the
      // search that the rows save. SampleVec3 and SampleQuat look it up for themselves and are the
      // measure to meet.
      AnimationClip::KeySpan span = AnimationClip::Locate(*binding.keyTimes, time);
      if (track.property == P::Rotation)
        EXPECT_TRUE(engine::SameBits(binding.RowQuat(entry, span), AnimationClip::SampleQuat(track, time)))
            << "track " << i << " at " << time;
      else
        EXPECT_TRUE(engine::SameBits(binding.RowVec3(entry, span), AnimationClip::SampleVec3(track, time)))
            << "track " << i << " at " << time;
    }
  }
  // The five tracks in the rows are a translation, two rotations, a scale and a translation, 17
  // numbers per key. With six keys the rows hold 102.
  EXPECT_EQ(binding.rowWidth, 3u + 4 + 4 + 3 + 3);
  EXPECT_EQ(binding.rows.size(), times.size() * binding.rowWidth);
}

// A line blends the two children around the parameter and holds the end ones outside their
// thresholds. Its children are listed with the higher threshold first, so the tree must not count
// on their order. At 0.25 it gives 20 + 0.25 x 40 = 30 degrees. In the plane, half way from Idle
// at the origin to B gives half of 60.
TEST_F(AnimationTest, BlendTreesWeighTheirChildrenByParameters) {
  WriteGraph("animators/blend.json", R"({
    "parameters": [{"name": "SPEED", "type": "float"}, {"name": "X", "type": "float"}, {"name": "Y", "type": "float"}],
    "clips": {"A": "models/rig.gltf#LeanA", "B": "models/rig.gltf#LeanB", "Idle": "models/rig.gltf#Idle"},
    "layers": [{"name": "Base", "states": [
      {"name": "Line", "motion": {"blend": "1d", "parameter": "SPEED",
        "children": [{"motion": "B", "threshold": 1}, {"motion": "A", "threshold": 0}]}},
      {"name": "Plane", "motion": {"blend": "2d", "parameters": ["X", "Y"],
        "children": [{"motion": "Idle", "position": [0, 0]}, {"motion": "B", "position": [1, 0]},
                     {"motion": "A", "position": [0, 1]}]}}]}]})");
  Animator* animator = Body("animators/blend.json");
  struct Case {
    const char* state;
    float x, y, angle;
  };
  const Case cases[] = {
      {"Line", -1, 0, 20}, {"Line", 0, 0, 20},  {"Line", 0.25f, 0, 30}, {"Line", 1, 0, 60},     {"Line", 5, 0, 60},
      {"Plane", 0, 0, 0},  {"Plane", 1, 0, 60}, {"Plane", 0, 1, 20},    {"Plane", 0.5f, 0, 30},
  };
  for (const auto& c : cases) {
    animator->Play(c.state);
    // The first letter of the state's name picks the parameter that x drives: SPEED for Line, X
    // for Plane.
    animator->SetFloat(c.state[0] == 'L' ? "SPEED" : "X", c.x);
    animator->SetFloat("Y", c.y);
    animator->Advance(0.1f);
    EXPECT_NEAR(SpineAngle(animator), c.angle, 0.5f) << c.state << " " << c.x << "," << c.y;
  }
}

TEST_F(AnimationTest, ATreesKeptWeightsAreTheWeightsWorkedOutAfresh) {
  // Two planes on the same parameters, one holding a line on an int: a runtime that keeps what its trees gave, asked
  // as the parameters move one at a time (by a step, by a tenth of a thousandth, by the least there is), stand still,
  // flip the sign of a zero and leave the trees' ranges, gives what a runtime asked for the first time gives, to the
  // bit.
  WriteGraph("animators/trees.json", R"({
    "parameters": [{"name": "X", "type": "float"}, {"name": "Y", "type": "float"}, {"name": "N", "type": "int"}],
    "clips": {"A": "models/rig.gltf#LeanA", "B": "models/rig.gltf#LeanB", "Idle": "models/rig.gltf#Idle"},
    "layers": [{"name": "Base", "states": [
      {"name": "Plane", "motion": {"blend": "2d", "parameters": ["X", "Y"], "children": [
        {"motion": "Idle", "position": [0, 0]}, {"motion": "A", "position": [1, 0]},
        {"motion": {"blend": "1d", "parameter": "N", "children": [
          {"motion": "A", "threshold": 0}, {"motion": "B", "threshold": 2}]}, "position": [0, 1], "timeScale": 2}]}},
      {"name": "Other", "motion": {"blend": "2d", "parameters": ["X", "Y"], "children": [
        {"motion": "B", "position": [-1, 0]}, {"motion": "A", "position": [0.5, 0.5]},
        {"motion": "Idle", "position": [0, -1]}]}}]}]})");
  Animator* animator = Body("animators/trees.json");
  auto graph = animator->Controller();
  // Makes a bare runtime on the same graph. Both sides come from here, so that the one difference
  // between them is how many questions they answered before.
  auto made = [&] {
    auto runtime = std::make_unique<engine::AnimatorRuntime>(*animator);
    runtime->controller = graph;
    runtime->ResetValues(nullptr, nullptr, nullptr);
    return runtime;
  };
  auto kept = made();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
  struct Values {
    float x, y;
    int n;
  };
  // The first two rows are alike, so the second may be answered from what was kept. Then come
  // zeros of the other sign, which compare equal but have other bits, changes of one parameter at
  // a time, a change by the smallest step a float has, and values beyond the trees' positions and
  // thresholds.
  std::vector<Values> asked = {{0, 0, 0},
                               {0, 0, 0},
                               {-0.0f, 0, 0},
                               {0, -0.0f, 0},
                               {0.3f, 0, 0},
                               {0.3f, 0.6f, 0},
                               {0.3f, 0.6f, 1},
                               {0.3f, 0.6f, 1},
                               {0.3f, 0.7f, 1},
                               {0.3001f, 0.7f, 1},
                               {std::nextafter(0.3001f, 1.0f), 0.7f, 1},
                               {2, 3, 5}};
  // Each third row repeats the y of the row before it, so that x moves while y stands still. N
  // runs from 0 to 3 and so passes the top threshold of 2.
  for (int i = 0; i < 60; ++i)
    asked.push_back({spread(random), i % 3 ? spread(random) : asked.back().y, static_cast<int>(random() % 4)});
  for (const auto& values : asked) {
    // A new runtime for each row has nothing kept from earlier rows, so its answer is worked out
    // from the values alone.
    auto fresh = made();
    for (auto* runtime : {kept.get(), fresh.get()}) {
      runtime->Value(Animator::StringToHash("X"), engine::AnimatorParameterType::Float)->number = values.x;
      runtime->Value(Animator::StringToHash("Y"), engine::AnimatorParameterType::Float)->number = values.y;
      runtime->Value(Animator::StringToHash("N"), engine::AnimatorParameterType::Int)->integer = values.n;
    }
    // Both planes read X and Y, so what was kept for one must not be handed out for the other.
    // Each is asked with a weight of 1 and then 0.3, which would show a kept result that had the
    // outer weight already multiplied in.
    for (const auto& state : graph->layers[0].states)
      for (float weight : {1.0f, 0.3f}) {
        std::vector<engine::ClipSample> got, expected;
        kept->MotionSamples(state.motion, weight, got);
        fresh->MotionSamples(state.motion, weight, expected);
        ASSERT_EQ(got.size(), expected.size()) << state.name;
        for (std::size_t s = 0; s < got.size(); ++s) {
          EXPECT_EQ(got[s].clip, expected[s].clip);
          // Bits are compared because a plain comparison would let a zero of the wrong sign pass.
          // The clips are compared in order as well, so a kept answer must list its samples in the
          // same order.
          EXPECT_EQ(std::bit_cast<std::uint32_t>(got[s].weight), std::bit_cast<std::uint32_t>(expected[s].weight))
              << state.name << " at " << values.x << ", " << values.y << ", " << values.n;
          EXPECT_EQ(got[s].timeScale, expected[s].timeScale);
        }
      }
  }
}

// An overriding layer pulls the bones in its mask toward its own pose by its weight; an additive
// one adds what its clip has moved since its first pose. The knee proves the mask, as LeanKneel
// bends it by 30 degrees and the layer may touch the spine and what hangs from it.
TEST_F(AnimationTest, LayersOverrideWithinTheirMaskAndAddOnTop) {
  WriteGraph("animators/layers.json", R"({
    "layers": [
      {"name": "Base", "states": [{"name": "Idle", "motion": "models/rig.gltf#Idle"}]},
      {"name": "Upper", "weight": 0.5, "mask": ["Spine"],
       "states": [{"name": "Lean", "motion": "models/rig.gltf#LeanKneel"}]},
      {"name": "Nodding", "weight": 1, "blending": "additive",
       "states": [{"name": "Nod", "motion": "models/rig.gltf#Nod"}]}]})");
  Animator* animator = Body("animators/layers.json");
  ASSERT_EQ(animator->LayerCount(), 3);
  EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
  EXPECT_EQ(animator->LayerName(2), "Nodding");
  animator->Advance(0.5f);
  EXPECT_NEAR(SpineAngle(animator), 30, kTolerance) << "half of 60";
  EXPECT_NEAR(testing_support::AngleAboutX(animator->FindBone("LeftLowerLeg")->LocalRotation()), 0, kTolerance)
      << "outside the mask";
  EXPECT_NEAR(HeadAngle(animator), 45, kTolerance) << "added: 45 degrees past the clip's first pose";
  animator->SetLayerWeight(1, 1);
  animator->SetLayerWeight(2, 0.5f);
  // A weight shows in the pose at the next evaluation. The step is tiny so that the nod hardly
  // moves on: at 0.501 s it stands at 45.09 degrees, and half of that is within the 0.2 allowed.
  animator->Advance(0.001f);
  EXPECT_NEAR(SpineAngle(animator), 60, kTolerance);
  EXPECT_NEAR(HeadAngle(animator), 22.5f, 0.2f);
  // Changing one layer's weight must not reach another's: layer 2 still reads 0.5.
  animator->SetLayerWeight(0, 0.2f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.5f);
  animator->SetLayerWeight(1, 3);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1) << "clamped";
}

// Two states apart by one trigger. Posed names its clip through the clips table, which is what an
// override graph can replace, and no transition tests the bool, so it can show whether values
// outlive a swap or a disable without steering the states.
const char* kSwap = R"({
  "parameters": [{"name": "SupportMultyLayers", "type": "bool"}, {"name": "NEXT", "type": "trigger"}],
  "clips": {"Pose": "models/rig.gltf#LeanA"},
  "layers": [{"name": "Base", "states": [
    {"name": "Still", "motion": "models/rig.gltf#Idle", "transitions": [
      {"to": "Posed", "duration": 0, "conditions": [{"parameter": "NEXT"}]}]},
    {"name": "Posed", "motion": "Pose"}]}]})";

// A mask can take in a subtree and leave out a branch of it. Hips brings in the legs and the
// spine, then Spine is taken out again, so the layer's 30 degrees at the knee arrive and its 60
// degrees at the spine do not.
TEST_F(AnimationTest, AMaskLeavesOutTheSubtreesItExcludes) {
  WriteGraph("animators/mask.json", R"({
    "layers": [
      {"name": "Base", "states": [{"name": "Idle", "motion": "models/rig.gltf#Idle"}]},
      {"name": "Legs", "weight": 1, "mask": {"include": ["Hips"], "exclude": ["Spine"]},
       "states": [{"name": "Lean", "motion": "models/rig.gltf#LeanKneel"}]}]})");
  Animator* animator = Body("animators/mask.json");
  animator->Advance(0.1f);
  EXPECT_NEAR(SpineAngle(animator), 0, kTolerance);
  EXPECT_NEAR(testing_support::AngleAboutX(animator->FindBone("LeftLowerLeg")->LocalRotation()), 30, kTolerance);
}

TEST_F(AnimationTest, ALayerSamplesOnlyWhatItsMaskLetsInAndPosesAsIfItSampledAll) {
  // The same layers over Sway, whose knee their masks leave out, and over SwayUpper, which has no knee track at all:
  // every bone and blend-shape weight comes out the same, to the bit, whatever the layers skip.
  auto graph = [](const char* clip) {
    // The base layer plays Sway in both graphs, so the knee moves in both. The given clip goes
    // into the two masked layers alone, whose masks leave the knee out. With MIX at 0.4 the Upper
    // layer also has a share of Smile, a clip that moves no bone but a blend shape.
    return std::string(R"({"parameters": [{"name": "MIX", "type": "float", "default": 0.4}], "layers": [
      {"name": "Base", "states": [{"name": "Walk", "motion": "models/rig.gltf#Sway"}]},
      {"name": "Upper", "weight": 0.37, "mask": ["Spine"], "states": [{"name": "Lean", "motion": {"blend": "1d",
        "parameter": "MIX", "children": [{"motion": "models/rig.gltf#)") +
           clip + R"(", "threshold": 0}, {"motion": "models/rig.gltf#Smile", "threshold": 1}]}}]},
      {"name": "Nodding", "weight": 0.6, "blending": "additive", "mask": ["Head"],
       "states": [{"name": "Nod", "motion": "models/rig.gltf#)" +
           clip + R"("}]}]})";
  };
  WriteGraph("animators/all.json", graph("Sway"));
  WriteGraph("animators/upper.json", graph("SwayUpper"));
  // Made with renderers, unlike most bodies here, because the blend-shape weight is read back from
  // the skinned mesh renderer.
  Animator* skipping = Body("animators/all.json", "Skipping", true);
  Animator* whole = Body("animators/upper.json", "Whole", true);
  auto smile = [](Animator* animator) {
    return animator->GetObject().FindDeep("Skin")->GetComponent<engine::SkinnedMeshRenderer>()->GetBlendShapeWeight(0);
  };
  auto bits = [](const engine::Quat& q) {
    return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                        std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
  };
  for (float seconds : {0.1f, 0.13f, 0.3f, 0.77f, 0.02f}) {
    for (Animator* animator : {skipping, whole}) {
      // Keeps culling from deciding whether a body is posed, as the comparison needs both posed at
      // each step.
      animator->SetCullingMode(engine::AnimatorCullingMode::AlwaysAnimate);
      animator->Advance(seconds);
    }
    for (const char* bone : {"Hips", "Spine", "Head", "LeftLowerLeg"})
      EXPECT_EQ(bits(skipping->FindBone(bone)->LocalRotation()), bits(whole->FindBone(bone)->LocalRotation()))
          << bone << " after " << seconds;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(smile(skipping)), std::bit_cast<std::uint32_t>(smile(whole)));
  }
  // Were the weight 0 on both bodies, the comparison above would hold without testing anything.
  EXPECT_GT(smile(skipping), 0) << "the smile is in the pose";
}

// Aims at working memory that bodies may share while they are posed: something left over from one
// body must not leak into the next. The bodies differ in graph, number of bones and blend shapes,
// so a leftover of the wrong size or kind would show.
TEST_F(AnimationTest, BodiesPosedInTurnPoseToTheBitAsEachDoesAlone) {
  // Bodies of other graphs, skeletons and blend shapes posed between one body's steps change nothing of its pose, its
  // root motion or its blend-shape weights: the same steps give the same bits whatever was posed before each of them.
  WriteGraph("animators/full.json", R"({
    "parameters": [{"name": "MIX", "type": "float", "default": 0.3}, {"name": "GO", "type": "trigger"},
                   {"name": "HELD", "type": "bool"}],
    "layers": [
      {"name": "Base", "states": [
        {"name": "Walk", "motion": "models/rig.gltf#Walk",
         "transitions": [{"to": "Blend", "duration": 0.2, "conditions": [{"parameter": "GO"}]}]},
        {"name": "Blend", "motion": {"blend": "1d", "parameter": "MIX", "children": [
          {"motion": "models/rig.gltf#Sway", "threshold": 0}, {"motion": "models/rig.gltf#Walk", "threshold": 1}]}}],
       "anyState": [{"to": "Walk", "duration": 0.1, "conditions": [{"parameter": "HELD"}]}]},
      {"name": "Upper", "weight": 0.5, "mask": ["Spine"], "states": [{"name": "Lean", "motion": {"blend": "1d",
        "parameter": "MIX", "children": [{"motion": "models/rig.gltf#LeanKneel", "threshold": 0},
                                         {"motion": "models/rig.gltf#Smile", "threshold": 1}]}}]},
      {"name": "Nodding", "weight": 0.6, "blending": "additive", "mask": ["Head"],
       "states": [{"name": "Nod", "motion": "models/rig.gltf#Nod"}]}]})");
  WriteGraph("animators/few.json", R"({"layers": [
    {"name": "Base", "states": [{"name": "Nod", "motion": "models/rig.gltf#Nod"}]},
    {"name": "Lean", "weight": 0.4, "states": [{"name": "Lean", "motion": "models/rig.gltf#LeanA"}]}]})");
  struct Kind {
    const char* graph;
    bool rig;  // the rig, or a spine and a head alone
    bool renderers;
    bool rooted;
  };
  // The full body comes first and is followed by smaller ones, so that leftovers from many bones
  // and layers meet a body with few. The hand-made skeleton has just a Spine and a Head, and the
  // clips' other tracks find no target in it.
  const std::vector<Kind> kinds = {{"animators/full.json", true, true, true},
                                   {"animators/few.json", false, false, false},
                                   {"animators/few.json", true, false, false},
                                   {"animators/full.json", true, false, false}};
  auto make = [&](const Kind& kind, const std::string& name) {
    Animator* animator = nullptr;
    if (kind.rig) {
      animator = Body(kind.graph, name, kind.renderers);
    } else {
      Object* root = Object::Create(name);
      Object* spine = Object::Create("Spine", root);
      spine->SetLocalPosition(Vec3(0, 1, 0));
      Object::Create("Head", spine)->SetLocalPosition(Vec3(0, 0.3f, 0));
      animator = root->AddComponent<Animator>();
      EXPECT_TRUE(animator->SetController(std::string_view(kind.graph)));
    }
    animator->SetCullingMode(engine::AnimatorCullingMode::AlwaysAnimate);
    animator->SetApplyRootMotion(kind.rooted);
    return animator;
  };
  auto step = [](Animator* animator, int i) {
    // MIX climbs by 0.1 per step and starts over after 1. GO starts the fade to Blend at steps 3
    // and 10, and HELD pulls the body back to Walk at 6 and 7. The smaller graph has none of these
    // parameters, and setting them there does nothing.
    animator->SetFloat("MIX", 0.1f * static_cast<float>(i % 11));
    if (i == 3 || i == 10) animator->SetTrigger("GO");
    animator->SetBool("HELD", i >= 6 && i < 8);
    animator->Advance(0.05f + 0.01f * static_cast<float>(i % 4));
  };
  // Writes the pose down as raw bits: the object's position, then ten numbers for each bone that
  // exists, then the blend-shape weight if there is a renderer. The hand-made skeleton gives 23
  // entries. The weight must stay last, since a check further down reads it with back().
  auto snapshot = [](Animator* animator) {
    std::vector<std::uint32_t> bits;
    auto add = [&bits](const float* values, int count) {
      for (int c = 0; c < count; ++c) bits.push_back(std::bit_cast<std::uint32_t>(values[c]));
    };
    Object& root = animator->GetObject();
    Vec3 at = root.Position();
    add(&at.x, 3);
    for (const char* name : {"Hips", "Spine", "Head", "LeftLowerLeg", "RightFoot"})
      if (Object* bone = root.FindDeep(name)) {
        Vec3 position = bone->LocalPosition(), scale = bone->LocalScale();
        engine::Quat rotation = bone->LocalRotation();
        add(&position.x, 3);
        // Reads four numbers in a row from x on, so the order in which the quaternion stores its
        // parts has to start there.
        add(&rotation.x, 4);
        add(&scale.x, 3);
      }
    if (Object* skin = root.FindDeep("Skin"))
      if (auto* renderer = skin->GetComponent<engine::SkinnedMeshRenderer>()) {
        float smile = renderer->GetBlendShapeWeight(0);
        add(&smile, 1);
      }
    return bits;
  };
  constexpr int kSteps = 16;
  std::vector<std::vector<std::vector<std::uint32_t>>> inTurn(kinds.size()), alone(kinds.size());
  std::vector<Animator*> bodies;
  for (std::size_t b = 0; b < kinds.size(); ++b) bodies.push_back(make(kinds[b], "InTurn" + std::to_string(b)));
  for (int i = 0; i < kSteps; ++i)
    for (std::size_t b = 0; b < kinds.size(); ++b) {
      step(bodies[b], i);
      inTurn[b].push_back(snapshot(bodies[b]));
    }
  // The same steps again, now one body from start to end before the next, and in reverse order, so
  // each also follows on a different neighbour than before.
  for (std::size_t b = kinds.size(); b-- > 0;) {
    Animator* body = make(kinds[b], "Alone" + std::to_string(b));
    for (int i = 0; i < kSteps; ++i) {
      step(body, i);
      alone[b].push_back(snapshot(body));
    }
  }
  for (std::size_t b = 0; b < kinds.size(); ++b)
    for (int i = 0; i < kSteps; ++i) EXPECT_EQ(inTurn[b][i], alone[b][i]) << "body " << b << " at step " << i;
  // Guards against equal poses that never changed: comparing bits proves nothing about bodies that
  // stand still.
  EXPECT_NE(inTurn[0][2], inTurn[0][12]) << "the full body moves";
  EXPECT_GT(std::bit_cast<float>(inTurn[0][12].back()), 0) << "and smiles";
  EXPECT_NE(inTurn[1][2], inTurn[1][12]) << "the spine and head alone move";
}

TEST_F(AnimationTest, ASwapKeepsEachValueOfTheSameNameAndKindWhereverTheNewGraphHasIt) {
  WriteGraph("animators/order_a.json", R"({
    "parameters": [{"name": "A", "type": "bool"}, {"name": "T", "type": "trigger"}, {"name": "F", "type": "float"},
                   {"name": "I", "type": "int"}, {"name": "K", "type": "bool"}],
    "layers": [{"name": "Base", "states": [{"name": "Idle", "motion": "models/rig.gltf#Idle"}]}]})");
  // The same names in another order, one of another kind, one new, and a transition the moved flags open.
  WriteGraph("animators/order_b.json", R"({
    "parameters": [{"name": "I", "type": "int"}, {"name": "K", "type": "float", "default": 0.5},
                   {"name": "F", "type": "float"}, {"name": "T", "type": "trigger"},
                   {"name": "New", "type": "bool", "default": true}, {"name": "A", "type": "bool"}],
    "layers": [{"name": "Base", "states": [
      {"name": "Idle", "motion": "models/rig.gltf#Idle", "transitions": [
        {"to": "Lean", "duration": 0, "conditions": [{"parameter": "A"}, {"parameter": "T"}]}]},
      {"name": "Lean", "motion": "models/rig.gltf#LeanB"}]}]})");
  Animator* animator = Body("animators/order_a.json");
  animator->SetBool("A", true);
  animator->SetTrigger("T");
  animator->SetFloat("F", 0.75f);
  animator->SetInteger("I", 3);
  animator->SetBool("K", true);
  // The first graph has no transitions, so T is still up when the graph is swapped.
  animator->Advance(0.1f);
  ASSERT_TRUE(animator->SetController(std::string_view("animators/order_b.json")));
  EXPECT_TRUE(animator->GetBool("A"));
  EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("T")));
  EXPECT_EQ(animator->GetFloat("F"), 0.75f);
  EXPECT_EQ(animator->GetInteger("I"), 3);
  EXPECT_EQ(animator->GetFloat("K"), 0.5f) << "of another kind now: its default";
  EXPECT_TRUE(animator->GetBool("New")) << "its default";
  // The carried flags must count for transitions as well as for reads. Taking the way to Lean uses
  // up T, a trigger, and leaves A, a bool, as it was.
  animator->Advance(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Lean"));
  EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("T"))) << "taken by the transition";
  EXPECT_TRUE(animator->GetBool("A"));
}

// Root motion is the difference between the root's place at the start and at the end of a step.
// The end of one step is the start of the next, so that sample can be kept and used again,
// provided the clip, its time and its direction still fit. Each way of breaking that run is tried
// here.
TEST_F(AnimationTest, RootMotionFromSamplesKeptFromTheStepBeforeIsRootMotionSampledAfresh) {
  // A walk and a turn blended, played forward and back, a step at a time, many passes at once, paused and cut
  // into: the object moves and turns, to the bit, as one whose clips are bound again before every step.
  WriteGraph("animators/roots.json", R"({"rootBone": "Hips",
    "parameters": [{"name": "MIX", "type": "float"}, {"name": "PACE", "type": "float", "default": 1}],
    "layers": [{"name": "Base", "states": [
      {"name": "Go", "speedParameter": "PACE", "motion": {"blend": "1d", "parameter": "MIX", "children": [
        {"motion": "models/rig.gltf#Walk", "threshold": 0}, {"motion": "models/rig.gltf#Turn", "threshold": 1}]}},
      {"name": "Turn", "motion": "models/rig.gltf#Turn"}]}]})");
  Animator* kept = Body("animators/roots.json", "Kept");
  Animator* afresh = Body("animators/roots.json", "Afresh");
  auto bits = [](const auto& v) {
    std::vector<std::uint32_t> out;
    for (int c = 0; c < v.length(); ++c) out.push_back(std::bit_cast<std::uint32_t>(v[c]));
    return out;
  };
  std::mt19937 random(11);
  // A step of 0 is a pause, in which nothing may move, and 2.7 s takes the clip through several
  // passes in one go.
  const float lengths[] = {0.02f, 0.013f, 0.02f, 0.5f, 2.7f, 0, 0.02f};
  for (int step = 0; step < 120; ++step) {
    float mix = static_cast<float>(random() % 5) / 4;
    // Plays backward for the last seven steps of every 37. The cross-fade at step 70 falls into
    // such a stretch, so it starts while time runs back.
    float pace = step % 37 < 30 ? 1.0f : -1.0f;
    for (Animator* animator : {kept, afresh}) {
      animator->SetApplyRootMotion(true);
      animator->SetFloat("MIX", mix);
      animator->SetFloat("PACE", pace);
      if (step == 70) animator->CrossFade("Turn", 0.2f);
      if (step == 90) animator->Play("Go");
    }
    float seconds = lengths[random() % std::size(lengths)];
    // Binding again drops what the step before left behind and so forces fresh samples. It must
    // keep the playing state and its time, or the two bodies would drift apart here.
    afresh->Rebind();
    kept->Advance(seconds);
    afresh->Advance(seconds);
    ASSERT_EQ(bits(kept->DeltaPosition()), bits(afresh->DeltaPosition())) << "step " << step;
    ASSERT_EQ(bits(kept->DeltaRotation()), bits(afresh->DeltaRotation())) << "step " << step;
    ASSERT_EQ(bits(kept->GetObject().Position()), bits(afresh->GetObject().Position())) << "step " << step;
    ASSERT_EQ(bits(kept->GetObject().Rotation()), bits(afresh->GetObject().Rotation())) << "step " << step;
  }
  // Makes sure that the equal deltas were not all zero.
  EXPECT_GT(Distance(kept->GetObject().Position(), Vec3(0)), 1) << "it went somewhere";
}

// The deltas may be left until someone asks for them. What is then worked out has to be the motion
// as it was at the evaluation, though the object, the rig or the graph has changed since.
TEST_F(AnimationTest, RootMotionAskedForLaterIsTheMotionOfItsEvaluationToTheBit) {
  // One animator applies its root motion (to a mover that keeps still), so works out its deltas as it evaluates;
  // the other does not apply it and is asked later: after its object and the root bone's parent moved, after a
  // step left unasked, twice, after binding again to another skeleton and after another graph with other clips came
  // in.
  WriteGraph("animators/later.json", R"({"rootBone": "Hips",
    "parameters": [{"name": "MIX", "type": "float"}],
    "layers": [{"name": "Base", "states": [
      {"name": "Go", "motion": {"blend": "1d", "parameter": "MIX", "children": [
        {"motion": "models/rig.gltf#Walk", "threshold": 0}, {"motion": "models/rig.gltf#Turn", "threshold": 1}]}}]}]})");
  WriteGraph("animators/later_swapped.json", R"({"rootBone": "Hips",
    "parameters": [{"name": "MIX", "type": "float"}],
    "layers": [{"name": "Base", "states": [
      {"name": "Go", "motion": {"blend": "1d", "parameter": "MIX", "children": [
        {"motion": "models/rig.gltf#Turn", "threshold": 0}, {"motion": "models/rig.gltf#Walk", "threshold": 1}]}}]}]})");
  Animator* now = Body("animators/later.json", "Now");
  Animator* later = Body("animators/later.json", "Later");
  now->SetApplyRootMotion(true);
  // A handler takes the moving of the object over. An empty one keeps it in place while root
  // motion still counts as applied, so both objects stand in the same spot before each step.
  now->onAnimatorMove = [](const Vec3&, const engine::Quat&) {};
  auto bits = [](const auto& v) {
    std::vector<std::uint32_t> out;
    for (int c = 0; c < v.length(); ++c) out.push_back(std::bit_cast<std::uint32_t>(v[c]));
    return out;
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1, 1);
  int moving = 0;
  for (int step = 0; step < 60; ++step) {
    float mix = static_cast<float>(random() % 5) / 4;
    float seconds = 0.02f + 0.3f * std::abs(unit(random));
    Vec3 place(unit(random) * 5, 0, unit(random) * 5);
    engine::Quat facing = engine::AngleAxis(unit(random) * 180, engine::axis::kUp);
    engine::Quat lean = engine::AngleAxis(unit(random) * 30, Vec3(1, 0, 0));
    for (Animator* animator : {now, later}) {
      animator->SetFloat("MIX", mix);
      animator->Advance(seconds);
    }
    // Read before anything below is moved, bound again or swapped, so these are the values of the
    // evaluation itself.
    const auto position = bits(now->DeltaPosition()), rotation = bits(now->DeltaRotation());
    for (Animator* animator : {now, later}) {
      animator->GetObject().SetPositionAndRotation(place, facing);
      animator->GetObject().FindDeep("Rig")->SetLocalRotation(lean);
      if (step % 9 == 4 || step % 9 == 5) {
        // Bound again without a root bone, then with it.
        Object* hips = animator->GetObject().FindDeep(step % 9 == 4 ? "Hips" : "Pelvis");
        // On step 4 of each nine the root bone loses the name that the graph looks for, and on
        // step 5 it gets it back. Binding again in between means that one evaluation runs without
        // a root bone.
        hips->SetName(step % 9 == 4 ? "Pelvis" : "Hips");
        animator->Rebind();
      }
      if (step % 13 == 6)
        animator->SetController(
            std::string_view(step % 26 == 6 ? "animators/later_swapped.json" : "animators/later.json"));
    }
    if (step % 7 == 3) continue;  // the next evaluation's motion takes its place unasked
    ASSERT_EQ(bits(later->DeltaPosition()), position) << "step " << step;
    ASSERT_EQ(bits(later->DeltaRotation()), rotation) << "step " << step;
    // Asking must not use the motion up or add to it, so a second question gets the same answer.
    ASSERT_EQ(bits(later->DeltaPosition()), position) << "asked again, step " << step;
    // Counts the steps in which the body both moved and turned; a quaternion of 1, 0, 0, 0 is no
    // turn. It takes a blend of Walk and Turn to get both in one step.
    moving += glm::length(later->DeltaPosition()) > 0 && later->DeltaRotation() != engine::Quat(1, 0, 0, 0);
  }
  EXPECT_GT(moving, 10) << "steps that went somewhere and turned";
}

// An override graph names a base and replaces clips by their name in the base's table, so states
// and transitions are the base's own. Here Pose changes from LeanA at 20 degrees to LeanB at 60.
// Swapping restarts the states but keeps parameter values, and giving the graph that is already in
// place changes nothing.
TEST_F(AnimationTest, OverrideControllersSwapClipsAndSwappingKeepsValues) {
  WriteGraph("animators/swap.json", kSwap);
  WriteGraph("animators/swap_heavy.json",
             R"({"base": "animators/swap.json", "clips": {"Pose": "models/rig.gltf#LeanB"}})");
  Animator* animator = Body("animators/swap.json");
  animator->SetBool("SupportMultyLayers", true);
  animator->SetTrigger("NEXT");
  animator->Advance(0.1f);
  EXPECT_NEAR(SpineAngle(animator), 20, kTolerance);
  ASSERT_TRUE(animator->SetController(std::string_view("animators/swap.json")));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Posed")) << "the same graph again restarts nothing";
  ASSERT_TRUE(animator->SetController(std::string_view("animators/swap_heavy.json")));
  EXPECT_TRUE(animator->GetBool("SupportMultyLayers")) << "kept across the swap";
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Still")) << "states start again";
  // The first NEXT was used up by the transition before the swap, and the states began again at
  // Still, so the trigger has to be raised once more.
  animator->SetTrigger("NEXT");
  animator->Advance(0.1f);
  EXPECT_NEAR(SpineAngle(animator), 60, kTolerance) << "the overriding clip plays";
  EXPECT_TRUE(animator->Controller()->base);
}

TEST_F(AnimationTest, DisablingForgetsStatesAndValuesSoAPooledBodyStartsAfresh) {
  WriteGraph("animators/swap.json", kSwap);
  Animator* animator = Body("animators/swap.json");
  animator->SetBool("SupportMultyLayers", true);
  animator->SetTrigger("NEXT");
  animator->Advance(0.1f);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Posed"));
  // Switching the object off is enough for the animator to forget its state and its values; no
  // call to it is needed. Code that takes a body out of a pool must set its parameters again.
  animator->GetObject().SetActive(false);
  animator->GetObject().SetActive(true);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Still"));
  EXPECT_FALSE(animator->GetBool("SupportMultyLayers"));
  // Unless asked to keep them.
  animator->SetKeepStateOnDisable(true);
  animator->SetTrigger("NEXT");
  animator->Advance(0.1f);
  animator->GetObject().SetActive(false);
  animator->GetObject().SetActive(true);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Posed"));
}

// Writes what it hears, with the label its state gave it and the animator it belongs to.
class Recorder : public engine::StateMachineBehaviour {
 public:
  // One log for all recorders, which keeps the order of calls across states and animators. It
  // outlives a single test, so each test that reads it clears it first.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  std::string label;
  int updates = 0;
  // Takes the label from the fields written beside the behaviour in the graph. A field that is not
  // visited here is reported as an error when the graph is loaded.
  void Fields(engine::FieldVisitor& v) override { v("label", label); }
  void OnStateEnter(Animator& animator, const engine::AnimatorStateInfo&, int) override {
    Log().push_back(animator.GetObject().Name() + " enter " + label);
  }
  void OnStateUpdate(Animator&, const engine::AnimatorStateInfo&, int) override { ++updates; }
  void OnStateExit(Animator& animator, const engine::AnimatorStateInfo&, int) override {
    Log().push_back(animator.GetObject().Name() + " exit " + label);
  }
};
// Makes the class known under its own name, which is how a graph's behaviours refer to it.
TARNMAIN_STATE_BEHAVIOUR(Recorder);

TEST_F(AnimationTest, StateBehavioursAreMadePerAnimatorAndHearEntryUpdatesAndExit) {
  WriteGraph("animators/heard.json", R"({
    "parameters": [{"name": "FADE", "type": "trigger"}],
    "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "models/rig.gltf#LeanA",
       "behaviours": [{"type": "Recorder", "fields": {"label": "a"}}],
       "transitions": [{"to": "B", "duration": 0.2, "conditions": [{"parameter": "FADE"}]}]},
      {"name": "B", "motion": "models/rig.gltf#LeanB",
       "behaviours": [{"type": "Recorder", "fields": {"label": "b"}}]}]}]})");
  Recorder::Log().clear();
  Animator* one = Body("animators/heard.json", "One");
  Animator* two = Body("animators/heard.json", "Two");
  // Each animator has an instance of its own. Behaviours carry members such as the count of
  // updates, which would mix if two bodies shared one.
  ASSERT_NE(one->GetBehaviour<Recorder>(), two->GetBehaviour<Recorder>());
  one->Advance(0.1f);
  one->SetTrigger("FADE");
  // Starts the fade of 0.2: B is entered at once while A plays on. The two steps after it bring
  // the fade to 0.25, past its end, and that is when A hears its exit.
  one->Advance(0.1f);
  one->Advance(0.1f);
  one->Advance(0.15f);
  two->Advance(0.1f);
  // The second body was made before the first one moved, yet its entry comes last: a start state
  // is entered at the first Advance and not when the graph is set.
  EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"One enter a", "One enter b", "One exit a", "Two enter a"}));
  auto behaviours = one->Behaviours();
  ASSERT_EQ(behaviours.size(), 2u);
  auto* a = static_cast<Recorder*>(behaviours[0]);
  auto* b = static_cast<Recorder*>(behaviours[1]);
  EXPECT_EQ(a->label, "a");
  // A is updated in the first three of the four steps and not in the one that ends its fade. B is
  // updated in the last three, beginning with the step that entered it.
  EXPECT_EQ(a->updates, 3) << "updated while it played and while it faded out";
  EXPECT_EQ(b->updates, 3) << "from the start of the fade in";
}

// Each answers one kind of call, or none, or all of them through the class it comes from.
class HearsNothing : public engine::StateMachineBehaviour {};
class HearsEntries : public engine::StateMachineBehaviour {
 public:
  int heard = 0;
  void OnStateEnter(Animator&, const engine::AnimatorStateInfo&, int) override { ++heard; }
};
class HearsUpdates : public engine::StateMachineBehaviour {
 public:
  int heard = 0;
  void OnStateUpdate(Animator&, const engine::AnimatorStateInfo&, int) override { ++heard; }
};
class HearsExits : public engine::StateMachineBehaviour {
 public:
  int heard = 0;
  void OnStateExit(Animator&, const engine::AnimatorStateInfo&, int) override { ++heard; }
};
// Overrides nothing itself. What it answers comes from Recorder, so working out a class's calls
// must look at what it inherits too.
class HearsAsRecorder : public Recorder {};
TARNMAIN_STATE_BEHAVIOUR(HearsNothing);
TARNMAIN_STATE_BEHAVIOUR(HearsEntries);
TARNMAIN_STATE_BEHAVIOUR(HearsUpdates);
TARNMAIN_STATE_BEHAVIOUR(HearsExits);
TARNMAIN_STATE_BEHAVIOUR(HearsAsRecorder);

// A state keeps a set of flags saying which calls its behaviours answer, so that the others can be
// left out. Leaving out one that is needed would silence a behaviour, so a name without a known
// class counts as answering all of them.
TEST_F(AnimationTest, AStateIsCalledForWhatItsBehavioursAnswerAndEachOfThemHearsAsBefore) {
  using Calls = engine::StateMachineBehaviours;
  const struct {
    const char* name;
    unsigned calls;
  } classes[] = {
      {"HearsNothing", 0},          {"HearsEntries", Calls::kEnter},       {"HearsUpdates", Calls::kUpdate},
      {"HearsExits", Calls::kExit}, {"HearsAsRecorder", Calls::kAllCalls}, {"NoClassOfThisName", Calls::kAllCalls}};
  for (const auto& entry : classes) EXPECT_EQ(Calls::CallsOf(entry.name), entry.calls) << entry.name;

  // A plays two behaviours that answer different calls, B one that answers exits, C none, D one through its base.
  WriteGraph("animators/answers.json", R"({
    "parameters": [{"name": "NEXT", "type": "trigger"}],
    "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "models/rig.gltf#LeanA",
       "behaviours": [{"type": "HearsEntries"}, {"type": "HearsUpdates"}, {"type": "HearsNothing"}],
       "transitions": [{"to": "B", "duration": 0, "conditions": [{"parameter": "NEXT"}]}]},
      {"name": "B", "motion": "models/rig.gltf#LeanB", "behaviours": [{"type": "HearsExits"}],
       "transitions": [{"to": "C", "duration": 0, "conditions": [{"parameter": "NEXT"}]}]},
      {"name": "C", "motion": "models/rig.gltf#LeanA",
       "transitions": [{"to": "D", "duration": 0, "conditions": [{"parameter": "NEXT"}]}]},
      {"name": "D", "motion": "models/rig.gltf#LeanB",
       "behaviours": [{"type": "HearsAsRecorder", "fields": {"label": "d"}}],
       "transitions": [{"to": "A", "duration": 0, "conditions": [{"parameter": "NEXT"}]}]}]}]})");
  Animator* animator = Body("animators/answers.json", "Answering");
  const auto& states = animator->Controller()->layers[0].states;
  // The flags of a state are those of its behaviours together. HearsNothing adds none and must not
  // take any away either.
  EXPECT_EQ(states[0].behaviourCalls, Calls::kEnter | Calls::kUpdate);
  EXPECT_EQ(states[1].behaviourCalls, Calls::kExit);
  EXPECT_EQ(states[2].behaviourCalls, 0u);
  EXPECT_EQ(states[3].behaviourCalls, Calls::kAllCalls);

  Recorder::Log().clear();
  // Three steps in A; one each in B, C and D (a transition of no length ends where it starts); then back to A.
  for (int i = 0; i < 3; ++i) animator->Advance(0.1f);
  // Each round raises the trigger again because the one before used it up. The four rounds go
  // through B, C and D and back to A, one step in each.
  for (int i = 0; i < 4; ++i) {
    animator->SetTrigger("NEXT");
    animator->Advance(0.1f);
  }
  EXPECT_EQ(animator->GetBehaviour<HearsEntries>()->heard, 2) << "entered at the start and on the way back";
  // The step that leaves A is not counted, since the transition has no length and B is the state
  // that gets that step's update.
  EXPECT_EQ(animator->GetBehaviour<HearsUpdates>()->heard, 4) << "three steps, and the one back";
  EXPECT_EQ(animator->GetBehaviour<HearsExits>()->heard, 1);
  EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"Answering enter d", "Answering exit d"}));
  EXPECT_EQ(animator->GetBehaviour<HearsAsRecorder>()->updates, 1) << "the one step it played";
}

// Hears the clip events and the inverse-kinematics pass of its object.
class Listener : public engine::Component {
 public:
  std::vector<std::string> heard;
  std::function<void(Animator&, int)> onIK;
  // Writes the event as one line, leaving out a number of zero and an empty text: Mid with 3 and
  // half becomes "Mid 3 half", while StepR stays as it is. The number is cut to a whole one.
  void OnAnimationEvent(std::string_view name, float number, std::string_view text) override {
    heard.push_back(std::string(name) + (number != 0 ? " " + std::to_string(static_cast<int>(number)) : "") +
                    (text.empty() ? "" : " " + std::string(text)));
  }
  void OnAnimatorIK(int layer) override {
    // Does nothing until a test sets the function, so the component can listen to events alone.
    if (onIK) onIK(*GetObject().GetComponent<Animator>(), layer);
  }
};

// Events given in the graph's clip table are added to those in the model file and fire in order of
// time, so Mid at 0.5 comes between StepR at 0.25 and StepL at 0.75.
TEST_F(AnimationTest, ClipEventsReachTheObjectsComponentsOncePerPass) {
  WriteGraph("animators/walk.json", R"({
    "clips": {"Walk": {"clip": "models/rig.gltf#Walk",
                       "events": [{"time": 0.5, "name": "Mid", "number": 3, "text": "half"}]}},
    "layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "Walk"}]}]})");
  Animator* animator = Body("animators/walk.json");
  auto* listener = animator->GetObject().AddComponent<Listener>();
  for (int i = 0; i < 20; ++i) animator->Advance(0.1f);
  EXPECT_EQ(listener->heard,
            (std::vector<std::string>{"StepR", "Mid 3 half", "StepL", "StepR", "Mid 3 half", "StepL"}));
  listener->heard.clear();
  // Two whole passes in one step. Events are found by the stretch of time that was covered, so
  // three events per pass come out as six.
  animator->Advance(2.0f);
  EXPECT_EQ(listener->heard.size(), 6u) << "a long step still passes every event of every pass";
  animator->SetFireEvents(false);
  // Goes past StepR at 0.25 again, and the count stays at six because firing is switched off.
  animator->Advance(0.5f);
  EXPECT_EQ(listener->heard.size(), 6u);
}

TEST_F(AnimationTest, EventsFireFromAFadesNextStateAndFromAnyClipDeepInABlendTree) {
  // Lean, LeanB and Nod have no events: the layers that play only them are passed by, and no other.
  WriteGraph("animators/marked.json", R"({
    "parameters": [{"name": "GO", "type": "trigger"}, {"name": "MIX", "type": "float"}],
    "clips": {"Marked": {"clip": "models/rig.gltf#Nod", "events": [{"time": 0.5, "name": "Nodded"}]}},
    "layers": [
      {"name": "Base", "states": [
        {"name": "Lean", "motion": "models/rig.gltf#LeanA",
         "transitions": [{"to": "Walk", "duration": 1.0, "conditions": [{"parameter": "GO"}]}]},
        {"name": "Walk", "motion": "models/rig.gltf#Walk"}]},
      {"name": "Upper", "weight": 1, "states": [
        {"name": "Mix", "motion": {"blend": "1d", "parameter": "MIX", "children": [
          {"motion": "models/rig.gltf#LeanB", "threshold": 0},
          {"motion": {"blend": "1d", "parameter": "MIX", "children": [
            {"motion": "models/rig.gltf#Nod", "threshold": 0}, {"motion": "Marked", "threshold": 1}]},
           "threshold": 1}]}}]}]})");
  Animator* animator = Body("animators/marked.json");
  auto* listener = animator->GetObject().AddComponent<Listener>();
  for (int i = 0; i < 10; ++i) animator->Advance(0.1f);
  // At MIX 0 the clip with the event is in the tree but has no weight, and must stay silent.
  EXPECT_TRUE(listener->heard.empty());
  animator->SetTrigger("GO");
  // The first of these steps starts the fade and the other nine bring it to about 0.9 of its
  // length, so Walk is still the next state when both of its events fire.
  for (int i = 0; i < 10; ++i) animator->Advance(0.1f);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"StepR", "StepL"})) << "the walk fading in fires";
  listener->heard.clear();
  // The same parameter drives both trees, so 1 gives the inner tree all the weight and Marked all
  // of that. Ten steps are one pass and go by its event once, while Walk on the layer below goes
  // on firing.
  animator->SetFloat("MIX", 1);
  for (int i = 0; i < 10; ++i) animator->Advance(0.1f);
  EXPECT_EQ(std::count(listener->heard.begin(), listener->heard.end(), "Nodded"), 1);
  EXPECT_EQ(std::count(listener->heard.begin(), listener->heard.end(), "StepR"), 1);
}

const char* kMotion = R"({
  "rootBone": "Hips",
  "layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "models/rig.gltf#Walk"},
                                          {"name": "Turn", "motion": "models/rig.gltf#Turn"}]}]})";

// The root bone's movement is taken out of the pose and given to the object, in the direction that
// the object faces. What isn't part of that, such as the hips' height of 1, stays on the bone.
TEST_F(AnimationTest, RootMotionMovesTheObjectAndLeavesTheRootBoneOverIt) {
  WriteGraph("animators/motion.json", kMotion);
  Animator* walker = Body("animators/motion.json", "Walker");
  walker->SetApplyRootMotion(true);
  walker->GetObject().SetRotation(engine::AngleAxis(90, engine::axis::kUp));
  walker->Advance(0.25f);
  // Runs from 0.25 to 1.25 and so over the clip's seam, where the hips jump from 2 back to 0. The
  // motion must come out as the full 2 units of one pass, and the total as 1.25 x 2 = 2.5.
  walker->Advance(1.0f);
  // 2 units per second along the body's forward, which the turn made +x.
  Vec3 moved = walker->GetObject().Position();
  EXPECT_NEAR(moved.x, 2.5f, kTolerance);
  EXPECT_NEAR(moved.z, 0, kTolerance);
  Vec3 hips = walker->FindBone("Hips")->LocalPosition();
  EXPECT_NEAR(hips.z, 0, kTolerance);
  EXPECT_NEAR(hips.y, 1, kTolerance);
  EXPECT_NEAR(walker->DeltaPosition().x, 2.0f, kTolerance);

  Animator* inPlace = Body("animators/motion.json", "InPlace");
  // Without root motion applied the object stays put and the hips carry the movement themselves: a
  // quarter second at 2 units per second is 0.5.
  inPlace->Advance(0.25f);
  EXPECT_NEAR(inPlace->GetObject().Position().z, 0, 1e-6f);
  EXPECT_NEAR(inPlace->FindBone("Hips")->LocalPosition().z, 0.5f, kTolerance);

  Animator* turner = Body("animators/motion.json", "Turner");
  turner->SetApplyRootMotion(true);
  turner->Play("Turn");
  // Runs for a full second, twice the clip's length. Turn doesn't loop, so the object must stop at
  // 90 degrees and not go on turning.
  for (int i = 0; i < 20; ++i) turner->Advance(0.05f);
  EXPECT_NEAR(engine::EulerAngles(turner->GetObject().Rotation()).y, 90, 0.5f);
  Vec3 hipsForward = engine::Rotate(turner->FindBone("Hips")->LocalRotation(), engine::axis::kForward);
  EXPECT_NEAR(hipsForward.z, 1, kTolerance) << "the turn went to the object";
}

// How a clip is bound depends on the root bone as well as on the clip and the skeleton, because
// the root's track is left out of the pose and turned into motion. Bindings that bodies share must
// therefore be told apart by root.
TEST_F(AnimationTest, BodiesOfOneModelShareTheirClipsOnlyWhereTheirRootsAgree) {
  // The walk moves the hips: a body rooted there walks, one rooted at the spine walks in place, whichever of the two
  // bound the clip first, and one bound again after its graph changed walks as its new graph says.
  WriteGraph("animators/motion.json", kMotion);
  std::string spine = kMotion;
  // Replaces the first Hips in the text, which is the value of rootBone, and so gives a graph that
  // differs in its root alone.
  spine.replace(spine.find("Hips"), 4, "Spine");
  WriteGraph("animators/spine.json", spine);
  Animator* first = Body("animators/motion.json", "Walker");
  Animator* second = Body("animators/spine.json", "InPlace");
  Animator* third = Body("animators/motion.json", "Walker again");
  for (Animator* body : {first, second, third}) {
    body->SetApplyRootMotion(true);
    body->Advance(0.25f);
  }
  EXPECT_NEAR(first->GetObject().Position().z, 0.5f, kTolerance);
  EXPECT_NEAR(second->GetObject().Position().z, 0, kTolerance);
  EXPECT_NEAR(second->FindBone("Hips")->LocalPosition().z, 0.5f, kTolerance);
  EXPECT_NEAR(third->GetObject().Position().z, 0.5f, kTolerance);
  ASSERT_TRUE(first->SetController(std::string_view("animators/spine.json")));
  first->Advance(0.25f);
  // The first body keeps the 0.5 it had walked before. With its root at the spine the walk moves
  // its hips and no longer the object.
  EXPECT_NEAR(first->GetObject().Position().z, 0.5f, kTolerance) << "in place from now on";
}

// One animator advances once per frame by the frame's length, the other once per physics step of
// 0.02 s. After 0.01 s no step is due. After 0.065 s three have run, which makes 0.06, and the
// remaining 0.005 s wait for the next.
TEST_F(AnimationTest, UpdateModesAdvanceInTheirStageOfTheFrame) {
  WriteGraph("animators/times.json", kTimes);
  Animator* perFrame = Body("animators/times.json", "PerFrame");
  Animator* perStep = Body("animators/times.json", "PerStep");
  perStep->SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);
  RunFrames(1, 0.01f);
  EXPECT_NEAR(perFrame->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.01f, 1e-5f);
  EXPECT_NEAR(perStep->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-5f) << "no step has run yet";
  RunFrames(1, 0.055f);
  EXPECT_NEAR(perFrame->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.065f, 1e-5f);
  EXPECT_NEAR(perStep->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.06f, 1e-5f) << "three steps of 0.02";
  perFrame->SetEnabled(false);
  RunFrames(1, 0.1f);
  EXPECT_NEAR(perFrame->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-5f) << "disabled: forgotten";
}

TEST_F(AnimationTest, HumanBonesAreFoundByNameAndAPiecesCopiesNeverStandIn) {
  WriteGraph("animators/times.json", kTimes);
  Animator* animator = Body("animators/times.json");
  Object* head = animator->GetBoneTransform(engine::HumanBone::Head);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->Name(), "Head");
  EXPECT_EQ(animator->GetBoneTransform(engine::HumanBone::LeftFoot)->Parent()->Name(), "LeftLowerLeg");
  // The rig has no toes. A missing bone gives null, so callers must check for it, and the body
  // counts as human all the same.
  EXPECT_FALSE(animator->GetBoneTransform(engine::HumanBone::LeftToes));
  EXPECT_TRUE(animator->IsHuman());
  // A piece carrying its own copy of the skeleton, put on the head.
  auto model = engine::Resources::Load<engine::Model>("models/rig.gltf");
  Object* hat = engine::ModelInstances::Instantiate(model, head, "Hat", NoRenderers());
  // Bones are looked up when binding, so the hat's copy can cause trouble only now that the search
  // runs again with it in the tree.
  animator->Rebind();
  EXPECT_EQ(animator->GetBoneTransform(engine::HumanBone::Hips)->Parent()->Name(), "Rig");
  // This is the check that tells the two apart: the hat's own Hips also hang from an object named
  // Rig.
  EXPECT_FALSE(animator->GetBoneTransform(engine::HumanBone::Hips)->IsChildOf(*hat));
  animator->Advance(0.5f);
  // The nod must turn the body's head. Had the clip been bound to the copy's bones, this would
  // read 0.
  EXPECT_NEAR(HeadAngle(animator), 45, kTolerance);
}

TEST_F(AnimationTest, HumanBoneNamesAllowAnArmaturePrefix) {
  struct Case {
    const char* name;
    int bone;
  };
  // What stands before an underscore or a colon is skipped, and the rest must match a bone's name
  // in full and in the same case. So hips fails by its first letter, and LeftFootTip by what
  // follows the name. A bone of -1 stands for no match.
  const Case cases[] = {{"Hips", static_cast<int>(engine::HumanBone::Hips)},
                        {"Armature_LeftFoot", static_cast<int>(engine::HumanBone::LeftFoot)},
                        {"rig:RightToes", static_cast<int>(engine::HumanBone::RightToes)},
                        {"hips", -1},
                        {"LeftFootTip", -1}};
  for (const auto& c : cases) {
    auto bone = engine::HumanBoneFromName(c.name);
    EXPECT_EQ(bone ? static_cast<int>(*bone) : -1, c.bone) << c.name;
  }
  EXPECT_EQ(engine::HumanBoneName(engine::HumanBone::UpperChest), "UpperChest");
}

// ikPass is what makes the layer call OnAnimatorIK, where goals can be set after the clips were
// evaluated and before the limbs are solved.
const char* kStanding = R"({
  "layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Idle", "motion": "models/rig.gltf#Idle"}]}]})";

TEST_F(AnimationTest, FootGoalsPullTheLegAndTheLookTurnsTheHead) {
  WriteGraph("animators/standing.json", kStanding);
  Animator* animator = Body("animators/standing.json");
  Object* foot = animator->GetBoneTransform(engine::HumanBone::LeftFoot);
  auto* listener = animator->GetObject().AddComponent<Listener>();
  Vec3 animated(0), target(0), lookAt(0);
  float weight = 1;
  // Captures the test's variables by reference: changing weight or lookAt below changes what the
  // next pass asks for without setting the function again. The function must not be called once
  // the test has ended.
  listener->onIK = [&](Animator& a, int layer) {
    EXPECT_EQ(layer, 0);
    animated = a.GetIKPosition(engine::AvatarIKGoal::LeftFoot);
    // Up and forward from the animated place, which bends the knee and stays within the leg's
    // reach.
    target = animated + Vec3(0, 0.25f, 0.15f);
    a.SetIKPosition(engine::AvatarIKGoal::LeftFoot, target);
    a.SetIKPositionWeight(engine::AvatarIKGoal::LeftFoot, weight);
    a.SetLookAtPosition(lookAt);
    a.SetLookAtWeight(1, 0, 1, 0, 0);
  };
  Vec3 head = animator->GetBoneTransform(engine::HumanBone::Head)->Position();
  lookAt = head + Vec3(2, 0, 2);
  animator->Advance(0.1f);
  Vec3 rest = animated;
  EXPECT_NEAR(Distance(foot->Position(), target), 0, 0.01f) << "reached";
  EXPECT_NEAR(foot->Position().y - rest.y, 0.25f, 0.01f);
  // Toward the target: 45 degrees to the right of forward.
  Object* headBone = animator->GetBoneTransform(engine::HumanBone::Head);
  Vec3 facing = engine::Rotate(headBone->Rotation(), engine::axis::kForward);
  EXPECT_LT(engine::Angle(facing, Normalized(lookAt - headBone->Position())), 2.0f);

  // The foot keeps its animated turn unless a goal turn is weighted in.
  EXPECT_LT(engine::Angle(foot->Rotation(), engine::Quat(1, 0, 0, 0)), 0.01f);
  engine::Quat tilted = engine::AngleAxis(30, engine::axis::kRight);
  // Keeps a copy of the first function, so that the new one can call it and add a turn to the same
  // reach. It is put back afterwards, which ends the weight on the turn.
  auto reach = listener->onIK;
  listener->onIK = [&](Animator& a, int layer) {
    reach(a, layer);
    a.SetIKRotation(engine::AvatarIKGoal::LeftFoot, tilted);
    a.SetIKRotationWeight(engine::AvatarIKGoal::LeftFoot, 1);
  };
  animator->Advance(0.1f);
  EXPECT_LT(engine::Angle(foot->Rotation(), tilted), 0.01f);
  listener->onIK = reach;

  weight = 0.5f;
  animator->Advance(0.1f);
  EXPECT_NEAR(Distance(foot->Position(), (rest + target) * 0.5f), 0, 0.01f) << "half way";
  // Had the pass started from the foot's last solved place, the goal would creep up by another
  // 0.25 with each step.
  EXPECT_NEAR(Distance(animated, rest), 0, 1e-4f) << "goals start each pass at the animated pose";
  // Out of reach: the leg stretches toward it and stops.
  listener->onIK = [&](Animator& a, int) {
    a.SetIKPosition(engine::AvatarIKGoal::LeftFoot, a.GetIKPosition(engine::AvatarIKGoal::LeftFoot) + Vec3(0, -3, 0));
    a.SetIKPositionWeight(engine::AvatarIKGoal::LeftFoot, 1);
  };
  animator->Advance(0.1f);
  Object* hip = animator->GetBoneTransform(engine::HumanBone::LeftUpperLeg);
  // The thigh is 0.45 long and the shin, 0.45 down and 0.05 forward, about 0.453, so a straight
  // leg measures 0.903. The goal lies 3 units lower, and the foot must end at the leg's full
  // length without the solver giving values that are not finite.
  EXPECT_NEAR(Distance(hip->Position(), foot->Position()), 0.9f, 0.01f);
  EXPECT_TRUE(IsFinite(foot->Position()));
}

// An error has to lead the author of a graph to the spot, so it gives the file and then the path
// through the JSON with its indices, such as layers[0].states[1] for the second of two states with
// one name. Loading fails as a whole; no half-read graph comes back.
TEST_F(AnimationTest, GraphErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* place;
  };
  const Case cases[] = {
      {R"({"layers": []})", "layers"},
      {R"({"layers": [{"states": [{"name": "A", "motion": "models/rig.gltf#Missing"}]}]})",
       "layers[0].states[0].motion"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "hasExitTime": true}]}]}]})",
       "layers[0].states[0].transitions[0].to"},
      {R"({"parameters": [{"name": "T", "type": "trigger"}],
          "layers": [{"states": [{"name": "A", "transitions": [{"to": "A",
            "conditions": [{"parameter": "T", "mode": "greater"}]}]}]}]})",
       "layers[0].states[0].transitions[0].conditions[0].mode"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A",
            "conditions": [{"parameter": "NOPE"}]}]}]}]})",
       "layers[0].states[0].transitions[0].conditions[0].parameter"},
      {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})",
       "layers[0].states[0].behaviours[0].type"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "layers[0].states[1]"},
      {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "Recorder", "fields": {"colour": 1}}]}]}]})",
       "layers[0].states[0].behaviours[0].fields.colour"},
      {R"({"parameters": [{"name": "P", "type": "vector"}], "layers": []})", "parameters[0].type"},
      {R"({"base": "animators/missing.json"})", "base"},
  };
  for (const auto& c : cases) {
    WriteGraph("animators/bad.json", c.json);
    // All cases are written to the same path, so nothing kept from the one before may answer for
    // the next.
    engine::Resources::Clear();
    std::string error;
    EXPECT_FALSE(engine::AnimatorController::LoadResource("animators/bad.json", error)) << c.json;
    // The colon after the place is part of the search. Without it the place "layers" would also be
    // found in an error about layers[0].
    EXPECT_NE(error.find("animators/bad.json: " + std::string(c.place) + ":"), std::string::npos)
        << c.place << " in: " << error;
  }
  expectedErrors = 2;  // the missing clip's model and the missing base graph are logged where they are read
}

}  // namespace

namespace {

TEST_F(AnimationTest, TheContentCheckerReadsEveryGraph) {
  WriteGraph("animators/good.json", kTimes);
  WriteGraph("animators/people/bad.json", R"({"layers": [{"states": [{"name": "A", "motion": 3}]}]})");
  engine::json::Report report;
  for (const auto& rule : engine::ContentChecks::All()) {
    // Runs the one rule for animator graphs. Were it missing or renamed, the report would stay
    // empty and the count of one problem below would fail.
    if (rule.name == "AnimatorGraphs") rule.check(report);
  }
  // The good graph must add nothing, and the bad one must be found although it lies in a folder
  // further down.
  ASSERT_EQ(report.Problems().size(), 1u) << report.Text();
  EXPECT_EQ(report.Problems()[0].file, "animators/people/bad.json");
  EXPECT_EQ(report.Problems()[0].place, "layers[0].states[0].motion");
}

// The rate is a product of the state's speed, its parameter and the animator's own speed. The
// first step gives 0.1 x 2 x 1 = 0.2 and the second, with the parameter at 0.5, adds 0.1 to make
// 0.3.
TEST_F(AnimationTest, StatesPlayAtTheirSpeedTimesTheirSpeedParameter) {
  WriteGraph("animators/speed.json", R"({
    "parameters": [{"name": "CastSpeed", "type": "float", "default": 1}],
    "layers": [{"name": "Base", "states": [
      {"name": "Nod", "motion": "models/rig.gltf#Nod", "speed": 2, "speedParameter": "CastSpeed"}]}]})");
  Animator* animator = Body("animators/speed.json");
  animator->Advance(0.1f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  animator->SetFloat("CastSpeed", 0.5f);
  animator->Advance(0.1f);
  auto state = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(state.normalizedTime, 0.3f, 1e-5f);
  // The two factors are reported apart: speed is the number written in the graph, and
  // speedMultiplier is the parameter's present value.
  EXPECT_FLOAT_EQ(state.speed, 2);
  EXPECT_FLOAT_EQ(state.speedMultiplier, 0.5f);
  animator->SetSpeed(0);
  animator->Advance(0.1f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f) << "the animator's own speed";
}

}  // namespace

namespace {

// Nothing here is set up in code: the template holds the model and the graph as fields, and
// updateMode is read as the enum's number, with 1 for AnimatePhysics.
TEST_F(AnimationTest, ATemplateNamesTheModelAndTheGraphAndTheLoopPlaysIt) {
  WriteGraph("animators/lean.json", R"({"layers": [{"name": "Base", "states": [
    {"name": "Lean", "motion": "models/rig.gltf#LeanB"}]}]})");
  folder.Write("content/templates/leaner.json", R"({"name": "Leaner", "components": [
    {"type": "ModelInstance", "fields": {"model": "models/rig.gltf"}},
    {"type": "Animator", "fields": {"controller": "animators/lean.json", "updateMode": 1}}]})");
  Object* leaner = engine::Templates::Instantiate("templates/leaner.json");
  ASSERT_TRUE(leaner);
  auto* animator = leaner->GetComponent<Animator>();
  ASSERT_TRUE(animator && animator->Controller());
  EXPECT_EQ(animator->UpdateMode(), engine::AnimatorUpdateMode::AnimatePhysics);
  // The template lists no children, so the bone is there only if the model was built by the time
  // Instantiate returned.
  ASSERT_TRUE(leaner->FindDeep("Spine"));
  RunFrames(3);
  EXPECT_NEAR(SpineAngle(animator), 60, kTolerance);
  // No one calls Advance here. The 0.06 comes from three physics steps of 0.02 s, which shows that
  // the loop drives an animator made from a template.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.06f, 1e-4f);
}

}  // namespace
