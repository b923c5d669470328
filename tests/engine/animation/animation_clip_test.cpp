#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/animation/animation_clip.hpp"
#include "engine/core/same_bits.hpp"
#include "tests/engine/animation/animation_fixture.hpp"

using engine::AnimationClip;
using engine::Vec3;

namespace {

AnimationClip::Track Track(AnimationClip::Interpolation interpolation, std::vector<float> times,
                           std::vector<float> values, int width = 3) {
  AnimationClip::Track track;
  track.interpolation = interpolation;
  track.times = std::move(times);
  track.values = std::move(values);
  track.width = width;
  return track;
}

TEST(AnimationClip, SamplesStepLinearAndCubicKeysAndHoldsTheEnds) {
  using I = AnimationClip::Interpolation;
  auto step = Track(I::Step, {0, 1}, {0, 0, 0, 2, 0, 0});
  auto linear = Track(I::Linear, {0, 1, 3}, {0, 0, 0, 2, 0, 0, 2, 4, 0});
  // Cubic: a value of 0 then 1, leaving the first key with slope 3 and arriving with slope 0.
  auto cubic = Track(I::CubicSpline, {0, 1}, {0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
  struct Case {
    const AnimationClip::Track* track;
    float time;
    Vec3 expected;
  };
  const Case cases[] = {
      {&step, 0.5f, {0, 0, 0}},       {&step, 1, {2, 0, 0}},   {&linear, -1, {0, 0, 0}},
      {&linear, 0.25f, {0.5f, 0, 0}}, {&linear, 2, {2, 2, 0}}, {&linear, 9, {2, 4, 0}},
      {&cubic, 0.5f, {0.875f, 0, 0}}, {&cubic, 1, {1, 0, 0}},  {&cubic, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Vec3 value = AnimationClip::SampleVec3(*c.track, c.time);
    EXPECT_NEAR(value.x, c.expected.x, 1e-5f) << c.time;
    EXPECT_NEAR(value.y, c.expected.y, 1e-5f) << c.time;
  }
}

TEST(AnimationClip, FindsTheKeyAtOrBeforeAnyTimeHoweverTheKeysAreSpaced) {
  // A step track shows which key the search found: its value is the key's number. The key times of each case are
  // spaced evenly, unevenly, with keys sharing a time, and bunched at either end, where a guess from an even
  // spacing lands keys away from the one that holds the time.
  const std::vector<std::vector<float>> spacings = {
      {0, 0.25f, 0.5f, 0.75f, 1},
      {0, 0.1f, 0.15f, 0.9f, 1, 4},
      {0, 1, 1, 1, 2, 3},
      {0, 0.001f, 0.002f, 0.003f, 0.004f, 10},
      {0, 9.9f, 9.95f, 9.97f, 9.99f, 10},
      {-2, -1},
  };
  for (const auto& times : spacings) {
    std::vector<float> values;
    for (std::size_t k = 0; k < times.size(); ++k) values.insert(values.end(), {static_cast<float>(k), 0, 0});
    auto track = Track(AnimationClip::Interpolation::Step, times, values);
    std::vector<float> probes{-100, 100};
    for (std::size_t k = 0; k < times.size(); ++k) {
      probes.push_back(times[k]);
      probes.push_back(std::nextafter(times[k], -1000.0f));
      probes.push_back(std::nextafter(times[k], 1000.0f));
      if (k + 1 < times.size())
        for (float f : {0.3f, 0.5f, 0.9f}) probes.push_back(times[k] + f * (times[k + 1] - times[k]));
    }
    for (float time : probes) {
      auto upper = std::upper_bound(times.begin(), times.end(), time);
      float expected = upper == times.begin() ? 0 : static_cast<float>(upper - times.begin() - 1);
      EXPECT_EQ(AnimationClip::SampleVec3(track, time).x, expected) << "at " << time << " of " << times.size();
    }
  }
}

TEST(AnimationClip, InterpolatesRotationsTheShortWay) {
  // The second key is the same turn written with every sign flipped: no spin on the way.
  engine::Quat a = engine::AngleAxis(10, engine::axis::kUp), b = engine::AngleAxis(30, engine::axis::kUp);
  auto track = Track(AnimationClip::Interpolation::Linear, {0, 1}, {a.x, a.y, a.z, a.w, -b.x, -b.y, -b.z, -b.w}, 4);
  engine::Quat half = AnimationClip::SampleQuat(track, 0.5f);
  EXPECT_NEAR(engine::Angle(half, engine::AngleAxis(20, engine::axis::kUp)), 0, 0.01f);
}

TEST(AnimationClip, KeysNormalisedOnceSampleAsKeysNormalisedAtEachSample) {
  // Keys of many lengths, one of them no turn at all (which normalises to none), sampled before, at, just off and
  // between keys: the prepared track answers to the bit what the raw one does, and a stale preparation is passed by.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1, 1), length(0.2f, 3);
  std::vector<float> times{0, 0.1f, 0.2f, 0.35f, 0.4f, 1};
  std::vector<float> values;
  for (std::size_t k = 0; k < times.size(); ++k) {
    float scale = k == 2 ? 0.0f : length(random);
    for (int c = 0; c < 4; ++c) values.push_back(unit(random) * scale);
  }
  auto raw = Track(AnimationClip::Interpolation::Linear, times, values, 4);
  raw.property = AnimationClip::Property::Rotation;
  auto prepared = raw;
  prepared.PrepareKeys();
  ASSERT_EQ(prepared.unitKeys.size(), times.size());
  auto stale = prepared;
  stale.times.push_back(2);
  stale.values.insert(stale.values.end(), {0, 0.6f, 0, 0.8f});
  auto staleRaw = raw;
  staleRaw.times = stale.times;
  staleRaw.values = stale.values;
  std::vector<float> probes{-1, 5};
  for (std::size_t k = 0; k < times.size(); ++k) {
    probes.insert(probes.end(), {times[k], std::nextafter(times[k], -9.0f), std::nextafter(times[k], 9.0f)});
    if (k + 1 < times.size()) probes.push_back(times[k] + 0.37f * (times[k + 1] - times[k]));
  }
  for (float time : probes) {
    EXPECT_TRUE(engine::SameBits(AnimationClip::SampleQuat(prepared, time), AnimationClip::SampleQuat(raw, time)))
        << time;
    EXPECT_TRUE(engine::SameBits(AnimationClip::SampleQuat(stale, time), AnimationClip::SampleQuat(staleRaw, time)))
        << time;
  }
}

TEST_F(AnimationTest, ClipsLoadByNameOrIndexWithEventsSorted) {
  auto byName = engine::Resources::Load<AnimationClip>("models/rig.gltf#Walk");
  auto byIndex = engine::Resources::Load<AnimationClip>("models/rig.gltf#5");
  ASSERT_TRUE(byName);
  ASSERT_TRUE(byIndex);
  EXPECT_EQ(byIndex->name, "Walk");
  EXPECT_TRUE(byName->loop);
  EXPECT_NEAR(byName->length, 1, 1e-6f);
  ASSERT_EQ(byName->events.size(), 2u);
  EXPECT_EQ(byName->events[0].name, "StepR");
  ASSERT_TRUE(byName->Find("Hips", AnimationClip::Property::Translation));
  EXPECT_FALSE(byName->Find("Hips", AnimationClip::Property::Rotation));
  auto first = engine::Resources::Load<AnimationClip>("models/rig.gltf");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Idle");
  EXPECT_FALSE(engine::Resources::Load<AnimationClip>("models/rig.gltf#Fly"));
  expectedErrors = 1;
}

// Counts the events it hears.
class Heard : public engine::Component {
 public:
  std::vector<std::string> names;
  void OnAnimationEvent(std::string_view name, float, std::string_view) override { names.emplace_back(name); }
};

TEST_F(AnimationTest, TheClipPlayerPlaysOneClipByNameOnItsOwnTree) {
  auto model = engine::Resources::Load<engine::Model>("models/rig.gltf");
  engine::Object* root = engine::ModelInstances::Instantiate(model, nullptr, "Chest", NoRenderers());
  auto* player = root->AddComponent<engine::Animation>();
  auto* heard = root->AddComponent<Heard>();
  player->clips = {"models/rig.gltf#Nod", "models/rig.gltf#Walk"};
  engine::Object* head = root->FindDeep("Head");
  EXPECT_FALSE(player->IsPlaying());
  ASSERT_TRUE(player->Play("Nod"));
  EXPECT_TRUE(player->IsPlaying("Nod"));
  RunFrames(25, 0.02f);  // the loop advances it, once a frame
  EXPECT_NEAR(testing_support::AngleAboutX(head->LocalRotation()), 45, 0.1f);
  RunFrames(30, 0.02f);
  EXPECT_FALSE(player->IsPlaying()) << "played once";
  EXPECT_NEAR(testing_support::AngleAboutX(head->LocalRotation()), 90, 0.1f) << "and left at its last pose";

  player->wrapMode = engine::Animation::WrapMode::Loop;
  ASSERT_TRUE(player->Play("Walk"));
  RunFrames(100, 0.02f);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(heard->names, (std::vector<std::string>{"StepR", "StepL", "StepR", "StepL"}));
  player->Stop();
  Vec3 stopped = root->FindDeep("Hips")->LocalPosition();
  RunFrames(10, 0.02f);
  EXPECT_EQ(root->FindDeep("Hips")->LocalPosition(), stopped);
  EXPECT_FALSE(player->Play("Fly"));
  expectedErrors = 1;
}

TEST_F(AnimationTest, TheClipPlayerMovesTheObjectThatATrackNames) {
  // A camera mount named after the clip's bone follows it itself.
  engine::Object* mount = engine::Object::Create("Hips");
  auto* player = mount->AddComponent<engine::Animation>();
  player->clips = {"models/rig.gltf#Walk"};
  player->clip = "Walk";
  ASSERT_TRUE(player->Play());
  player->Advance(0.5f);
  EXPECT_NEAR(mount->LocalPosition().z, 1, 1e-4f);
}

}  // namespace
