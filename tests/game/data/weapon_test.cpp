/*
 * Checks how a weapon finds the characters its swing meets, both by sweeping its tip from step to
 * step and by trigger contacts, and how linked weapons are chosen and switched off. Each test
 * starts with one weapon whose collision callback adds the reported guid to hits. A test places
 * characters, enables collision, writes the tip's previous place and calls SwingTo, which moves
 * the tip and runs one update. The previous place decides where the swept segment starts, so it is
 * written before a swing that must start from a known point. Trigger contacts are made by calling
 * OnTriggerEnter directly.
 */
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

/// A weapon whose blade runs from its base point to its tip, and characters standing in its way.
class WeaponTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    weapon = MakeWeapon("sword");
    weapon->CollisedWrapper([this](std::string guid, engine::Vec3, bool) { hits.push_back(guid); });
  }

  WeaponObject* MakeWeapon(const char* name) {
    auto* object = engine::Object::Create(name);
    auto* made = object->AddComponent<WeaponObject>();
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    made->hitCollision.Reset(box);
    // The order matters: the base becomes point 0 and the tip point 1, and SwingTo moves the tip
    // by that index.
    for (const char* point : {"base", "tip"}) made->SchemePoints.emplace_back(engine::Object::Create(point, object));
    return made;
  }

  /// A character's hit box at a place: a box on the hit-box layer under a body that names its owner.
  engine::BoxCollider* Character(const std::string& guid, int team, engine::Vec3 at) {
    auto* body = engine::Object::Create(guid);
    auto* wrapper = body->AddComponent<EntityWrapper>();
    // The guid sits on the body while the collider sits on its child, so a hit on the box must
    // lead up to this wrapper to give the name the tests compare.
    wrapper->OwnerGUID = guid;
    wrapper->Team = team;
    auto* hitBox = engine::Object::Create(guid + " box", body);
    hitBox->SetLayer(WeaponObject::kHitBoxLayer);
    hitBox->SetPosition(at);
    auto* box = hitBox->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    return box;
  }

  /// One physics step of a swing: the tip moves from where it was to `tip`, the base stays at the origin.
  void SwingTo(engine::Vec3 tip) {
    weapon->SchemePoints[1]->SetPosition(tip);
    weapon->IUpdate(0.02f);
  }

  WeaponObject* weapon = nullptr;
  std::vector<std::string> hits;
};

TEST_F(WeaponTest, TheSweepReportsEachCharacterOncePerSegment) {
  Character("foe", 1, {0, 0, 2});
  weapon->EnableCollision(true);
  weapon->previosUPPointCast = {-2, 0, 2};
  SwingTo({2, 0, 2});
  // The way back crosses the foe at x 0 again but adds nothing, since the foe is remembered until
  // ClearBeginEnable.
  SwingTo({-2, 0, 2});
  EXPECT_EQ(hits, std::vector<std::string>{"foe"});
  weapon->ClearBeginEnable();
  SwingTo({2, 0, 2});
  EXPECT_EQ(hits, (std::vector<std::string>{"foe", "foe"}));
}

TEST_F(WeaponTest, AFriendOrABoxOfNoCharacterEndsTheRayAndTheWieldersOwnBoxesDoNot) {
  auto* own = Character("self", 0, {-1, 0, 2});
  Character("ally", 3, {0, 0, 2});
  Character("foe", 1, {1, 0, 2});
  weapon->SetIgnore({engine::Ref<engine::Collider>(own)});
  weapon->FriendlyTeam(3);
  weapon->EnableCollision(true);
  weapon->previosUPPointCast = {-2, 0, 2};
  SwingTo({2, 0, 2});
  EXPECT_TRUE(hits.empty()) << "the ally ends the ray before the foe";
  weapon->FriendlyTeam(-1);
  // The second swing must start from the left end again to cross the same line, with the own box
  // at x -1, the ally at 0 and the foe at 1.
  weapon->previosUPPointCast = {-2, 0, 2};
  SwingTo({2, 0, 2});
  EXPECT_EQ(hits, (std::vector<std::string>{"ally", "foe"})) << "every character but the wielder";
}

TEST_F(WeaponTest, AnythingButAHitBoxGivesOneSparkPerEnablingAndTheSwingGoesOn) {
  int walls = 0;
  weapon->OnWallBreaked += [&walls] { ++walls; };
  auto* wall = engine::Object::Create("wall")->AddComponent<engine::BoxCollider>();
  // A lesson's zone on the interactive layer, such as the one the vale's first satchel stands in.
  auto* zone = engine::Object::Create("zone")->AddComponent<engine::BoxCollider>();
  zone->SetTrigger(true);
  zone->GetObject().SetLayer(11);
  auto* ignoredLayer = engine::Object::Create("target")->AddComponent<engine::BoxCollider>();
  ignoredLayer->GetObject().SetLayer(WeaponObject::kIgnoredLayerA);
  weapon->EnableCollision(true);
  weapon->OnTriggerEnter(*ignoredLayer);
  EXPECT_FALSE(weapon->sparksUsed) << "the ignored layers give none";
  for (auto* met : {zone, wall}) {
    weapon->EnableCollision(true);
    EXPECT_FALSE(weapon->sparksUsed) << "each enabling may spark again";
    weapon->OnTriggerEnter(*met);
    weapon->OnTriggerEnter(*met);
    EXPECT_TRUE(weapon->sparksUsed) << met->GetObject().Name();
  }
  EXPECT_EQ(walls, 0) << "the blade raises no recoil of its own";
  // The foe standing beyond the zone is still met by the sweep of the same segment, and by the trigger once.
  auto* foe = Character("foe", 1, {0, 0, 2});
  weapon->previosUPPointCast = {-2, 0, 2};
  SwingTo({2, 0, 2});
  // The sweep has just reported this box, so a trigger that kept a memory of its own would add a
  // second "foe".
  weapon->OnTriggerEnter(*foe);
  EXPECT_EQ(hits, std::vector<std::string>{"foe"}) << "the trigger and the sweep share the segment's memory";
}

TEST_F(WeaponTest, AChainIsSelectedByBoxNumberAndPutAwayWhole) {
  auto* second = MakeWeapon("second");
  auto* third = MakeWeapon("third");
  weapon->useSecond = true;
  weapon->secondWeaponObject.Reset(second);
  second->useSecond = true;
  second->secondWeaponObject.Reset(third);
  // The callback is given again now that the chain is linked; the call in SetUp saw a single
  // weapon.
  weapon->CollisedWrapper([this](std::string guid, engine::Vec3, bool) { hits.push_back(guid); });
  struct Case {
    int box;
    std::vector<WeaponObject*> selected;
  };
  // The box number is no bit mask: 2 means the first two together, 3 the third alone, and 4 and 7
  // select nothing. The order within each selection is compared too.
  const Case cases[] = {{0, {weapon}},        {1, {second}}, {2, {weapon, second}},
                        {3, {third}},         {4, {}},       {5, {weapon, second, third}},
                        {6, {second, third}}, {7, {}}};
  for (const Case& c : cases) {
    WeaponLinks links = weapon->SelectByBox(c.box);
    EXPECT_EQ(std::vector<WeaponObject*>(links.begin(), links.end()), c.selected) << c.box;
  }
  // Only the second link is enabled here, so its flag can fall only if switching off the main
  // weapon walks down the chain.
  second->EnableCollision(true);
  weapon->EnableCollision(false);
  EXPECT_FALSE(second->castEnabled) << "switching the main object off switches the chain off";
  weapon->Disable();
  EXPECT_TRUE(second->colliseed.Empty());
  EXPECT_TRUE(third->colliseed.Empty());
  EXPECT_EQ(second->GetObject().Parent(), &weapon->GetObject());
}

}  // namespace
