// Journeys of motion: the hero enters a world and the camera takes it up. Errors that name motion, its graphs, its
// effects or the gate fail a journey; other areas' errors are their journeys' business.
#include "engine/input/input_script.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "tests/support/world_journey.hpp"

namespace {

class JourneyMotion : public testing_support::WorldJourney {
 protected:
  JourneyMotion()
      : WorldJourney({"animators/", "effects/", "siege_gate", "texts/motion", "Camera", "Animator", "Nuke",
                      "AreaRepetableHit", "ArmBoxBehaviour", "ConstructionEntity", "Skin", "Wrapper"}) {}
};

TEST_F(JourneyMotion, TheCameraTakesUpTheHeroInTheWorld) {
  Enter();
  auto* camera = CameraProccesor::Current();
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(camera->targetForFollow);
  ASSERT_NE(CameraProccesor::Camera(), nullptr);
  EXPECT_FLOAT_EQ(CameraProccesor::Camera()->fieldOfView, 43);
  auto* body = hero->SkinComponent->GetTransformWrapper();
  ASSERT_NE(body, nullptr);
  engine::Vec3 pivot = body->Position() + engine::Vec3(0, 1.65f, 0);
  engine::Vec3 eye = CameraProccesor::Camera()->GetObject().Position();
  // The rig orbits 5.8 behind the point above the hero; the lens sits 0.3 in front of the rig.
  engine::Vec3 rig = camera->CameraTransform->Position();
  EXPECT_NEAR(engine::Distance(pivot, rig), 5.8f, 0.01f);
  EXPECT_NEAR(engine::Distance(pivot, eye), 5.5f, 0.01f);
  Screenshot("motion_world_arrival");
  // Dragging the camera zone far down and far up stops the pitch at its bounds.
  auto pitchAfterDrags = [&](float dy) {
    for (int i = 0; i < 3; ++i) {
      engine::InputScript drag;
      drag.Drag(0, {700, 256}, {700, 256 + dy}, 20, 0);
      Play(drag);
      Wait(0.2f);
    }
    float pitch = camera->CameraTransform->EulerAngles().x;
    return pitch > 180 ? pitch - 360 : pitch;
  };
  EXPECT_NEAR(pitchAfterDrags(-200), 55, 0.01f) << "looking down stops at 55";
  Screenshot("motion_camera_high");
  EXPECT_NEAR(pitchAfterDrags(200), -20, 0.01f) << "looking up stops at -20";
  Screenshot("motion_camera_low");
}

}  // namespace
