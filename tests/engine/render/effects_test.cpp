/*
 * Steps particle systems and a weapon trail by hand with fixed time slices, so that counts can be
 * worked out from rates, lifetimes and elapsed time. The particle tests cover bursts, the end of a
 * cycle, and play and stop calls passed on to children. The trail test moves a blade between
 * advances and checks when samples are taken, expire and are cleared.
 */
#include "tests/engine/render/render_fixture.hpp"

#include "engine/render/particle_system.hpp"
#include "engine/render/weapon_trail.hpp"

using namespace engine;

TEST_F(RenderTest, ParticlesBurstLiveTheirLifeAndStopEmitting) {
  auto* object = Object::Create("Sparks");
  auto* sparks = object->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  // With no steady rate, the bursts alone decide the counts.
  sparks->rate = 0;
  sparks->looping = false;
  sparks->duration = 1;
  sparks->lifetimeMin = sparks->lifetimeMax = 0.5f;
  sparks->bursts = {{0, 12}, {0.3f, 5}};
  sparks->Play();
  EXPECT_TRUE(sparks->IsPlaying());
  sparks->Simulate(0.1f);
  EXPECT_EQ(sparks->ParticleCount(), 12);
  // The clock is now 0.35, past the second burst at 0.3, and the first burst is still younger than
  // 0.5: 12 + 5 = 17.
  sparks->Simulate(0.25f);
  EXPECT_EQ(sparks->ParticleCount(), 17);
  sparks->Simulate(0.2f);  // the first burst is past its half second
  EXPECT_EQ(sparks->ParticleCount(), 5);
  sparks->Simulate(0.6f);
  EXPECT_EQ(sparks->ParticleCount(), 0);
  EXPECT_FALSE(sparks->IsAlive());
  EXPECT_FALSE(sparks->IsPlaying()) << "a cycle that does not loop ends";

  sparks->rate = 100;
  sparks->looping = true;
  sparks->Play();
  sparks->Simulate(0.1f);
  // 100 a second for 0.1 seconds gives 10; the bursts are still set, so this is a lower bound.
  EXPECT_GE(sparks->ParticleCount(), 10);
  sparks->StopEmitting();
  int left = sparks->ParticleCount();
  sparks->Simulate(0.1f);
  EXPECT_LE(sparks->ParticleCount(), left) << "no new ones";
  EXPECT_TRUE(sparks->IsAlive()) << "the live ones finish their lives";
  // The second argument also removes the live particles, which StopEmitting leaves.
  sparks->Stop(true, true);
  EXPECT_EQ(sparks->ParticleCount(), 0);
}

TEST_F(RenderTest, ParticlesPlayAndStopWithTheirChildren) {
  auto* root = Object::Create("Effect");
  auto* parent = root->AddComponent<ParticleSystem>();
  auto* child = Object::Create("Smoke", root)->AddComponent<ParticleSystem>();
  for (auto* s : {parent, child}) {
    s->playOnAwake = false;
    // Both start stopped and empty, so what follows comes from the parent's calls.
    s->Stop(false, true);
  }
  parent->Play(true);
  EXPECT_TRUE(child->IsPlaying());
  parent->Stop(false);
  EXPECT_FALSE(parent->IsEmitting());
  EXPECT_TRUE(child->IsEmitting());
  parent->Stop(true);
  EXPECT_FALSE(child->IsEmitting());
}

TEST_F(RenderTest, AWeaponTrailSamplesWhileActiveAndFadesAfter) {
  auto* blade = Object::Create("Blade");
  auto* hilt = Object::Create("Hilt", blade);
  auto* tip = Object::Create("Tip", blade);
  tip->SetLocalPosition({0, 1, 0});
  auto* trail = blade->AddComponent<WeaponTrail>();
  trail->startPoint = Ref<Object>(hilt);
  trail->endPoint = Ref<Object>(tip);
  trail->sampleLifetime = 0.1f;
  trail->Init();
  EXPECT_FALSE(trail->IsActive());
  trail->Advance(0.02f);
  EXPECT_EQ(trail->SampleCount(), 0) << "nothing is sampled before activation";
  // Enough active time for three advances of 0.02.
  trail->Activate(0.06f);
  for (int i = 0; i < 3; ++i) {
    blade->SetPosition({static_cast<float>(i), 0, 0});
    trail->Advance(0.02f);
  }
  EXPECT_EQ(trail->SampleCount(), 3);
  EXPECT_FALSE(trail->IsActive()) << "the active time is counted by the advances";
  // The blade was last at x = 2 and the tip sits 1 above it.
  EXPECT_NEAR(glm::distance(trail->CurrentEnd(), Vec3(2, 1, 0)), 0, 1e-5);
  Bounds box = trail->WorldBounds();
  EXPECT_TRUE(box.Contains({1, 0.5f, 0}));
  trail->Advance(0.02f);
  EXPECT_EQ(trail->SampleCount(), 3) << "no sample once inactive";
  // The oldest sample is now about 0.13 old, past its lifetime of 0.1.
  trail->Advance(0.07f);
  EXPECT_LT(trail->SampleCount(), 3) << "old samples expire";
  trail->Activate(1);
  trail->Advance(0.02f);
  trail->Clear();
  EXPECT_EQ(trail->SampleCount(), 0);
  trail->Deactivate();
  EXPECT_FALSE(trail->IsActive());
}
