// Journeys of motion: the hero enters a world and the camera takes it up. Errors that name motion, its graphs, its
// effects or the gate fail a journey; other areas' errors are their journeys' business.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/input/input_script.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/area_repetable_hit.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/construction_entity.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/appearance/body_pieces.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/camera/possible_targets_handler.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/world/interactive/interactive_construction.hpp"
#include "tests/support/world_journey.hpp"

namespace {

/// The fire bolt and the ring of fire, and the pool ids of what they release.
constexpr int kFireBolt = 3, kFireRing = 24, kBoltTemplate = 67, kRingTemplate = 68;

class JourneyMotion : public testing_support::WorldJourney {
 protected:
  JourneyMotion()
      : WorldJourney({"animators/", "effects/", "siege_gate", "texts/motion", "Camera", "Animator", "Nuke",
                      "AreaRepetableHit", "ArmBoxBehaviour", "ConstructionEntity", "Skin", "Wrapper"}) {}

  /// What the input hub has told its listeners since `Listen`.
  struct Heard {
    float forward = 0, side = 0;
    bool sprint = false;
    int dodges = 0, attacks = 0, locks = 0;
  };
  void Listen() {
    auto* hub = InputWrapper::Current();
    hub->DeltaPosition += [this](float forward, float side) {
      heard.forward = forward;
      heard.side = side;
    };
    hub->Sprint += [this](bool sprint) { heard.sprint = sprint; };
    hub->Dodge += [this] { ++heard.dodges; };
    hub->SpamAttack += [this] { ++heard.attacks; };
    hub->LockTarget += [this] { ++heard.locks; };
  }

  /// The hero's body animator.
  static engine::Animator* HeroAnimator() {
    auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
    auto* body = hero ? hero->SkinComponent->GetWrapper() : nullptr;
    return body ? body->Animator.Get() : nullptr;
  }
  /// Runs until the hero's base layer plays the state, for at most that long.
  bool HeroReaches(const char* state, float seconds) {
    return WaitUntil([state] { return HeroAnimator() && HeroAnimator()->GetCurrentAnimatorStateInfo(0).IsName(state); },
                     seconds);
  }

  /// Drags the camera zone until the camera looks along the direction (in the ground plane).
  void TurnCameraTo(engine::Vec3 to) {
    auto* camera = CameraProccesor::Current();
    const float want = std::atan2(to.x, to.z) * 57.2958f;
    for (int turn = 0; turn < 30; ++turn) {
      float error = std::remainder(want - camera->CameraTransform->EulerAngles().y, 360.0f);
      if (std::abs(error) < 3) break;
      engine::InputScript drag;
      drag.Drag(0, {600, 330}, {600 + std::clamp(error, -40.0f, 40.0f), 330}, 8, 0);
      Play(drag);
      Wait(0.1f);
    }
  }
  /// Drags the camera zone up or down until the camera's pitch is that many degrees (positive looks down), a drag
  /// at a time with a pause between them, so that two short ones do not make a double tap.
  void PitchCameraTo(float want) {
    auto* camera = CameraProccesor::Current();
    for (int turn = 0; turn < 30; ++turn) {
      float error = std::remainder(want - camera->CameraTransform->EulerAngles().x, 360.0f);
      if (std::abs(error) < 1) break;
      engine::InputScript drag;
      drag.Drag(0, {600, 330}, {600, 330 - std::clamp(error * 2.5f, -60.0f, 60.0f)}, 8, 0);
      Play(drag);
      Wait(0.5f);
    }
  }

  /// The pieces of the hero's look that a camera draws, and those drawn for their shadows only.
  struct Drawn {
    std::vector<engine::Renderer*> shown, shadowsOnly;
  };
  static Drawn DrawnOf(const engine::Object& body) {
    Drawn drawn;
    auto sort = [&drawn](engine::Renderer* piece) {
      (piece->ShadowsOnly() ? drawn.shadowsOnly : drawn.shown).push_back(piece);
    };
    for (auto* piece : body.GetComponentsInChildren<engine::SkinnedMeshRenderer>()) sort(piece);
    for (auto* piece : body.GetComponentsInChildren<engine::MeshRenderer>()) sort(piece);
    return drawn;
  }

  Heard heard;
};

TEST_F(JourneyMotion, TheCameraTakesUpTheHeroInTheWorld) {
  std::string lobbyMusic;
  Enter("Aldric", [this, &lobbyMusic] {
    auto* audio = AudioManager::Current();
    // The theme plays once its clip has loaded, on a thread of its own, which a busy machine runs late.
    WaitUntil([audio] { return !audio->ChannelKey(audio->channelB.Get()).empty(); }, 10);
    lobbyMusic = audio->ChannelKey(audio->channelB.Get());
  });
  EXPECT_EQ(lobbyMusic, "Brave") << "the lobby plays its theme";
  auto* audio = AudioManager::Current();
  EXPECT_TRUE(WaitUntil(
      [audio] { return audio->ChannelKey(audio->channelB.Get()) == GameJudge::worldBuild.soundKeyGlobal; }, 10))
      << "the world plays its own once it has loaded";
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

TEST_F(JourneyMotion, TheCameraKeepsOutOfTheTreeBehindTheHero) {
  // The hero stands at the edge of the vale's trial ground with its back to the corner pine, and the player turns
  // the camera to look at it from the tree's side.
  const engine::Vec3 pine{71.75f, 0, -79.95f};
  Enter("Aldric", [] { PlayerEntityOperator::SendPosition({70.48f, 0.5f, -77.8f}, 0); });
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  ASSERT_NE(hero, nullptr);
  auto* body = hero->SkinComponent->GetTransformWrapper();
  ASSERT_NE(body, nullptr);
  const engine::Vec3 feet = body->Position();
  ASSERT_LT(engine::Distance(feet, pine), 4) << "the hero stands by the pine";
  TurnCameraTo(feet - pine);
  Wait(1.5f);
  // Seen from above, the line from the lens to the point the camera orbits keeps clear of the pine's trunk: the
  // camera has come in front of the tree rather than looking at the hero through it.
  const engine::Vec3 eye = CameraProccesor::Camera()->GetObject().Position();
  const engine::Vec3 pivot = body->Position() + engine::Vec3(0, 1.65f, 0);
  const engine::Vec3 along{pivot.x - eye.x, 0, pivot.z - eye.z}, toTree{pine.x - eye.x, 0, pine.z - eye.z};
  const float t = std::clamp(glm::dot(toTree, along) / glm::dot(along, along), 0.0f, 1.0f);
  const engine::Vec3 nearest = engine::Vec3(eye.x, 0, eye.z) + along * t;
  EXPECT_GT(engine::Distance(nearest, engine::Vec3(pine.x, 0, pine.z)), 0.5f)
      << "the camera at " << eye.x << ", " << eye.y << ", " << eye.z << " looks through the pine";
  EXPECT_LT(engine::Distance(eye, pivot), 5.5f) << "it came in from its full distance";
  Screenshot("motion_camera_by_a_pine");
}

/// A solid piece of scenery that a hero may stand before: a box in the frame of a scene object (its centre, half
/// sizes and turn about up there), the world it stands in and a spot in front of it.
struct Scenery {
  const char* what;
  int world;
  engine::Vec3 spot;
  const char* object;
  engine::Vec3 centre, half;
  float yaw;
  /// The camera's pitch the player sets, degrees (positive looks down), and the case's name where the object has
  /// more than one.
  float pitch;
  const char* name;
};
Scenery Piece(const char* what, int world, engine::Vec3 spot, const char* object, engine::Vec3 centre,
              engine::Vec3 half, float yaw, float pitch = 0, const char* name = nullptr) {
  return {what, world, spot, object, centre, half, yaw, pitch, name};
}
void PrintTo(const Scenery& piece, std::ostream* out) { *out << piece.what; }
/// The piece's object path, or its own name, as a name of a case and of its picture.
std::string Named(const Scenery& piece) {
  std::string name = piece.name ? piece.name : piece.object;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

class JourneyMotionScenery : public JourneyMotion, public testing::WithParamInterface<Scenery> {
 protected:
  /// Whether the segment from one point to another meets the piece.
  static bool Meets(const Scenery& piece, const engine::Object& frame, engine::Vec3 from, engine::Vec3 to) {
    const engine::Quat turn = engine::Inverse(engine::Euler(0, piece.yaw, 0));
    const engine::Vec3 a = engine::Rotate(turn, frame.InverseTransformPoint(from) - piece.centre);
    const engine::Vec3 b = engine::Rotate(turn, frame.InverseTransformPoint(to) - piece.centre);
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
      const float along = b[axis] - a[axis], lo = -piece.half[axis] - a[axis], hi = piece.half[axis] - a[axis];
      if (std::abs(along) < 1e-6f) {
        if (lo > 0 || hi < 0) return false;
        continue;
      }
      const float t0 = std::min(lo / along, hi / along), t1 = std::max(lo / along, hi / along);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return false;
    }
    return true;
  }
};

TEST_P(JourneyMotionScenery, TheCameraComesInFrontOfWhatStandsBehindTheHero) {
  // The hero stands with its back to the piece, and the player turns the camera to look at it from the piece's side,
  // as high or low as the case has it.
  const Scenery& piece = GetParam();
  Enter("Aldric", [&piece] { PlayerEntityOperator::SendPosition(piece.spot, piece.world); });
  const std::string path = piece.object;
  const size_t slash = path.find('/');
  engine::Object* frame = engine::Scenes::Find(path.substr(0, slash));
  if (frame && slash != std::string::npos) frame = frame->Find(path.substr(slash + 1));
  // A piece that a world places as one of its entities, such as the siege's gate, is found by its id.
  if (auto* entity = dynamic_cast<ConstructionEntity*>(EntityManager::Current()->GetCharacterEntity(path));
      !frame && entity && entity->construction)
    frame = &entity->construction->GetObject();
  ASSERT_NE(frame, nullptr) << piece.what;
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  ASSERT_NE(hero, nullptr);
  auto* body = hero->SkinComponent->GetTransformWrapper();
  ASSERT_NE(body, nullptr);
  const engine::Vec3 middle = frame->TransformPoint(piece.centre);
  ASSERT_LT(
      engine::Distance(engine::Vec3(body->Position().x, 0, body->Position().z), engine::Vec3(middle.x, 0, middle.z)), 4)
      << "the hero at " << body->Position().x << ", " << body->Position().z << " stands by " << piece.what;
  TurnCameraTo(body->Position() - middle);
  PitchCameraTo(piece.pitch);
  Wait(1.5f);
  auto* rig = CameraProccesor::Current()->CameraTransform.Get();
  const engine::Vec3 pivot = body->Position() + engine::Vec3(0, 1.65f, 0);
  ASSERT_TRUE(Meets(piece, *frame, pivot, pivot - rig->Forward() * 5.8f))
      << piece.what << " stands between the hero and the camera at its full distance";
  // The lens has come in front of the piece: nothing of it lies between the lens and the hero, nor round the lens.
  const engine::Vec3 eye = CameraProccesor::Camera()->GetObject().Position();
  EXPECT_FALSE(Meets(piece, *frame, eye, pivot))
      << "the camera at " << eye.x << ", " << eye.y << ", " << eye.z << " looks at the hero through " << piece.what;
  // Nor does the hero's head fill the view: where the lens draws the hero, its head stands far enough off to take
  // about a quarter of the view's height at most; a lens that has come nearer draws nothing of it (its shadow stays
  // on the ground), and one that stands well back draws all of it.
  const Drawn drawn = DrawnOf(*body);
  const engine::Object* head = hero->SkinComponent->GetWrapper()->GetHeadTransform();
  ASSERT_NE(head, nullptr);
  const float toHead = engine::Distance(eye, head->Position());
  if (!drawn.shown.empty()) {
    EXPECT_GT(toHead, 1.3f) << "the lens draws the hero with its head " << toHead << " off";
  }
  if (engine::Distance(eye, pivot) > 2) {
    EXPECT_TRUE(drawn.shadowsOnly.empty()) << "the lens stands " << engine::Distance(eye, pivot) << " back";
  }
  Screenshot("motion_camera_by_" + Named(piece));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, JourneyMotionScenery,
    testing::Values(
        // The vale's first shrine, turned half round: its standing stones, 2.6 high, at the corners of its plinth.
        Piece("a standing stone of the shrine", 0, {-3.08f, 0.5f, -6.45f}, "Shrine1", {1.75f, 1.3f, -1.75f},
              {0.25f, 1.3f, 0.18f}, 45),
        // The same shrine's fire, the hero standing before its plinth.
        Piece("the fire of the shrine", 0, {-0.41f, 0.5f, -11.42f}, "Shrine1", {0, 1.2f, 0}, {0.55f, 0.65f, 0.55f}, 0,
              0, "Shrine1_fire"),
        // The keep's arch where the instance keeper stands: a pier of it, and the stone over the curve of its
        // opening, seen from below as the player looks down at the hero through the arch.
        Piece("a pier of the keep's arch", 1, {12.89f, 0.5f, 7.86f}, "InstanceKeeper", {1.8f, 2.25f, 0},
              {0.4f, 2.25f, 0.5f}, 0),
        Piece("the stone over the curve of the keep's arch", 1, {12.24f, 0.5f, 6.79f}, "InstanceKeeper",
              {1.225f, 3.51f, 0}, {0.125f, 0.19f, 0.5f}, 0, 36.6f, "InstanceKeeper_curve"),
        // The keep's summoning brazier, its bowl and fire seen as the player looks up at the hero.
        Piece("the bowl of the keep's summoning brazier", 1, {-6, 0.5f, -8.8f}, "SummoningBrazier", {0, 1.24f, 0},
              {0.35f, 0.31f, 0.35f}, 0, -12),
        // A pillar of the siege's gate.
        Piece("a pillar of the siege's gate", 4, {2.5f, 0.5f, 23.7f}, "GateSpawner", {2.5f, 2.5f, 0},
              {0.5f, 2.5f, 0.7f}, 0),
        // The bar across the keep's bridge, until a badge lifts it.
        Piece("the bar across the keep's bridge", 1, {1.5f, 0.5f, 22.5f}, "BridgeCheck/Bar", {0, 1.5f, 0},
              {3, 1.5f, 0.25f}, 0),
        // The vale's gate to the barrow road, shut until the hero opens it.
        Piece("the shut wings of the barrow gate", 0, {-28.5f, 0.5f, -40}, "BarrowGate/Closed", {0, 1.9f, 0},
              {2, 1.8f, 0.14f}, 0),
        // A broken column by the vale's road, and one round the hall where the quarry's Lord Commander waits.
        Piece("a ruined column of the vale", 0, {-12, 0.5f, 10.7f}, "RuinColumn", {0, 1.375f, 0},
              {0.34f, 1.375f, 0.34f}, 0),
        Piece("a column of the quarry's deep hall", 7, {-735.41f, -166.5f, -895.11f}, "DeepHall/Column_0",
              {0, 1.375f, 0}, {0.34f, 1.375f, 0.34f}, 0),
        // A column of the ruin that rises in the vale's west once the hero steps into the rubble before it.
        Piece("a column of the vale's risen ruin", 0, {-42, 0.5f, -7.3f}, "RuinHider/Ruin/Model", {0, 1.375f, 0},
              {0.34f, 1.375f, 0.34f}, 0, 0, "RuinHider_column"),
        // The bowl of the brazier by the vale's smith, seen as the player looks up at the hero.
        Piece("the bowl of the brazier by the vale's smith", 0, {-8, 0.5f, -5.3f}, "Brazier by the smith",
              {0, 1.24f, 0}, {0.35f, 0.31f, 0.35f}, 0, -12, "SmithBrazier"),
        // And one of the siege field's, where foes fight.
        Piece("the bowl of a brazier of the siege field", 4, {41.36f, 0.5f, -2.07f}, "Brazier_3", {0, 1.24f, 0},
              {0.35f, 0.31f, 0.35f}, 0, -12, "EastgateBrazier")),
    [](const auto& info) { return Named(info.param); });

TEST_F(JourneyMotion, TheCreatorFramesTheHeroAndKeepsItsHairThroughGenderAndStyleChanges) {
  Boot();
  ASSERT_TRUE(WaitUntil(
      [] {
        engine::DataAssets::WaitAll();
        return Shown<LoginWindow>() != nullptr;
      },
      30));
  auto* login = Shown<LoginWindow>();
  Wait(0.5f);
  TapOn(login, "Terms/Frame/Accept");
  TapOn(login->_ContinueAsOffline->GetObject().Find(""));
  ASSERT_TRUE(Shown<WarningPopUp>());
  TapOn(Shown<WarningPopUp>(), "Frame/Ok");
  ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
  auto* creator = Shown<CharacterCreationWindow>();
  Wait(1.5f);
  auto* camera = CameraProccesor::Current();
  auto orbit = [camera] {
    return engine::Distance(camera->CameraTransform->Position(), camera->NavigatorTransform->Position());
  };
  EXPECT_NEAR(orbit(), 2.76f, 0.01f) << "the look tab frames the whole hero";
  auto hair = [] {
    auto& entities = EntityManager::Current()->CharacterEntities();
    auto* skin = entities.empty() ? nullptr : entities.front()->SkinComponent.get();
    return skin ? skin->currentHr.Get() : nullptr;
  };
  creator->ChangeHelm(false);
  for (int gender : {1, 0, 1}) {
    creator->ChangeCharacterGender(gender);
    Wait(0.3f);
    ASSERT_TRUE(hair()) << gender;
    EXPECT_TRUE(hair()->SceneObject().ActiveInHierarchy()) << "hair shows after a switch to gender " << gender;
  }
  // Beside the panel a drag turns the hero round and the wheel zooms.
  float yaw = camera->CameraTransform->EulerAngles().y;
  engine::InputScript turn;
  turn.Drag(0, {900, 380}, {1000, 380}, 10);
  Play(turn);
  Wait(0.2f);
  EXPECT_GT(std::abs(std::remainder(camera->CameraTransform->EulerAngles().y - yaw, 360.0f)), 5) << "a drag turns";
  float lens = CameraProccesor::Current()->GetMainCameraTransform()->LocalPosition().z;
  engine::InputScript wheel;
  wheel.At(0).MouseMove({900, 380}).At(1).Scroll({0, -1});
  Play(wheel);
  Wait(0.2f);
  EXPECT_NE(CameraProccesor::Current()->GetMainCameraTransform()->LocalPosition().z, lens) << "the wheel zooms";
  TapOn(creator, "Column/Tabs/Details");
  Wait(1);
  EXPECT_NEAR(orbit(), 1, 0.01f) << "the details come close";
  for (int style : {1, 0}) {
    creator->ChangeHair(style);
    Wait(0.3f);
    ASSERT_TRUE(hair());
    EXPECT_TRUE(hair()->SceneObject().ActiveInHierarchy()) << "style " << style << " shows";
  }
  Screenshot("motion_creator_hair");
}

TEST_F(JourneyMotion, AMarkedHelmetHidesTheHairInPlay) {
  Enter();
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  ASSERT_NE(hero, nullptr);
  auto* skin = hero->SkinComponent.get();
  auto* helmet = skin->wearObjects.size() > 2 ? skin->wearObjects[2].Get() : nullptr;
  ASSERT_TRUE(helmet && helmet->CustomMark) << "the warden wears a helmet that covers the hair";
  ASSERT_TRUE(skin->currentHr);
  EXPECT_FALSE(skin->currentHr->SceneObject().ActiveInHierarchy());
  skin->EnableHelmet(false);
  EXPECT_TRUE(skin->currentHr->SceneObject().ActiveInHierarchy()) << "without it the hair shows";
}

TEST_F(JourneyMotion, KeysMoveSprintRollAndAttack) {
  Enter();
  Listen();
  engine::InputScript keys;
  keys.At(0).KeyDown(engine::KeyCode::W);
  Play(keys);
  Wait(0.5f);
  EXPECT_GT(heard.forward, 0.9f) << "W walks forward";
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  auto* body = hero->SkinComponent->GetTransformWrapper();
  engine::Vec3 from = body->Position();
  Wait(1);
  EXPECT_NEAR(engine::Distance(from, body->Position()), 4.0f, 0.1f) << "a full push runs at 4 m/s";
  EXPECT_EQ(heard.side, 0);
  // Each foot that lands far enough from its last print is heard, in the three variants of the legs' ground.
  const auto& heardSounds = AudioManager::Current()->soundDictionary;
  for (const char* step : {"foot_step_grass_0", "foot_step_grass_1", "foot_step_grass_2"})
    EXPECT_TRUE(heardSounds.contains(step)) << step << ": running feet are heard";
  engine::InputScript run;
  run.At(0).KeyDown(engine::KeyCode::LeftShift);
  Play(run);
  Wait(0.3f);
  EXPECT_TRUE(heard.sprint) << "shift while moving sprints";
  from = body->Position();
  auto& stamina = *hero->StatComponent->BaseTickElements[StatComponent::kStamina];
  int rested = stamina.Current;
  Wait(1);
  EXPECT_NEAR(engine::Distance(from, body->Position()), 5.6f, 0.1f) << "sprinting runs at 5.6 m/s";
  EXPECT_LT(stamina.Current, rested) << "and drains stamina";
  Screenshot("motion_keys_sprint");
  engine::InputScript actions;
  actions.At(0).Press(engine::KeyCode::Space, 2).At(20).Press(engine::KeyCode::J, 2);
  engine::Input::Play(actions);
  EXPECT_TRUE(HeroReaches("Roll", 1)) << "a dodge while running rolls";
  EXPECT_TRUE(WaitUntil([] { return HeroAnimator()->GetCurrentAnimatorStateInfo(0).IsTag("ONFIRE"); }, 2))
      << "then the attack swings";
  Wait(0.3f);
  EXPECT_EQ(heard.dodges, 1);
  EXPECT_EQ(heard.attacks, 1);
  engine::InputScript stop;
  stop.At(0).KeyUp(engine::KeyCode::LeftShift).KeyUp(engine::KeyCode::W);
  Play(stop);
  Wait(0.5f);
  EXPECT_EQ(heard.forward, 0) << "the axes rest at exactly 0";
  EXPECT_FALSE(heard.sprint);
}

TEST_F(JourneyMotion, TwoFingersMoveSprintRollAndAttack) {
  Enter();
  Listen();
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  auto* body = hero->SkinComponent->GetTransformWrapper();
  engine::Vec2 stick = ScreenPoint(Part(hud, "Joystick/Scaled/Stick"));
  engine::Vec2 attack = ScreenPoint(Part(hud, "Pad/Scaled/Attack"));
  engine::Vec2 dodge = ScreenPoint(Part(hud, "Pad/Scaled/Dodge"));
  engine::Vec2 open{600, 330};
  // The first finger pushes the stick a little: a walk; then all the way: a run.
  engine::InputScript push;
  push.At(0).TouchDown(0, stick);
  for (int frame = 1; frame <= 5; ++frame) push.At(frame).TouchMove(0, stick + engine::Vec2(0, 4.0f * frame));
  Play(push);
  Wait(0.5f);
  engine::Vec3 from = body->Position();
  Wait(1);
  EXPECT_NEAR(engine::Distance(from, body->Position()), 1.45f, 0.05f) << "a light push walks";
  engine::InputScript full;
  for (int frame = 0; frame < 5; ++frame) full.At(frame).TouchMove(0, stick + engine::Vec2(0, 20 + 16.0f * frame));
  Play(full);
  Wait(0.5f);
  from = body->Position();
  Wait(1);
  EXPECT_NEAR(engine::Distance(from, body->Position()), 4.0f, 0.1f) << "a full push runs";
  // The second finger taps twice on open ground: a sprint.
  engine::InputScript twice;
  twice.Tap(0, open, 1).Tap(6, open, 1);
  Play(twice);
  Wait(0.5f);
  from = body->Position();
  Wait(1);
  EXPECT_TRUE(hero->MovementComponent->CurrentSprint());
  EXPECT_NEAR(engine::Distance(from, body->Position()), 5.6f, 0.1f) << "a double tap while moving sprints";
  Screenshot("motion_two_fingers");
  Wait(0.13f);
  Screenshot("motion_two_fingers_b");
  engine::InputScript actions;
  actions.Tap(0, dodge, 1).Tap(20, attack, 1);
  engine::Input::Play(actions);
  EXPECT_TRUE(HeroReaches("Roll", 1)) << "the second finger rolls while the first holds the stick";
  EXPECT_TRUE(WaitUntil([] { return HeroAnimator()->GetCurrentAnimatorStateInfo(0).IsTag("ONFIRE"); }, 2))
      << "then it attacks";
  Wait(0.5f);
  EXPECT_EQ(heard.dodges, 1);
  EXPECT_EQ(heard.attacks, 1);
  engine::InputScript lift;
  lift.At(0).TouchUp(0, stick + engine::Vec2(0, 84));
  Play(lift);
  Wait(0.2f);
  EXPECT_EQ(heard.forward, 0) << "releasing the stick stops";
}

TEST_F(JourneyMotion, ApproachingAMobOffersTheLockAndTheLockHolds) {
  Enter();
  auto* camera = CameraProccesor::Current();
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  // Turn the camera toward the nearest wolf of the first world, then walk at it.
  engine::Object* wolf = nullptr;
  auto* body = hero->SkinComponent->GetTransformWrapper();
  // The world's mobs come out a moment after the hero has arrived.
  ASSERT_TRUE(WaitUntil(
      [&wolf] {
        if (auto* entity = EntityManager::Current()->GetCharacterEntity("Wolf0"))
          wolf = entity->SkinComponent->GetTransformWrapper();
        return wolf != nullptr;
      },
      5));
  TurnCameraTo(wolf->Position() - body->Position());
  engine::InputScript walk;
  walk.At(0).KeyDown(engine::KeyCode::W);
  Play(walk);
  ASSERT_TRUE(WaitUntil([camera] { return camera->lockAvailable; }, 8)) << "a mob in view offers the lock";
  engine::InputScript lock;
  lock.At(0).KeyUp(engine::KeyCode::W).At(2).Press(engine::KeyCode::Q, 2);
  Play(lock);
  Wait(0.3f);
  ASSERT_TRUE(camera->targetLocked);
  EXPECT_TRUE(hero->InfoComponent->TargetLocked);
  // The HUD's mark sits over the locked target, whatever resolution the world is drawn at.
  auto* target = camera->possibleTargetsHandler->nearestTarget.Get();
  ASSERT_NE(target, nullptr);
  engine::Vec3 view = CameraProccesor::Camera()->WorldToViewportPoint(target->Position());
  engine::Object* mark = hud->lockTargetMark ? hud->lockTargetMark->markerTransform.Get() : nullptr;
  ASSERT_NE(mark, nullptr);
  engine::Vec2 markAt = engine::UIRoot::Main()->WorldToScreen(mark->Position());
  EXPECT_NEAR(markAt.x / engine::Screen::WindowWidth(), view.x, 0.01f);
  EXPECT_NEAR(markAt.y / engine::Screen::WindowHeight(), view.y, 0.01f);
  Screenshot("motion_locked");
  // Strafing keeps the lock and circles the mob.
  engine::InputScript strafe;
  strafe.At(0).KeyDown(engine::KeyCode::A);
  Play(strafe);
  Wait(1);
  EXPECT_TRUE(camera->targetLocked);
  EXPECT_EQ(HeroAnimator()->GetInteger("STATE"), 1) << "moving while locked on";
  engine::InputScript release;
  release.At(0).KeyUp(engine::KeyCode::A).At(2).Press(engine::KeyCode::Q, 2);
  Play(release);
  Wait(0.3f);
  EXPECT_FALSE(camera->targetLocked) << "the lock key lets go again";
}

TEST_F(JourneyMotion, ASiegeGateShowsItsBarAndFallsToItsLastBlow) {
  // The hero stands before the gate of the siege world, as a stored position would have it.
  Enter("Aldric", [] { PlayerEntityOperator::SendPosition({0, 0.5f, 24.2f}, 4); });
  auto* gate = dynamic_cast<ConstructionEntity*>(EntityManager::Current()->GetCharacterEntity("GateSpawner"));
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(gate->construction);
  auto& health = *gate->StatComponent->BaseTickElements[StatComponent::kHealth];
  auto* bar = Part(hud, "Boss");
  ASSERT_TRUE(WaitUntil([bar] { return bar->ActiveSelf(); }, 4)) << "the gate's bar shows once it stands";
  Screenshot("motion_gate_standing");
  // Every blow lands, not only the first; from the hero's side the gate shows its back, which is no backstab.
  engine::InputScript strike;
  strike.At(0).Press(engine::KeyCode::J, 2);
  for (int swing = 0; swing < 3; ++swing) {
    int before = health.Current;
    Play(strike);
    EXPECT_TRUE(WaitUntil([&] { return health.Current < before; }, 1.5f)) << "blow " << swing << " lands";
    EXPECT_FALSE(gate->InfoComponent->Invulnerable);
    Wait(0.6f);
  }
  // Worn down to its last two points, as a long siege leaves it; the next blow that lands fells it.
  health.SetCurrent(2);
  for (int swing = 0; swing < 6 && !gate->disabled; ++swing) {
    Play(strike);
    WaitUntil([gate] { return gate->disabled; }, 1.2f);
  }
  EXPECT_LE(health.Current, 1);
  ASSERT_TRUE(WaitUntil([gate] { return gate->disabled; }, 3)) << "health of 1 or less fells the gate";
  EXPECT_FALSE(gate->dead) << "a fallen gate stays registered";
  for (auto& target : gate->construction->lockTargets) EXPECT_FALSE(target->ActiveSelf());
  EXPECT_FALSE(bar->ActiveSelf()) << "its bar goes";
  Wait(1.5f);
  EXPECT_TRUE(gate->construction->Animator->GetCurrentAnimatorStateInfo(0).IsName("Fallen"));
  Screenshot("motion_gate_fallen");
}

TEST_F(JourneyMotion, AFireBoltFliesFromTheHandAndARingOfFirePulsesAroundTheCaster) {
  // The hero knows the fire bolt and the ring of fire, attuned to the first two slots, as a stored record has them.
  Enter("Aldric", [] {
    PlayerEntityOperator::AddSpell(kFireBolt, 0, 0);
    PlayerEntityOperator::AddSpell(kFireRing, 0, 0);
    PlayerEntityOperator::AttuneSpell(0, kFireBolt);
    PlayerEntityOperator::AttuneSpell(1, kFireRing);
  });
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  auto* body = hero->SkinComponent->GetTransformWrapper();
  auto live = [](int id) -> EffectObject* {
    for (auto* effect : engine::Scenes::FindAll<EffectObject>(false))
      if (effect->ID == id && effect->GetObject().ActiveInHierarchy()) return effect;
    return nullptr;
  };
  engine::InputScript cast;
  cast.At(0).Press(engine::KeyCode::R, 2);
  Play(cast);
  ASSERT_TRUE(WaitUntil([&] { return live(kBoltTemplate) != nullptr; }, 4)) << "the bolt is released";
  auto* bolt = live(kBoltTemplate);
  engine::Vec3 from = bolt->GetObject().Position();
  Wait(0.25f);
  EXPECT_NEAR(engine::Distance(from, bolt->GetObject().Position()), 18 * 0.25f, 0.3f) << "it flies at its speed";
  EXPECT_GT(glm::dot(bolt->GetObject().Position() - from, body->Forward()), 4) << "the way the caster faces";
  Screenshot("motion_fire_bolt");
  Wait(2);
  engine::InputScript ring;
  ring.At(0).Press(engine::KeyCode::F, 2);
  Play(ring);
  ASSERT_TRUE(WaitUntil([&] { return live(kRingTemplate) != nullptr; }, 4)) << "the ring is released";
  auto* area = dynamic_cast<AreaRepetableHit*>(live(kRingTemplate));
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->GetObject().IsChildOf(*body)) << "it stays with the caster";
  EXPECT_FALSE(area->collEnabled) << "it waits its start delay";
  ASSERT_TRUE(WaitUntil([area] { return area->collEnabled; }, 2)) << "then pulses";
  Wait(0.5f);
  Screenshot("motion_fire_ring");
}

}  // namespace
