// Effect objects on a manual clock: their slots and sync registry, projectiles, areas and hand boxes, with real
// colliders in a real physics world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/weapon_trail.hpp"
#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/area_repetable_hit.hpp"
#include "game/entities/arm_box_behaviour.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/entities/nuke_behaviour.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "tests/game/support/game_fixture.hpp"

using engine::Object;
using engine::Vec3;

namespace {

// Lets the tests give times in seconds: an effect with a life of 1 s is expected to last about 50
// steps.
constexpr int kStepsPerSecond = 50;

// Sets up physics and tweens before a test makes its first collider or effect, and holds the
// builders for bodies, walls and projectiles. The hits counter is shared by all projectiles of one
// test; gtest builds a new fixture for each test, so it starts at 0.
class EffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Physics::Install();
    engine::Tweens::Install();
    registry = EntityManager::Current();
  }

  void Steps(int count) { RunFrames(count); }

  // The effect is left inactive, as if it were waiting in the pool, so a test has to call Enable()
  // before it runs.
  template <class T>
  T* Make(const char* name) {
    auto* object = Object::Create(name);
    auto* effect = object->AddComponent<T>();
    object->SetActive(false);
    return effect;
  }

  /// A character body with one solid hit box at a place.
  EntityWrapper* Body(const std::string& guid, int team, Vec3 at) {
    auto* body = Object::Create(guid);
    auto* wrapper = body->AddComponent<EntityWrapper>();
    wrapper->OwnerGUID = guid;
    wrapper->Team = team;
    // The collider sits on a child while the EntityWrapper sits on the parent, so a hit has to
    // find its character by going up from the box. Layer 16 is the one that the hand boxes sweep,
    // through their mask 1 << 16.
    auto* hitBox = Object::Create(guid + " box", body);
    hitBox->SetLayer(16);
    hitBox->SetPosition(at);
    hitBox->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1, 2, 1));
    return wrapper;
  }

  /// A solid obstacle that is no character.
  void Wall(Vec3 at, int layer = 0) {
    auto* wall = Object::Create("wall");
    wall->SetLayer(layer);
    wall->SetPosition(at);
    // The wall is 0.5 deep, so its near face lies 0.25 before the given place: a wall at z = 8 is
    // met at 7.75.
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3(4, 4, 0.5f));
  }

  NukeBehaviour* Projectile(bool master) {
    auto* nuke = Make<NukeBehaviour>("arrow");
    auto* sphere = nuke->GetObject().AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.2f);
    sphere->SetTrigger(true);
    nuke->nukeCollider.Reset(sphere);
    // Long enough that no projectile runs out of life during a flight; a test about the lifetime
    // sets its own value.
    nuke->lifeTime = 10;
    nuke->MASTER_BEHAVIOUR = master;
    nuke->OnCollised += [this](Vec3) { ++hits; };
    return nuke;
  }

  /// Enables and shoots the projectile from the origin along +z.
  void Shoot(NukeBehaviour& nuke) {
    // The collider comes on last, when the projectile already stands at the origin, so detection
    // starts from there and not from where the object was before.
    nuke.Enable();
    nuke.Unparent_all();
    nuke.SetPosition(Vec3(0));
    nuke.EnableCollider_master(true);
  }

  EntityManager* registry = nullptr;
  int hits = 0;
};

TEST_F(EffectsTest, SyncIdsCountUpAndEarlyEventsWaitForTheirEffect) {
  EffectViewComponent view;
  auto* first = Make<NukeBehaviour>("first");
  auto* second = Make<NukeBehaviour>("second");
  // Without an id the view hands out the next number, from 0, and writes it into the effect. The
  // form with an id, used for the copies below, takes the number the event was sent under.
  EXPECT_EQ(view.AddToSyncNuke(first), 0);
  EXPECT_EQ(view.AddToSyncNuke(second), 1);
  EXPECT_EQ(second->SyncIdentificator, 1);

  // A copy elsewhere: the final event comes before the release, a disable right behind it is dropped.
  EffectViewComponent copies;
  auto* copy = Projectile(false);
  copies.FinalEffectSync(7, Vec3(0, 0, 3), "_");
  copies.DisableEffectSync(7);
  // Three events for two ids leave 2 in the buffer: id 7 keeps its final event and drops the
  // disable after it, and id 8 has one of its own.
  copies.FinalEffectSync(8, Vec3(1), "_");
  EXPECT_EQ(copies.BufferedCount(), 2u);
  copies.AddToSyncNuke(7, copy);
  Shoot(*copy);
  EXPECT_FALSE(copy->stopped) << "the event lands once the release has placed the copy";
  Steps(1);
  EXPECT_TRUE(copy->stopped);
  EXPECT_TRUE(copy->GetObject().ActiveSelf()) << "the later disable was dropped";
  // Shoot placed the copy at the origin, so z = 3 shows that the buffered event was applied after
  // the release. Applied earlier, its position would have been overwritten.
  EXPECT_FLOAT_EQ(copy->GetObject().Position().z, 3);
  EXPECT_EQ(copies.BufferedCount(), 1u) << "id 8 still waits";

  // A disable that comes first switches the copy off right after its release.
  auto* late = Projectile(false);
  copies.DisableEffectSync(9);
  copies.AddToSyncNuke(9, late);
  Shoot(*late);
  Steps(1);
  EXPECT_FALSE(late->GetObject().ActiveSelf());
}

TEST_F(EffectsTest, APeerCannotGrowTheEarlyEventBufferWithoutLimit) {
  EffectViewComponent view;
  // None of these ids is ever registered, so nothing drains the buffer and the cap alone holds the
  // count down.
  for (int id = 0; id < 1000; ++id) view.DisableEffectSync(id);
  EXPECT_EQ(view.BufferedCount(), EffectViewComponent::kMaxBufferedEvents);
}

TEST_F(EffectsTest, ClearingSwitchesOffWhatIsStillTheEntitysAndSparesWhatThePoolGaveAway) {
  CharacterEntity entity;
  std::vector<EffectObject*> released;
  for (const char* name : {"a", "b", "c", "d"}) {
    auto* effect = Make<EffectObject>(name);
    // Far longer than the test, so an effect found inactive was switched off by ClearEffects and
    // did not run out.
    effect->lifeTime = 100;
    effect->SetMasterEntity(&entity);
    effect->Enable();
    released.push_back(effect);
  }
  EXPECT_EQ(entity.EffectViewComponent->UnbindedCount(), 4);
  // One goes back by itself and serves someone else now.
  EntityObjectsSystem::Current()->ReturnToPool(released[3]);
  auto* reused = dynamic_cast<EffectObject*>(EntityObjectsSystem::Current()->Pop(-1));
  // The rest means something only if the pool hands out the very same object: the entity once held
  // it, but it now serves another user and must stay active when the entity clears its effects.
  ASSERT_EQ(reused, released[3]);
  reused->Enable();
  entity.EffectViewComponent->ClearEffects();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(released[i]->GetObject().ActiveSelf()) << i;
  EXPECT_TRUE(reused->GetObject().ActiveSelf());
  EXPECT_EQ(entity.EffectViewComponent->UnbindedCount(), 0);
}

TEST_F(EffectsTest, AMarkerIsReturnedOnceWhetherItsSlotOrItsLifeEndsFirst) {
  EffectViewComponent view;
  auto* pool = EntityObjectsSystem::Current();
  auto* old = Make<EffectObject>("stun");
  old->Enable();
  view.SetStun(old);
  auto* next = Make<EffectObject>("stun 2");
  next->Enable();
  view.SetStun(next);
  EXPECT_FALSE(old->GetObject().ActiveSelf()) << "the old marker went back";
  // The new one runs out by itself and is handed to another user before its status ends.
  pool->ReturnToPool(next);
  // The pool gives objects back in the order they were returned: old went in when SetStun replaced
  // it, next after that. Popping old first is what brings next out again.
  ASSERT_EQ(pool->Pop(-1), old);
  ASSERT_EQ(pool->Pop(-1), next);
  next->Enable();
  // The view must notice that its marker has been handed on. It drops its reference, so
  // StunEffect() is null, but must not switch off an object that someone else is using.
  view.RemoveStun();
  EXPECT_TRUE(next->GetObject().ActiveSelf());
  EXPECT_EQ(view.StunEffect(), nullptr);
}

TEST_F(EffectsTest, AnEffectLivesItsLifeInPhysicsSteps) {
  auto* effect = Make<EffectObject>("puff");
  effect->Enable();
  // No lifeTime is set here, so this checks the default of about one second: still active after 49
  // steps, gone after 51. The ended effect must also leave no registrations behind.
  Steps(kStepsPerSecond - 1);
  EXPECT_TRUE(effect->GetObject().ActiveSelf());
  Steps(2);
  EXPECT_FALSE(effect->GetObject().ActiveSelf());
  EXPECT_EQ(effect->Registrations(), 0);
}

TEST_F(EffectsTest, AProjectileHitsAnEnemyOnceAndPassesItsOwnTeam) {
  Body("ally", 1, {0, 0, 3});
  Body("foe", 2, {0, 0, 6});
  auto* arrow = Projectile(true);
  arrow->WantParenting = true;
  arrow->SetTeam_master(1);
  Shoot(*arrow);
  Steps(kStepsPerSecond);
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(arrow->stopped);
  // The sphere's radius of 0.2 and half the body's depth, 0.5, make first contact at z = 5.3,
  // which is why the tolerance is 0.8. Stopping in the ally would give about 2.3.
  EXPECT_NEAR(arrow->GetObject().Position().z, 6, 0.8f) << "it stopped in the enemy, not the ally";
}

TEST_F(EffectsTest, APiercingProjectileHitsEachCharacterOnceAndEndsOnAWall) {
  Body("foe", 2, {0, 0, 3});
  Body("other", 2, {0, 0, 5});
  Wall({0, 0, 8});
  auto* bolt = Projectile(true);
  bolt->skvoznoy = true;
  Shoot(*bolt);
  Steps(kStepsPerSecond);
  EXPECT_EQ(hits, 2);
  // cashedGuids lists the characters already struck, in order of contact, and keeps a body from
  // being hit again while the projectile passes through it. The wall has no EntityWrapper, so it
  // adds neither a guid nor a hit.
  EXPECT_EQ(bolt->cashedGuids, (std::vector<std::string>{"foe", "other"}));
  EXPECT_TRUE(bolt->wantToDisableFull) << "the wall ended it";
  EXPECT_NEAR(bolt->GetObject().Position().z, 7.75f, 0.8f);
}

TEST_F(EffectsTest, ACopyDetectsNothingAndFollowsTheMastersEvents) {
  Body("foe", 2, {0, 0, 3});
  auto* copy = Projectile(false);
  Shoot(*copy);
  Steps(kStepsPerSecond / 2);
  EXPECT_EQ(hits, 0);
  EXPECT_FALSE(copy->stopped);
  // The two events have separate effects: the final one stops the copy but leaves its object
  // active, and the disable one switches the object off.
  copy->Final_Recieved(Vec3(0, 0, 3), "foe");
  const float z = copy->GetObject().Position().z;
  Steps(5);
  EXPECT_FLOAT_EQ(copy->GetObject().Position().z, z) << "a stopped copy waits";
  copy->Disable_Recieved();
  EXPECT_FALSE(copy->GetObject().ActiveSelf());
}

TEST_F(EffectsTest, AHeldArrowWaitsForItsShotAndTheShotFliesTwiceAsFast) {
  auto* arrow = Projectile(true);
  // The first Enable() holds the arrow in place and the second lets it go, so ten steps between
  // them must not move it.
  arrow->NukeStoppedAfterEnable = true;
  arrow->Enable();
  arrow->SetPosition(Vec3(0));
  Steps(10);
  EXPECT_FLOAT_EQ(arrow->GetObject().Position().z, 0);
  arrow->Enable();  // the shot enables it once more
  arrow->Unparent_all();
  Steps(kStepsPerSecond);
  // Fifty steps are one second, so the distance flown equals the speed, here twice snaryadSpeed.
  EXPECT_NEAR(arrow->GetObject().Position().z, 2 * arrow->snaryadSpeed, 0.01f);
}

TEST_F(EffectsTest, HomingCurvesTowardATargetInFrontAndIgnoresOneBehind) {
  // The target's body is left out: homing is aimed at a spine transform directly.
  for (bool behind : {false, true}) {
    auto* target = Object::Create("spine");
    // Both targets are 3 to the side and differ in being 5 ahead or 5 behind. The shot flies along
    // +z, so any x other than 0 can come from homing alone.
    target->SetPosition(behind ? Vec3(3, 0, -5) : Vec3(3, 0, 5));
    auto* nuke = Projectile(true);
    Shoot(*nuke);
    nuke->targetTransfrom.Reset(target);
    nuke->targetFocus = true;
    nuke->speedDovodka = 3;
    Steps(10);
    const float x = nuke->GetObject().Position().x;
    if (behind) {
      EXPECT_FLOAT_EQ(x, 0);
    } else {
      EXPECT_GT(x, 0.1f);
    }
    Object::Destroy(target);
    // The projectile checks its target as it steps, so one step after the target is destroyed the
    // homing flag must be off, in the behind case too.
    Steps(1);
    EXPECT_FALSE(nuke->targetFocus) << "a target that is gone ends the homing";
  }
}

TEST_F(EffectsTest, AfterItsHitAProjectileRepeatsAtItsCastPointForItsTime) {
  auto* nuke = Projectile(true);
  nuke->reactAfterCollised = true;
  // One second is shorter than the 5 s of repeats, so the life must not cut them off; the object
  // goes inactive after they are done.
  nuke->lifeTime = 1;
  nuke->castPoint.Reset(&nuke->GetObject());
  Wall({0, 0, 1});
  Shoot(*nuke);
  int firstHitStep = -1;
  // Eight seconds leave room for the short flight to the wall, 5 s of repeats and the last second
  // of life.
  for (int step = 0; step < 8 * kStepsPerSecond; ++step) {
    Steps(1);
    if (hits == 1 && firstHitStep < 0) firstHitStep = step;
  }
  // Hits at 0, 0.5 and so on up to 4.5 s after the contact make 10; one at 5.0 s would make 11.
  EXPECT_EQ(hits, 10) << "at once, then every 0.5 s for 5 s";
  EXPECT_FALSE(nuke->GetObject().ActiveSelf()) << "then its life ran out";
}

TEST_F(EffectsTest, AnUnshotArrowReturnedToThePoolSendsNothingForItsOldUse) {
  CharacterEntity shooter;
  auto* arrow = Projectile(true);
  arrow->masterEntity.Reset(&shooter);
  shooter.EffectViewComponent->AddToSyncNuke(arrow);
  Shoot(*arrow);
  // Returning the arrow must clear its sync entry, its master flag and its owner. Whatever
  // survived would carry over to the next user of the pooled object, and the shooter is a local
  // that ends with this test.
  EntityObjectsSystem::Current()->ReturnToPool(arrow);
  EXPECT_FALSE(arrow->IsSynced());
  EXPECT_FALSE(arrow->MASTER_BEHAVIOUR);
  EXPECT_EQ(arrow->masterEntity.Get(), nullptr);
}

TEST_F(EffectsTest, AnAreaWaitsThenHitsEachEnemyOncePerCycleForItsPingTime) {
  Body("foe", 2, {0, 0, 0});
  Body("foe 2", 2, {0.5f, 0, 0});
  // All three bodies lie inside the box, which reaches 2 to each side, so team 1 is what spares
  // the friend. Counting it would add half as many hits again.
  Body("friend", 1, {-0.5f, 0, 0});
  auto* area = Make<AreaRepetableHit>("area");
  auto* box = area->GetObject().AddComponent<engine::BoxCollider>();
  box->SetSize(Vec3(4));
  box->SetTrigger(true);
  area->nukeCollider.Reset(box);
  area->lifeTime = 10;
  area->SetTeam(1);
  std::vector<int> hitSteps;
  // Declared outside the loops because the callback reads it by reference to note the step at
  // which each hit falls.
  int step = 0;
  area->OnCollised += [&](Vec3) { hitSteps.push_back(step); };
  // The second round reuses the same object from the pool, so a start delay, ping time or list of
  // struck enemies that was not reset would show up here.
  for (int use = 0; use < 2; ++use) {
    hitSteps.clear();
    area->Enable();
    for (step = 0; step < 6 * kStepsPerSecond; ++step) Steps(1);
    ASSERT_FALSE(hitSteps.empty());
    EXPECT_GE(hitSteps.front(), kStepsPerSecond) << "nothing during the start delay";
    EXPECT_LE(hitSteps.back(), 5 * kStepsPerSecond + 1) << "nothing after the ping time";
    // Two enemies, once each per cycle of 0.3 s and two steps.
    EXPECT_GE(hitSteps.size(), 22u);
    EXPECT_LE(hitSteps.size(), 26u);
    // Back to the pool, which drops its callbacks, and out again.
    EntityObjectsSystem::Current()->ReturnToPool(area);
    ASSERT_EQ(EntityObjectsSystem::Current()->Pop(-1), area);
    area->OnCollised += [&](Vec3) { hitSteps.push_back(step); };
  }
  area->lifeTime = 1;
  area->Enable();
  // One second of start delay and one of life make 100 steps, with two to spare.
  Steps(2 * kStepsPerSecond + 2);
  EXPECT_FALSE(area->GetObject().ActiveSelf()) << "a short life ends one second into the pinging";
}

/// A hand box with its trail points, and a second hand for pairs.
class HandBoxTest : public EffectsTest {
 protected:
  ArmBoxBehaviour* Box(const char* name) {
    auto* box = Make<ArmBoxBehaviour>(name);
    auto& object = box->GetObject();
    auto* collider = object.AddComponent<engine::BoxCollider>();
    collider->SetTrigger(true);
    box->HitboxCollider.Reset(collider);
    auto* shown = object.AddComponent<engine::WeaponTrail>();
    shown->startPoint.Reset(Object::Create("start", &object));
    shown->endPoint.Reset(Object::Create("end", &object));
    box->trail.Reset(shown);
    // A mask, not a layer number: bit 16 matches the layer that Body gives its hit boxes. A
    // default Wall is on layer 0 and so lies outside it.
    box->hitBoxLayer = 1 << 16;
    box->lifeTime = 100;
    box->MASTER_BEHAVIOUR = true;
    return box;
  }
};

TEST_F(HandBoxTest, TheSegmentsBoxNumberPicksTheHandsThatOpen) {
  struct Case {
    int wpBOX;
    bool right, left;
  };
  // Number 0 opens the right hand, 1 the left, 2 both, and an unknown number such as 5 neither.
  // Each case builds a new pair, so nothing is left open from the one before.
  for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{5, false, false}}) {
    auto* right = Box("right");
    auto* left = Box("left");
    right->hand = ArmBoxBehaviour::kBothHands;
    right->secondHand.Reset(left);
    // Closing both colliders first makes an open one the work of EnableCollider; otherwise case 5
    // could find them still on from their creation.
    for (auto* box : {right, left}) box->HitboxCollider->SetEnabled(false);
    left->Enable();
    right->Enable();
    // Called on the right hand alone; it reaches the left one through secondHand.
    right->EnableCollider(true, c.wpBOX);
    EXPECT_EQ(right->castEnabled, c.right) << c.wpBOX;
    EXPECT_EQ(left->castEnabled, c.left) << c.wpBOX;
    EXPECT_EQ(right->HitboxCollider->Enabled(), c.right) << c.wpBOX;
    EXPECT_EQ(left->HitboxCollider->Enabled(), c.left) << c.wpBOX;
  }
}

TEST_F(HandBoxTest, ASweepStopsAtAWallAndHitsAnEnemyOncePerSegment) {
  Body("foe", 2, {0, 0, 3});
  auto* box = Box("hand");
  std::vector<std::string> struck;
  box->Enable();
  box->OnCollisedWrapper += [&](EntityWrapper* body) { struck.push_back(body->OwnerGUID); };
  box->CastHandle({0, 0, 0}, {0, 0, 6});
  // The way back crosses the same enemy again, but its guid is already noted, so struck keeps a
  // single entry.
  box->CastHandle({0, 0, 6}, {0, 0, 0});
  EXPECT_EQ(struck, std::vector<std::string>{"foe"});
  // Resub starts a new segment by forgetting who was struck, so the same enemy can be hit again.
  box->Resub();
  Wall({0, 0, 1.5f});
  box->CastHandle({0, 0, 0}, {0, 0, 6});
  EXPECT_EQ(struck, (std::vector<std::string>{"foe", "foe"})) << "a wall outside the sweep's layers is no cover";
  box->Resub();
  // This wall stands in the same place but on the swept layer. Its near face at z = 1.25 comes
  // before the enemy's at 2.5, and with no EntityWrapper it ends the sweep without a report.
  Wall({0, 0, 1.5f}, 16);
  box->CastHandle({0, 0, 0}, {0, 0, 6});
  EXPECT_EQ(struck, (std::vector<std::string>{"foe", "foe"})) << "a box of no character ends the sweep";
}

TEST_F(HandBoxTest, ASegmentCutShortDoesNotSweepOnInTheBoxsNextUse) {
  auto* box = Box("hand");
  box->Enable();
  box->EnableCollider(true, ArmBoxBehaviour::kThisBox);
  // The box goes back while its segment is still open, so the return itself must end the sweeping.
  EntityObjectsSystem::Current()->ReturnToPool(box);
  EXPECT_FALSE(box->castEnabled);
  // Without a callback (a copy on another client) a hit reports nothing.
  Body("foe", 2, {0, 0, 3});
  auto* copy = Box("copy");
  copy->Enable();
  copy->CastHandle({0, 0, 0}, {0, 0, 6});
  // The guid is noted although nobody listens, which shows that the sweep did meet the enemy and
  // that a hit without a subscriber passes quietly.
  EXPECT_EQ(copy->cashedGuids, std::vector<std::string>{"foe"});
}

}  // namespace
