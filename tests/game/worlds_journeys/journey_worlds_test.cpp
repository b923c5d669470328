// The worlds as a player first sees them: entered from the lobby, and then reached one by one through their points.
#include <string>

#include "engine/assets/settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "tests/support/journey.hpp"

namespace {

class JourneyWorlds : public testing_support::Journey {
 protected:
  static MainCharacterEntity* Main() {
    return dynamic_cast<MainCharacterEntity*>(
        EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
  }
};

TEST_F(JourneyWorlds, TheFirstWorldOpensOnTheHeroInTheVale) {
  EnterTheFirstWorldThroughTheLobby();
  Wait(3);
  auto* hero = Main();
  ASSERT_TRUE(hero);
  // The camera looks at the hero across open ground: no world piece stands in the first metres of its view.
  auto* camera = engine::Camera::Main();
  ASSERT_TRUE(camera);
  const engine::Vec3 eye = camera->GetObject().Position(), ahead = camera->GetObject().Forward();
  for (auto* drawn : engine::Scenes::FindAll<engine::Renderer>(false)) {
    const engine::Bounds box = drawn->WorldBounds();
    for (float metres = 0; metres <= 1.5f; metres += 0.25f) {
      const engine::Vec3 p = eye + ahead * metres;
      const bool inside = p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
                          p.z >= box.min.z && p.z <= box.max.z;
      EXPECT_FALSE(inside) << drawn->GetObject().Path() << " stands " << metres << " m before the camera";
      if (inside) break;
    }
  }
  Screenshot("worlds_first");
}

}  // namespace
