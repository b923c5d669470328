/*
 * Drives tweens through hand-fed frames and checks the values their setters receive, the callbacks
 * they raise and the moment they are removed. A test starts a tween through the static Tweens
 * interface, advances time with Frames, then compares local variables or an object's transform.
 * Tweens are shared by the whole program, so the fixture clears them after each test. Time passes
 * only through the steps fed in, so the number and length of the frames decide the expected
 * values. The easing curves are checked last, without a scene.
 */
#include "engine/tween/tween.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "engine/scene/object.hpp"
#include "tests/engine/allocations/counted_new.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public SceneTest {
 protected:
  void TearDown() override {
    // Some tests end with tweens still running whose closures refer to the test's own locals,
    // which are gone by now. They must be dropped before another test calls Update.
    Tweens::KillAll();
    SceneTest::TearDown();
  }
  // Both arguments of Update get the same step. A step of zero is of use too: it starts a tween
  // without moving it on.
  static void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) Tweens::Update(seconds, seconds);
  }
};

TEST_F(TweenTest, EndsOnExactlyTheEndValueWhateverTheFrames) {
  struct Case {
    float from, to, duration, frame;
  };
  // The second case does not divide evenly: after 21 frames of 0.033 s it stands at 0.693 s, and
  // the 22nd overshoots the 0.7 s. The fourth ends within a single frame, and the last has no
  // duration at all.
  for (Case c : {Case{0.1f, 0.7f, 0.3f, kFrame}, Case{0, 1, 0.7f, 0.033f}, Case{3, 0, 3.6f, 0.1f},
                 Case{1, 0.001f, 0.3f, 1.0f}, Case{0, 1, 0, kFrame}}) {
    float value = c.from;
    std::vector<float> seen;
    bool completed = false;
    Tweens::To([&] { return value; }, [&](float v) { value = v, seen.push_back(v); }, c.to, c.duration).OnComplete([&] {
      completed = true;
    });
    // The cast rounds down, so spare frames are added: 0.7 / 0.033 gives 21 + 3 = 24. Running past
    // the end also shows that a finished tween sets nothing more.
    Frames(static_cast<int>(c.duration / c.frame) + 3, c.frame);
    EXPECT_EQ(value, c.to) << c.from << " -> " << c.to;
    EXPECT_TRUE(completed);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.to);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c.to), 1) << "the end value is set once";
  }
  EXPECT_EQ(Tweens::ActiveCount(), 0) << "completed tweens are removed";
}

TEST_F(TweenTest, LinearByDefaultAndTheStartIsReadAfterTheDelay) {
  float value = 0;
  auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10, 1).SetDelay(0.5f);
  value = 4;  // changed before the delay ran out: the tween starts from here
  Frames(1, 0.25f);
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(tween.HasStarted());
  Frames(1, 0.5f);  // 0.25 s into the tween
  // The 0.5 s frame first uses up the 0.25 s left of the delay and spends the rest on the tween: 4
  // + 6 * 0.25 = 5.5.
  EXPECT_NEAR(value, 4 + 6 * 0.25f, 1e-5f);
  Frames(1, 0.25f);
  EXPECT_NEAR(value, 7, 1e-5f);
}

TEST_F(TweenTest, LaterTweenOnTheSameValueWins) {
  float volume = 0;
  Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 1, 1);
  Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.4f, 0.2f);
  // Within a frame the setters run in order of creation, so the later write stays. After 0.1 s the
  // first tween writes 0.1 and the second overwrites it with about 0.2.
  Frames(6);
  EXPECT_GT(volume, 0.15f) << "the second tween's value, not the first's 0.1";
  Frames(6);
  EXPECT_EQ(volume, 0.4f);
  Frames(60);
  EXPECT_EQ(volume, 1) << "the first one runs on alone once the second has ended";
  float a = 0;
  std::vector<int> order;
  Tweens::To([&] { return a; }, [&](float) { order.push_back(1); }, 1, 1);
  Tweens::To([&] { return a; }, [&](float) { order.push_back(2); }, 1, 1);
  Frames(2);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(TweenTest, KilledFromItsOwnSetterIsNeverCalledAgain) {
  float value = 0;
  int calls = 0, kills = 0;
  // Declared ahead so that the setter can refer to it. The setter first runs in an update, after
  // the assignment below has filled the handle.
  Tween tween;
  tween = Tweens::To([&] { return value; },
                     [&](float v) {
                       value = v;
                       ++calls;
                       if (v > 0.5f) tween.Kill();
                     },
                     1, 1)
              .OnKill([&] { ++kills; })
              .OnComplete([&] { ADD_FAILURE() << "a killed tween does not complete"; });
  Frames(120);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(tween.IsActive());
  // The 30th frame brings 0.5, which is not above the limit; the 31st brings 31 / 60, about 0.517,
  // and kills the tween.
  EXPECT_EQ(calls, 31);
  EXPECT_GT(value, 0.5f);
  tween.Kill();  // harmless on a dead tween
  tween.Restart();
  Frames(5);
  EXPECT_EQ(calls, 31);
}

TEST_F(TweenTest, RestartedByIdFromItsOwnSetterAndKeptAfterCompletion) {
  // A keyed fade that restarts itself under the same id once it reaches exactly 1.
  std::vector<float> seen;
  Tweens::Value(0, 1, 0.1f,
                [&](float v) {
                  seen.push_back(v);
                  // The size limit keeps restarts from following one another without end.
                  if (v == 1 && seen.size() < 20) Tweens::Restart(77);
                })
      .SetId(77)
      .SetAutoKill(false);
  // A run of 0.1 s takes about five of these frames, so twelve show the end, the restart and part
  // of the second run.
  Frames(12, 0.02f);
  auto end = std::find(seen.begin(), seen.end(), 1.0f);
  ASSERT_LT(end + 2, seen.end());
  EXPECT_EQ(end[1], 0) << "restarting sets the start value";
  EXPECT_GT(end[2], 0) << "and runs again";
  EXPECT_TRUE(Tweens::Find(77).IsActive());
}

TEST_F(TweenTest, ByIdKillCompletePauseAndQuery) {
  float a = 0, b = 0, c = 0;
  int completed = 0;
  Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetId(5);
  Tweens::To([&] { return b; }, [&](float v) { b = v; }, 2, 1).SetId(5).OnComplete([&] { ++completed; });
  Tweens::To([&] { return c; }, [&](float v) { c = v; }, 3, 1).SetId(6);
  Frames(6);
  EXPECT_TRUE(Tweens::IsTweening(5));
  // Reaches both tweens that share the id and returns their number. The end values are set at
  // once, with no update in between.
  EXPECT_EQ(Tweens::Complete(5), 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Tweens::IsTweening(5));
  EXPECT_EQ(Tweens::Pause(6), 1);
  float paused = c;
  Frames(10);
  EXPECT_EQ(c, paused) << "a paused tween calls no setter";
  // IsTweening asks for a playing tween, so a paused one does not count, although Play still finds
  // it by id.
  EXPECT_FALSE(Tweens::IsTweening(6));
  Tweens::Play(6);
  Frames(1);
  EXPECT_GT(c, paused);
  EXPECT_EQ(Tweens::Kill(6), 1);
  Frames(100);
  EXPECT_LT(c, 3);
  EXPECT_EQ(Tweens::Kill(0), 0) << "id 0 is no id";
}

TEST_F(TweenTest, DiesWithItsTarget) {
  Object* panel = Object::Create("Panel");
  bool killed = false;
  Tweens::LocalMove(*panel, {10, 0, 0}, 1).OnKill([&] { killed = true; });
  Frames(10);
  EXPECT_GT(panel->LocalPosition().x, 0);
  EXPECT_TRUE(Tweens::IsTweening(*panel));
  Object::Destroy(panel);
  Frames(1);
  EXPECT_TRUE(killed);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AFadeThroughWeakHandlesAndItsEndByTargetAllocateNothingOnceTweensHaveRun) {
  // A sound fade as pooled effects make one: getter and setter each hold a weak handle to the source.
  struct Source : Referable {
    float volume = 1;
  };
  Source source;
  auto fade = [&](float to) {
    Ref<Source> target(source);
    // Each closure keeps its own copy of the handle and checks it on use, since the source may be
    // gone when a frame calls it.
    Tweens::To([target] { return target ? target->volume : 0.0f; },
               [target](float v) {
                 if (target) target->volume = v;
               },
               to, 0.1f)
        .SetTarget(source);
  };
  // Once: the kept lists take their memory the first time a fade runs and the first time one is cut short.
  fade(0);
  // Three frames are half of the 0.1 s fade, so the kill cuts it short; the ten frames further
  // down let the next one end. The counted rounds take these same two paths.
  Frames(3);
  Tweens::Kill(source);
  fade(0);
  Frames(10);
  std::uint64_t before = engine_test::AllocationsSoFar();
  for (int round = 0; round < 5; ++round) {
    fade(round % 2 ? 0.0f : 1.0f);
    Frames(3);
    // Cut short by its target, as an animator's layer ends its weight's fade when its state changes again.
    EXPECT_EQ(Tweens::Kill(source), 1);
    fade(round % 2 ? 0.0f : 1.0f);
    Frames(10);
  }
  // Where allocations are not counted, the difference would prove nothing.
  if (engine_test::AllocationsCounted()) {
    EXPECT_EQ(engine_test::AllocationsSoFar() - before, 0u);
  }
  EXPECT_EQ(source.volume, 1.0f) << "the last fade went up";
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, GettersAndSettersOfAnySizeOrFormDriveTheValue) {
  // Small closures, ones too large to keep inside, std::function objects, and an empty getter (the start is 0).
  std::array<float, 40> padding{};
  float value = 2;
  std::function<float()> getter = [&] { return value; };
  std::function<void(float)> setter = [&](float v) { value = v; };
  struct Case {
    const char* name;
    std::function<void()> start;
    float firstAfterOneFrame;
  };
  for (const Case& c : {
           Case{"small", [&] { Tweens::To([&] { return value; }, [&](float v) { value = v; }, 4, 1); }, 2.0f},
           Case{"large",
                [&] {
                  // Captured by copy, the 40 floats make each closure large; being zero, they
                  // leave the value as it is.
                  Tweens::To([&, padding] { return value + padding[0]; },
                             [&, padding](float v) { value = v + padding[1]; }, 4, 1);
                },
                2.0f},
           Case{"std::function", [&] { Tweens::To(getter, setter, 4, 1); }, 2.0f},
           Case{"empty getter", [&] { Tweens::To(std::function<float()>(), setter, 4, 1); }, 0.0f},
       }) {
    value = 2;
    c.start();
    // A frame of no length sets the start value. Half a second later the tween is halfway: (2 + 4)
    // / 2 = 3, or 2 when the empty getter made it start from 0.
    Frames(1, 0);
    EXPECT_FLOAT_EQ(value, c.firstAfterOneFrame) << c.name;
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(value, (c.firstAfterOneFrame + 4) / 2) << c.name;
    Frames(1, 1);
    EXPECT_EQ(value, 4) << c.name;
  }
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, LoopsYoyoAndIncremental) {
  struct Case {
    LoopType type;
    int loops;
    float end;
  };
  // Yoyo turns back on each second loop, so two loops end at the start and three at the end value.
  // Incremental goes on from where the last loop ended: 1, 2, then 3.
  for (Case c : {Case{LoopType::Restart, 3, 1}, Case{LoopType::Yoyo, 2, 0}, Case{LoopType::Yoyo, 3, 1},
                 Case{LoopType::Incremental, 3, 3}}) {
    float value = 0;
    int steps = 0;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; });
    Frames(200);
    EXPECT_EQ(value, c.end) << static_cast<int>(c.type) << " x" << c.loops;
    EXPECT_EQ(steps, c.loops);
  }
}

TEST_F(TweenTest, KeptTweenRewindsPlaysBackwardsAndGoesTo) {
  float value = 0;
  auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetAutoKill(false);
  Frames(70);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_TRUE(tween.IsActive());
  tween.PlayBackwards();
  Frames(30);
  EXPECT_NEAR(value, 0.5f, 0.01f);
  Frames(40);
  EXPECT_EQ(value, 0);
  // Goto sets the value without an update and leaves the tween paused, so PlayForward has to
  // follow. Its 60 frames more than cover the 0.75 s left.
  tween.Goto(0.25f);
  EXPECT_NEAR(value, 0.25f, 1e-6f);
  EXPECT_FALSE(tween.IsPlaying());
  tween.PlayForward();
  Frames(60);
  EXPECT_EQ(value, 1);
  tween.Rewind();
  EXPECT_EQ(value, 0);
  Frames(5);
  EXPECT_EQ(value, 0) << "rewound is paused";
}

TEST_F(TweenTest, TweenMadeDuringTheUpdateStartsNextFrame) {
  float a = 0, b = 0;
  bool made = false;
  Tweens::To([&] { return a; },
             [&](float v) {
               a = v;
               if (!made) {
                 made = true;
                 Tweens::To([&] { return b; }, [&](float w) { b = w; }, 1, 1);
               }
             },
             1, 1);
  Frames(1);
  EXPECT_EQ(b, 0);
  Frames(1);
  // The frame that made the tween does not count towards it, so its first step is one frame long.
  EXPECT_NEAR(b, kFrame, 1e-6f);
}

TEST_F(TweenTest, ShakesStayWithinStrengthAndRestoreTheStart) {
  Object* camera = Object::Create("Camera");
  camera->SetLocalPosition({1, 2, 3});
  camera->SetLocalScale({1, 1, 1});
  Vec3 start = camera->LocalPosition();
  float largest = 0;
  bool moved = false;
  auto shake = Tweens::ShakePosition(*camera, 0.5f, Vec3(0.3f), 10, 90, false, true).SetDelay(0.1f).OnUpdate([&] {
    Vec3 offset = camera->LocalPosition() - start;
    largest = std::max({largest, std::abs(offset.x), std::abs(offset.y), std::abs(offset.z)});
    moved = moved || offset != Vec3(0);
  });
  // Five frames are 0.083 s, still inside the 0.1 s delay.
  Frames(5);
  EXPECT_EQ(camera->LocalPosition(), start) << "nothing moves during the delay";
  Frames(60);
  EXPECT_TRUE(moved);
  EXPECT_LE(largest, 0.3f + 1e-5f);
  EXPECT_EQ(camera->LocalPosition(), start);
  EXPECT_FALSE(shake.IsActive());

  Quat rotation = Euler(10, 20, 30);
  camera->SetLocalRotation(rotation);
  Tweens::ShakeRotation(*camera, 0.3f, 15);
  Frames(5);
  EXPECT_GT(Angle(camera->LocalRotation(), rotation), 0.01f);
  // The second argument completes the shake before removing it; a plain kill here, 0.083 s into
  // 0.3 s, would leave the camera turned.
  Tweens::Kill(*camera, true);
  EXPECT_LT(Angle(camera->LocalRotation(), rotation), 1e-3f) << "completing now restores the start rotation";
  Tweens::ShakeScale(*camera, 0.3f, 0.5f);
  Frames(30);
  EXPECT_EQ(camera->LocalScale(), Vec3(1));
}

TEST_F(TweenTest, RotationsTakeTheWayAsked) {
  Object* roller = Object::Create("Roller");
  roller->SetLocalEulerAngles({0, 0, 350});
  Tweens::LocalRotate(*roller, Vec3(0, 0, 10), 1, RotateMode::Fast);
  Frames(30);
  // Halfway from 350 to 370 degrees the angle may read just below 360 or just above 0; DeltaAngle
  // takes both as close to 0.
  EXPECT_NEAR(DeltaAngle(roller->LocalEulerAngles().z, 0), 0, 0.5f) << "20 degrees the short way, halfway";
  // Lets the first rotation end, or it would go on writing over the angles set next.
  Frames(40);
  roller->SetLocalEulerAngles({0, 0, 0});
  Tweens::LocalRotate(*roller, Vec3(0, 0, 270), 1, RotateMode::FastBeyond360);
  Frames(30);
  // Half of the full 270 degrees. The short way would be 90 degrees backwards and would read 315
  // here.
  EXPECT_NEAR(roller->LocalEulerAngles().z, 135, 0.5f);
  Frames(40);
  EXPECT_NEAR(roller->LocalEulerAngles().z, 270, 1e-3f);
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Counting through the curves relies on their enum values forming one unbroken run.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1), 1) << e;
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 2), 1) << e;
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
}

}  // namespace
}  // namespace engine
