// The living world as a player meets it: the world's services, chests, gates and boss fogs, on the real content.
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/light.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/construction_entity.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/preview_location_pop_up.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/windows/buy_item_window.hpp"
#include "game/ui/windows/enchant_item_window.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/boss_brains.hpp"
#include "game/world/boss/black_knight_entry.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"
#include "game/world/boss/wvrn_entry.hpp"
#include "game/world/interactive/interactive_box.hpp"
#include "game/world/interactive/interactive_loot.hpp"
#include "game/world/interactive/interactive_open_gate.hpp"
#include "game/world/interactive/interactive_summoner_siege.hpp"
#include "game/world/interactive/map_grid_placer.hpp"
#include "game/world/interactive/npc_services.hpp"
#include "game/world/interactive/simple_triggers.hpp"
#include "tests/support/journey.hpp"

namespace {

using Op = PlayerEntityOperator;

// Fixture for journeys played on the real worlds. A test enters a world, brings the player to a
// spot with WalkTo or WalkUpTo, uses whatever prompt the HUD then offers, and checks the windows
// and the saved progress that follow. The coordinates below belong to single worlds, so a spot
// means something only after the matching world has loaded.
class JourneyWorld : public testing_support::Journey {
 protected:
  /// Boots, makes a warden and walks into its first world as the lobby does.
  void EnterWorld() {
    // A fatal failure inside this helper returns from the helper alone, so the check after it
    // keeps the rest of the set-up from running on a world that was not entered. Tests that must
    // stop as well wrap EnterWorld in ASSERT_NO_FATAL_FAILURE or assert on the HUD right
    // afterwards.
    EnterTheFirstWorldThroughTheLobby();
    if (HasFatalFailure()) return;
    Wait(1);
  }

  /// The training grounds, open, flat and with nobody about, where a death costs nothing; the player stands in its
  /// arena.
  static constexpr engine::Vec3 kArena{40, 0.1f, -40};
  // The respawn position and the world are chosen first and the current state is restarted last,
  // because the restart is what loads the chosen world. A position set after it would come too
  // late to place the player in the arena.
  void EnterTrainingGrounds() {
    EnterWorld();
    constexpr int kTrainingWorld = 8;
    GameJudge::resPosition = kArena;
    GameJudge::SelectWorld(kTrainingWorld);
    AppHelper::Current()->RestartCurrentState();
    // All three conditions are needed: the world number can already be the new one while the state
    // is still loading, and the game state alone does not prove that the main character has been
    // registered.
    ASSERT_TRUE(WaitUntil(
        [] { return GameJudge::currentWorld == kTrainingWorld && InState(GameStates::GamePlayState) && Main(); }, 30));
    Wait(1);
  }

  /// Spots of the first world: by the hermit, and by the chest near the start.
  static constexpr engine::Vec3 kHermit{36, 0.2f, 27.5f};
  static constexpr engine::Vec3 kChest{6, 0.2f, -3.2f};
  static constexpr engine::Vec3 kKnightFog{12, 0.2f, -18};
  static constexpr engine::Vec3 kGate{-28.5f, 0.2f, -40};
  static constexpr engine::Vec3 kTrainer{3, 0.2f, -8};
  /// The quarry's shrine key and a spot in its far corner.
  static constexpr int kQuarryPoint = 50;
  static constexpr engine::Vec3 kQuarryFar{-35, 0.5f, -35};
  /// The keep, its shrine's teleport key and its scout.
  static constexpr int kKeepPoint = 10;
  static constexpr engine::Vec3 kScout{-14, 0.2f, -6};
  /// The Ashen Road, its shrine's teleport key and the fog before the wyvern's lair.
  static constexpr int kAshenPoint = 20;
  static constexpr engine::Vec3 kWyvernFog{10, 0.2f, 20};
  static constexpr engine::Vec3 kSmith{-6, 0.2f, -4.5f};
  static constexpr engine::Vec3 kShrine{-0.41f, 0.3f, -9.12f};
  /// The siege world, where the player stands at its start, and its horn.
  static constexpr int kSiegeWorld = 4;
  // The teleport key of the siege entrance, which is not the world number: CurrentTeleport takes
  // 45 and the test then expects world 4.
  static constexpr int kSiegeEntrance = 45;
  static constexpr engine::Vec3 kSiegeStart{0, 0.5f, -30};
  static constexpr engine::Vec3 kHorn{0, 0.2f, 40};

  void WalkTo(const engine::Vec3& spot);
  bool WalkUpTo(const engine::Vec3& spot, const std::function<bool()>& there, float seconds);
  static GamePlayWindow* Hud() { return UISingleton::Current()->GetWindow<GamePlayWindow>(); }
  static std::string Text(const std::string& key) { return AppHelper::Localization()->Text(key); }
  // Finds the pile lying in the world under this guid, or null when there is none. A pile whose
  // loot was taken is switched off rather than destroyed at once, so inactive piles are passed
  // over even when their guid matches.
  static InteractiveLoot* LootPile(const std::string& guid) {
    for (auto* pile : engine::Scenes::FindAll<InteractiveLoot>(false))
      if (pile->Guid == guid && pile->SceneObject().ActiveInHierarchy()) return pile;
    return nullptr;
  }

  // Looks the character up afresh on each call, since a change of world brings a new stay and a
  // kept pointer could be stale. It gives null while nothing is registered under the main
  // character's GUID, which is why the waits for a world use it as one of their conditions.
  static MainCharacterEntity* Main() {
    return dynamic_cast<MainCharacterEntity*>(
        EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
  }
};

/// Walks the player toward a spot by the keys until `there` holds: the arrow keys turn the camera toward the spot
/// and W runs the way the camera looks. False when it does not hold in time.
bool JourneyWorld::WalkUpTo(const engine::Vec3& spot, const std::function<bool()>& there, float seconds) {
  auto* rig = CameraProccesor::Current()->CameraTransform.Get();
  engine::Vec3 last = Main()->SkinComponent->GetTransformWrapper()->Position();
  // The budget counts the 0.1 s waits of the loop and not what the key scripts take, so 30 seconds
  // means about 300 passes and somewhat more game time. The condition is asked before each pass,
  // so a player already at the spot presses nothing, and a missing camera ends the walk at once.
  for (float spent = 0; spent < seconds && rig && !there(); spent += 0.1f) {
    engine::Vec3 at = Main()->SkinComponent->GetTransformWrapper()->Position();
    // Held up by a rock or a barrel: a step aside, then on.
    if (std::fmod(spent, 1.5f) < 0.1f) {
      // Progress is measured about every 1.5 s, that is once in 15 passes. Less than half a unit
      // covered in that time counts as stuck. On the first pass both positions are the same, so
      // the walk begins with one side step.
      if (glm::distance(at, last) < 0.5f) {
        engine::InputScript aside;
        aside.At(0).KeyDown(engine::KeyCode::D).At(30).KeyUp(engine::KeyCode::D);
        Play(aside);
      }
      last = at;
    }
    engine::Vec3 ahead = rig->Forward(), to = spot - at;
    // Both headings are measured from the z axis towards the x axis, and remainder folds their
    // difference into -180 to 180 so that the camera takes the short way round. A target at 170
    // degrees seen from a camera at -170 gives 340, which folds to -20: a small turn to the left
    // instead of a long one to the right.
    float turn = std::remainder(glm::degrees(std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z)), 360.0f);
    engine::InputScript step;
    // Within 12 degrees the heading is good enough to run. Beyond that W is let go first, so the
    // player does not run off in the wrong direction while the camera turns. The arrow is tapped
    // for a short while and the heading is measured again on the next pass, which keeps the turn
    // from overshooting far.
    if (std::fabs(turn) > 12) {
      engine::KeyCode arrow = turn > 0 ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow;
      step.At(0).KeyUp(engine::KeyCode::W).KeyDown(arrow).At(6).KeyUp(arrow);
    } else {
      // W is pressed without a release, so the run goes on unbroken from pass to pass until a turn
      // or the closing script lets it go.
      step.At(0).KeyDown(engine::KeyCode::W);
    }
    Play(step);
    Wait(0.1f);
  }
  engine::InputScript stop;
  // The loop can end with W still held, and a held key would carry on into whatever the test does
  // next. The D key needs no release here because its own script lifts it.
  stop.At(0).KeyUp(engine::KeyCode::W).KeyUp(engine::KeyCode::LeftArrow).KeyUp(engine::KeyCode::RightArrow);
  Play(stop);
  // Asked again once the keys are up, so the last pass counts too, and a condition lost by the end
  // of the walk is reported as false.
  return there();
}

/// Walks the main character to a spot, as the stick would bring it there, and lets the world notice. Until the
/// character's own set-up binds its body to its movement and names the body's owner, the walk carries the body
/// itself and names the owner as that set-up will.
void JourneyWorld::WalkTo(const engine::Vec3& spot) {
  auto* main = Main();
  ASSERT_TRUE(main && main->SkinComponent && main->MovementComponent);
  auto* body = main->SkinComponent->GetWrapper();
  ASSERT_TRUE(body);
  if (body->OwnerGUID.empty()) main->SkinComponent->SetOnCharWrapperOwnerGUID(PlayerEntity::MainCharacterGUID());
  if (main->MovementComponent->cashedTransform)
    main->MovementComponent->ForceSetPosition(spot);
  else
    body->GetObject().SetPosition(spot);
  Wait(0.3f);
}

// Follows one conversation from prompt to menu to shop, then leaves it by walking away. The
// goodbye is owed by an opened conversation and paid once, so the second half repeats the approach
// and the departure without using the prompt and expects silence.
TEST_F(JourneyWorld, ATraderOffersSevenChoicesAndSaysGoodbyeOnceWhenLeftAlone) {
  EnterWorld();
  auto* hud = Hud();
  ASSERT_TRUE(hud);
  // Checked before the walk, so that the prompt found afterwards is known to come from standing
  // near the hermit.
  EXPECT_EQ(hud->GetPopPreview("Hermit"), nullptr);
  WalkTo(kHermit);
  auto* prompt = hud->GetPopPreview("Hermit");
  ASSERT_TRUE(prompt) << "standing by the hermit puts his prompt up";
  EXPECT_EQ(prompt->label->Text(), Text("use_talk"));
  Screenshot("world_trader_prompt");
  hud->UseFOD();
  auto* menu = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(menu);
  // Asserted rather than expected, because reading the first and last label and invoking option 0
  // need a filled list.
  ASSERT_EQ(menu->currentButtons.size(), 7u) << "five shops, selling and the quests";
  std::vector<std::string> labels;
  for (auto& button : menu->currentButtons) labels.push_back(button->uILabel->Text());
  EXPECT_EQ(labels.front(), Text("npcdbw"));
  EXPECT_EQ(labels.back(), Text("npcQv"));
  EXPECT_EQ(hud->GetPopPreview("Hermit"), nullptr) << "the use takes the prompt away";
  Wait(0.5f);
  Screenshot("world_trader_menu");
  menu->InvokeCashed(0);
  auto* shop = Shown<BuyItemWindow>();
  ASSERT_TRUE(shop) << "the weapons are shown for sale over the menu";
  EXPECT_EQ(shop->windowLabel->Text(), Text("npcdbw"));
  EXPECT_TRUE(shop->ItemAt(0) && shop->ItemAt(1)) << "both of the hermit's weapons";
  EXPECT_TRUE(Shown<ShowBySelectedWindow>());
  Wait(0.5f);
  Screenshot("world_trader_shop");
  // Hides the shop alone. The menu has to stay open underneath, since the next step checks that
  // walking away is what closes it.
  UISingleton::Current()->HideWindow<BuyItemWindow>();

  WalkTo(kHermit + engine::Vec3(30, 0, 0));
  EXPECT_FALSE(Shown<ShowBySelectedWindow>()) << "walking away closes the menu";
  EXPECT_TRUE(Shown<GamePlayWindow>()) << "and brings the HUD back";
  auto* dialogue = Shown<DialoguePopUp>();
  ASSERT_TRUE(dialogue);
  EXPECT_EQ(dialogue->textField->Text(), Text("optalkmerchB"));
  Wait(0.2f);
  Screenshot("world_trader_goodbye");
  // The goodbye is closed by hand before the second visit; left open, it would make the last check
  // fail without a second goodbye having been said.
  dialogue->Close();
  WalkTo(kHermit);
  WalkTo(kHermit + engine::Vec3(30, 0, 0));
  EXPECT_FALSE(Shown<DialoguePopUp>()) << "without a new conversation nothing is owed";
}

// Covers a chest's whole life: offered, opened, emptied and met again. The used state is checked
// in two places, on the chest in the scene and in the character's saved record, and later after
// the chest has been switched off and brought back.
TEST_F(JourneyWorld, ChestGivesLootOnce) {
  EnterWorld();
  auto* hud = Hud();
  ASSERT_TRUE(hud);
  WalkTo(kChest);
  ASSERT_TRUE(hud->GetPopPreview("bc1")) << "the chest by the start offers itself";
  Screenshot("world_chest_prompt");
  hud->UseFOD();
  Wait(1);
  EXPECT_EQ(hud->GetPopPreview("bc1"), nullptr);
  EXPECT_TRUE(Op::GetBoxUsed("bc1")) << "the opened chest is stored with the character";
  auto* chest = engine::Scenes::FindFirst<InteractiveBox>(false);
  ASSERT_TRUE(chest);
  EXPECT_TRUE(chest->Used);
  // The pile's guid is the chest's own guid with "loot" appended, so it can be told from other
  // piles in the world and has a prompt of its own.
  auto* pile = LootPile("bc1loot");
  ASSERT_TRUE(pile) << "the chest drops its loot in front of it";
  EXPECT_EQ(pile->loot.size(), 2u) << "both of its certain drops";
  Wait(0.2f);
  Screenshot("world_chest_open");

  WalkTo(pile->SceneObject().Position());
  ASSERT_TRUE(hud->GetPopPreview("bc1loot")) << "the dropped loot offers itself";
  hud->UseFOD();
  auto* window = Shown<PopUpLootPreview>();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->label->Text(), Text("pickupit"));
  EXPECT_EQ(window->labelAccept->Text(), Text("itut2"));
  Wait(0.5f);
  Screenshot("world_chest_loot");
  // The count is taken just before the loot is accepted and the check is on the difference, so it
  // does not matter how many of these the new warden carries already. One entry of the pile can be
  // worth several pieces: the pile has two entries, and this item alone grows by 2.
  int potions = Op::CheckConsume(1102);
  window->TakeReward();
  EXPECT_EQ(Op::CheckConsume(1102), potions + 2) << "taking puts the loot in the bag";
  EXPECT_FALSE(pile->SceneObject().ActiveSelf()) << "and the pile goes";

  // Going 40 units away and back makes the player approach the chest anew. Without that, a missing
  // prompt might only mean that nothing had triggered it again.
  WalkTo(kChest + engine::Vec3(0, 0, 40));
  WalkTo(kChest);
  EXPECT_EQ(hud->GetPopPreview("bc1"), nullptr) << "an opened chest offers nothing more";
  // Far enough for the chest to go back to its pool, and back: it comes up open.
  WalkTo(kChest + engine::Vec3(19000, 0, 0));
  EXPECT_FALSE(chest->SceneObject().ActiveSelf());
  WalkTo(kChest);
  EXPECT_TRUE(chest->SceneObject().ActiveSelf());
  EXPECT_TRUE(chest->Used);
  EXPECT_EQ(hud->GetPopPreview("bc1"), nullptr);
}

/// A hero fallen by a loot prompt: the death screen puts the HUD and its prompt away, and the use key opens no loot
/// window under the death screen, where its buttons could not be reached.
TEST_F(JourneyWorld, TheUseKeyOfAFallenHeroOpensNoLootUnderTheDeathScreen) {
  EnterWorld();
  auto* hud = Hud();
  ASSERT_TRUE(hud);
  WalkTo(kChest);
  ASSERT_TRUE(hud->GetPopPreview("bc1"));
  hud->UseFOD();
  Wait(1);
  auto* pile = LootPile("bc1loot");
  ASSERT_TRUE(pile);
  WalkTo(pile->SceneObject().Position());
  ASSERT_TRUE(hud->GetPopPreview("bc1loot")) << "the dropped loot offers itself";
  MainCharacterEntity::Current->EntityDeath("-");
  ASSERT_TRUE(WaitUntil([] { return Shown<DeathWindow>() != nullptr; }, 10)) << "the hero falls";
  Wait(0.5f);
  // What the use key reaches; through the keyboard it would also write the key's line to the error log.
  hud->UseFOD();
  // The check that follows is for something that must not happen, so it needs this time to pass
  // first; asked at once, it would succeed before a window had a chance to open.
  Wait(0.5f);
  EXPECT_FALSE(Shown<PopUpLootPreview>()) << "the use key of a fallen hero opened the loot";
  EXPECT_TRUE(Shown<DeathWindow>());
}

// The fight has two stages and the test keeps them apart. The first knight falls to a script after
// any wound, pays experience and leaves the fight running; the second arrives through the
// darkening fog, and its death alone ends the fight, records the victory and clears the fog.
TEST_F(JourneyWorld, TheKnightsFogOpensAFightThatOnlyTheSecondKnightEnds) {
  EnterWorld();
  auto* hud = Hud();
  ASSERT_TRUE(hud);
  WalkTo(kKnightFog);
  ASSERT_TRUE(hud->GetPopPreview("KnightFog")) << "the fog offers its way through";
  Screenshot("world_fog_prompt");
  hud->UseFOD();
  auto* fog = GameJudge::LastBFFog.Get();
  ASSERT_TRUE(fog) << "the fight of this fog is the one in progress";
  ASSERT_TRUE(WaitUntil([fog] { return fog->prepared; }, 5)) << "on black the player is placed in the arena";
  // The fight registers its bosses under their NPC key with "boss" appended, so both knights can
  // be looked up from here on, the second one even before it has been counted in.
  auto* knight = dynamic_cast<AIEntity*>(EntityManager::Current()->GetCharacterEntity("Knightboss"));
  ASSERT_TRUE(knight) << "the fog's boss stands in the arena";
  EXPECT_TRUE(EntityManager::Current()->GetCharacterEntity("DarkKnightboss")) << "the second knight waits unseen";
  EXPECT_TRUE(Main()->InBossFight);
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() != nullptr; }, 8)) << "the fight begins with a line";
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), Text("talk1"));
  EXPECT_TRUE(Shown<GamePlayWindow>());
  EXPECT_TRUE(fog->blockExit[1]->ActiveSelf()) << "the way back is barred";
  Wait(0.2f);
  {
    // The camera stays on the arena's side of the fog walls that bar the way out, clear of their sheets: the
    // player sees the fight, not the fight through a wall of fog.
    const engine::Vec3 eye = CameraProccesor::Camera()->GetObject().Position();
    const engine::Vec3 pivot = Main()->SkinComponent->GetTransformWrapper()->Position() + engine::Vec3(0, 1.65f, 0);
    for (auto& barrier : fog->blockExit) {
      if (!barrier || !barrier->ActiveInHierarchy()) continue;
      const engine::Vec3 at = barrier->Position(), facing = barrier->Forward();
      // Both values are signed distances along the wall's facing, so they share a sign exactly
      // when hero and camera stand on the same side. Hero at 3 and camera at 1 multiply to 3 and
      // pass; with the camera at -1 the product is -3 and the check fails.
      const float hero = glm::dot(pivot - at, facing), lens = glm::dot(eye - at, facing);
      // The cross product of the facing and the up axis runs along the wall's width. A camera more
      // than 2.5 units from the middle that way is past the edge of the sheet, so being behind its
      // plane would hide nothing and the barrier is skipped.
      if (std::fabs(glm::dot(eye - at, glm::normalize(glm::cross(facing, engine::Vec3(0, 1, 0))))) > 2.5f) continue;
      EXPECT_GT(hero * lens, 0.0f) << barrier->Path() << ": the camera looks at the hero through the fog";
      EXPECT_GT(std::fabs(lens), 0.6f) << barrier->Path() << ": the camera stands in the fog";
    }
  }
  Screenshot("world_fog_fight");

  // The darkening fog, out of which the second knight comes once its spot is seen.
  auto* entry = dynamic_cast<BlackKnightEntry*>(fog->getBaseBFEntry());
  ASSERT_TRUE(entry);
  auto* registry = EntityManager::Current();
  const std::string& me = PlayerEntity::MainCharacterGUID();
  // A hit on the first knight brings its scripted end: its line, 1.4 s later its spell, 0.8 s later the lightning
  // that fells it with no killer, which still pays its experience.
  std::uint32_t exp = PlayerEntity::CurrentCharacter->CurrentExp;
  // Held as a Ref because the scripted end may remove the knight while the test is still waiting.
  // The Ref then turns false, which the later conditions count as fallen, where a raw pointer
  // would dangle.
  engine::Ref<AIEntity> first(knight);
  // A blow of 10 is meant to wound and not to kill: the script that starts from the wound is what
  // has to bring the death.
  registry->SetDamage(first->InfoComponent->GUID, me, 10, 0, first->MovementComponent->CurrentPosition(), false);
  ASSERT_TRUE(WaitUntil(
      [] {
        auto* line = Shown<DialoguePopUp>();
        return line && line->textField->Text() == Text("talk2");
      },
      3))
      << "the hurt knight speaks its last line";
  // One second after the line is still inside the 1.4 s pause, so the cast must not have begun.
  // The two seconds allowed afterwards then reach past it, and together the two checks bracket the
  // delay from both sides.
  Wait(1);
  EXPECT_NE(first->executionEventPQ, ControllableCharacter::kCast) << "the spell waits 1.4 s after the line";
  ASSERT_TRUE(WaitUntil([first] { return first && first->executionEventPQ == ControllableCharacter::kCast; }, 2))
      << "then the knight casts its spell";
  ASSERT_TRUE(WaitUntil([first] { return !first || first->dead; }, 3)) << "the lightning fells it";
  EXPECT_GT(PlayerEntity::CurrentCharacter->CurrentExp, exp) << "a death with no killer still pays";
  EXPECT_TRUE(Main()->InBossFight) << "but the first knight's death does not end the fight";
  // The second knight has been in the registry since the start, so its presence there proves
  // nothing. The counter is what tells that it has joined the fight, and BOSSENTITY is read only
  // after that.
  ASSERT_TRUE(WaitUntil([entry] { return entry->counterBK == 1; }, 20))
      << "the second knight comes once its spot is seen";
  EXPECT_TRUE(engine::RenderSettings::FogDensity() > 0.01f) << "the scene fog has thickened";
  Wait(0.2f);
  Screenshot("world_fog_second_knight");
  auto* second = entry->BOSSENTITY.Get();
  ASSERT_TRUE(second);
  registry->SetDamage(second->InfoComponent->GUID, me, 1000000, 0, second->MovementComponent->CurrentPosition(), false);
  ASSERT_TRUE(WaitUntil([] { return !Main()->InBossFight; }, 5)) << "the second knight's fall ends the fight";
  EXPECT_FALSE(Main()->InBossFight);
  // Counting the entries instead of searching for one also catches a victory recorded twice.
  EXPECT_EQ(std::count(Op::weKnowBossProgress.begin(), Op::weKnowBossProgress.end(), 1), 1)
      << "the boss is recorded as beaten";
  EXPECT_FALSE(fog->GetObject().ActiveSelf()) << "the fog is gone";
  EXPECT_EQ(std::count(Op::GetActiveQuests().begin(), Op::GetActiveQuests().end(), 0), 1)
      << "the trial's end starts the first quest";
  EXPECT_FALSE(fog->blockExit[0]->ActiveSelf());
  EXPECT_FALSE(fog->blockExit[1]->ActiveSelf());
  // Runs the world's fog set-up a second time, as a new stay would, to show that the cleared state
  // comes from the saved progress and not merely from objects this fight switched off.
  GlobalFogMasterInstance::PrepareFogs();
  EXPECT_FALSE(fog->parent->ActiveSelf()) << "a world set up again keeps the beaten fog cleared";
  Wait(3);
  EXPECT_FALSE(entry->fog.changed) << "the scene fog has thinned back to its own";
  Screenshot("world_fog_won");
}

// The gate has two bodies, one for the closed gate and one for the open one, and the opening swaps
// which is active. The test skips the cinematic and checks that control, the HUD and the raised
// progress arrive all the same.
TEST_F(JourneyWorld, AGateOpensBehindASkippedCinematicAndStaysOpen) {
  EnterWorld();
  auto* hud = Hud();
  ASSERT_TRUE(hud);
  auto* gate = engine::Scenes::FindFirst<InteractiveOpenGate>(false);
  ASSERT_TRUE(gate);
  EXPECT_TRUE(gate->gatePAn->ActiveSelf()) << "a fresh character finds the gate closed";
  WalkTo(kGate);
  ASSERT_TRUE(hud->GetPopPreview("BarrowGate"));
  hud->UseFOD();
  EXPECT_TRUE(Main()->cantControll) << "the cinematic holds the character";
  auto* fade = UISingleton::Current()->GetWindow<LoadingFade>();
  ASSERT_TRUE(fade);
  // The button has to exist and be visible through all its parents, because the fade window is
  // there before the cinematic offers the skip.
  ASSERT_TRUE(WaitUntil([fade] { return fade->SkipButton && fade->SkipButton->GetObject().ActiveInHierarchy(); }, 5))
      << "the cinematic can be skipped";
  Wait(LoadingFade::kFadeSeconds + 0.1f);  // the curtain, black when the skip appears, lifts off the cinematic
  EXPECT_TRUE(fade->SkipButton->GetObject().ActiveInHierarchy()) << "the cinematic can still be skipped";
  Screenshot("world_gate_cinematic");
  fade->Skip();
  // The outcome follows the skip with a delay, so the progress is waited for first. Control given
  // back and the swapped gate are read after it, as they belong to the same ending.
  ASSERT_TRUE(WaitUntil([] { return Op::Progress == 2; }, 6)) << "the opened gate raises the world's progress";
  EXPECT_FALSE(Main()->cantControll);
  EXPECT_TRUE(gate->gateStat->ActiveSelf());
  EXPECT_FALSE(gate->gatePAn->ActiveSelf());
  EXPECT_TRUE(Shown<GamePlayWindow>());
  EXPECT_EQ(hud->GetPopPreview("BarrowGate"), nullptr);
  Screenshot("world_gate_open");
  // Setting the world up again must read the raised progress and choose the open gate; without
  // that the gate would stand closed on the next visit.
  GlobalFogMasterInstance::PrepareFogs();
  EXPECT_TRUE(gate->gateStat->ActiveSelf()) << "the world set up again keeps it open";
}

// Follows the siege's two counters to the end. The raiders' count sets how much health the boss
// has lost when it rises, while the captains' count decides whether the horn answers at all.
TEST_F(JourneyWorld, TheSiegeBossRisesFromTheForcesLeftAndItsFallPaysAndSendsThePlayerHome) {
  EnterWorld();
  // The siege registration's travel: the band, then the siege world.
  GameJudge::TempInt = 0;
  GameJudge::CurrentTeleport(kSiegeEntrance, false);
  // The summoner is waited for along with the world, since the next lines read its counters
  // directly. It registers itself with the entity manager, which may happen later than the
  // character's own arrival.
  ASSERT_TRUE(WaitUntil(
      [] {
        return GameJudge::currentWorld == kSiegeWorld && InState(GameStates::GamePlayState) && Main() != nullptr &&
               EntityManager::Current()->SummonerSiege.Get() != nullptr;
      },
      30));
  Wait(0.5f);
  EXPECT_LT(glm::distance(Main()->MovementComponent->CurrentPosition(), kSiegeStart), 1.5f)
      << "the registration's travel leads to the siege's own entrance";
  auto* summoner = EntityManager::Current()->SummonerSiege.Get();
  EXPECT_EQ(summoner->currentCount, 4) << "the siege counts the raiders of its camps";
  auto* hud = Hud();
  WalkTo(kHorn);
  ASSERT_TRUE(hud->GetPopPreview("SiegeHorn"));
  hud->UseFOD();
  auto* warning = Shown<MiniWarningPopUp>();
  ASSERT_TRUE(warning) << "the horn answers nobody while captains live";
  EXPECT_EQ(warning->messageField->Text(), Text("nokilledcaptain"));
  EXPECT_EQ(EntityManager::Current()->GetCharacterEntity("SiegeLord0boss"), nullptr);

  // The siege's forces fall to the player: two attackers before the gate, the gate, one more and the captains.
  auto* registry = EntityManager::Current();
  const std::string& me = PlayerEntity::MainCharacterGUID();
  // Brings in one enemy of the given kind 30 units beyond the horn and fells it with a single huge
  // blow dealt in the player's name. The siege counts these newcomers as its own, so the test need
  // not hunt the camps. The lambda returns nothing because ASSERT_TRUE leaves its function with an
  // empty return.
  auto fell = [registry, &me](const std::string& key) {
    auto* mob =
        registry->CreateNPC<AIEntity>(key, 1, true, true, kHorn + engine::Vec3(0, 0, 30), engine::Vec3(0), true, false);
    ASSERT_TRUE(mob);
    registry->SetDamage(mob->InfoComponent->GUID, me, 1000000, 0, mob->MovementComponent->CurrentPosition(), false);
    EXPECT_TRUE(mob->dead);
  };
  for (int i = 0; i < 2; ++i) fell("Bandit");
  // Two bandits take the count from 4 to 2. The forces' bar stays hidden all the same, since it
  // waits for the gate and not for a number of kills.
  EXPECT_EQ(summoner->currentCount, 2);
  EXPECT_FALSE(summoner->show) << "before the gates fall no bar is shown";
  auto* gate = dynamic_cast<ConstructionEntity*>(registry->GetCharacterEntity("GateSpawner"));
  ASSERT_TRUE(gate) << "the siege gate stands";
  // The gate is registered while it is still disabled and rising, so the blow has to wait until it
  // can be struck.
  ASSERT_TRUE(WaitUntil([gate] { return !gate->disabled; }, 10)) << "and takes blows once it has risen";
  registry->SetDamage("GateSpawner", me, 100000000, 0, gate->MovementComponent->CurrentPosition(), false);
  EXPECT_TRUE(summoner->draw) << "the gate has fallen";
  fell("Bandit");
  for (int i = 0; i < 2; ++i) fell("SiegeCaptain");
  EXPECT_TRUE(summoner->show);
  // The third bandit brings the count from 2 to 1, and the two captains leave it there: they are
  // kept in captainCount, which has now reached 0 and lets the horn answer.
  EXPECT_EQ(summoner->currentCount, 1);
  EXPECT_EQ(summoner->captainCount, 0);
  EXPECT_TRUE(hud->BossLbl->GetObject().ActiveSelf()) << "the forces are shown as a boss bar";
  Wait(0.2f);
  Screenshot("world_siege_forces");

  // The horn was used once already and refused. Stepping 20 units back and returning makes it meet
  // the player afresh, now with its conditions fulfilled.
  WalkTo(kHorn + engine::Vec3(0, 0, -20));
  WalkTo(kHorn);
  hud->UseFOD();
  auto* boss = dynamic_cast<AIEntity*>(EntityManager::Current()->GetCharacterEntity("SiegeLord0boss"));
  ASSERT_TRUE(boss) << "the band's siege lord answers the horn";
  // One raider of four is left, so a share of 56.25 % is taken and 43.75 % remains. The health
  // check below expects 0.44 with a tolerance of 0.005, and 0.4375 lies within it.
  EXPECT_FLOAT_EQ(summoner->percenter, 56.25f) << "1 of 4 left: the boss loses 56.25 % of its health";
  // Its health has a size once the mob's own set-up gives it its template's stats.
  if (boss->StatComponent->Health().Max > 0) {
    EXPECT_NEAR(boss->StatComponent->Health().Percent(), 0.44f, 0.005f);
  }
  EXPECT_FALSE(summoner->obstacle->ActiveSelf()) << "the barricade is gone";
  Wait(0.2f);
  Screenshot("world_siege_boss");
  int coins = Op::CheckConsume(61023);
  registry->SetDamage("SiegeLord0boss", me, 100000000, 0, boss->MovementComponent->CurrentPosition(), false);
  EXPECT_EQ(Op::CheckConsume(61023), coins + 5) << "the band's reward in siege coins";
  ASSERT_TRUE(Shown<EventPopUp>()) << "the siege's end is announced";
  // Nine seconds fall just short of the ten the player is given, so the siege world must still be
  // the current one. The wait after that covers the end of the countdown and the loading of the
  // home world.
  Wait(9);
  EXPECT_EQ(GameJudge::currentWorld, kSiegeWorld);
  ASSERT_TRUE(WaitUntil([] { return GameJudge::currentWorld == 1 && InState(GameStates::GamePlayState); }, 20))
      << "ten seconds later the player is home";
}

// Visits three services in one stay, each with its own closing rule: the trainer owes no goodbye
// after his quests, the smith still owes one after an enchanting, and the shrine closes its window
// and puts its lamp out when the player leaves.
TEST_F(JourneyWorld, TheTrainerTheSmithAndTheShrineEachOpenTheirServices) {
  EnterWorld();
  auto* hud = Hud();
  ASSERT_TRUE(hud);
  auto* windows = UISingleton::Current();

  WalkTo(kTrainer);
  ASSERT_TRUE(hud->GetPopPreview("Trainer"));
  hud->UseFOD();
  auto* menu = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->currentButtons.size(), 4u) << "learning, attunement, the reset and the quests";
  EXPECT_EQ(menu->currentButtons[0]->uILabel->Text(), Text("Learn ???? Spells"));
  // Options are picked by their position in the menu: 0 learning, 1 attunement, 2 the reset, 3 the
  // quests. A change in that order would make this line open something other than the price
  // question.
  menu->InvokeCashed(2);
  auto* accept = Shown<AcceptWindow>();
  ASSERT_TRUE(accept) << "the reset asks first, with its price";
  // The price is searched for inside the text because the question around it is localized. It is
  // worked out by the same call the game offers for it, so a change of the cost does not break the
  // test.
  EXPECT_NE(accept->textLabel->Text().find(std::to_string(Op::GetSumPayResetStats())), std::string::npos);
  Wait(0.5f);
  Screenshot("world_trainer_reset");
  windows->HideWindow<AcceptWindow>();
  ASSERT_TRUE(Shown<ShowBySelectedWindow>()) << "the menu stays behind the question";
  Shown<ShowBySelectedWindow>()->InvokeCashed(3);
  ASSERT_TRUE(Shown<DialoguePopUp>()) << "the trainer's quests open with its first words";
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), Text("qb_trainer_vale"));
  Shown<DialoguePopUp>()->Close();
  WalkTo(kTrainer + engine::Vec3(0, 0, 12));
  EXPECT_FALSE(Shown<DialoguePopUp>()) << "after the quest option no goodbye is owed";

  WalkTo(kSmith);
  ASSERT_TRUE(hud->GetPopPreview("Smith"));
  hud->UseFOD();
  menu = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->currentButtons.size(), 5u);
  EXPECT_TRUE(hud->GetPopPreview("Smith")) << "the smith's prompt stays while his menu is open";
  menu->InvokeCashed(0);
  EXPECT_FALSE(Shown<ShowBySelectedWindow>());
  auto* dialogue = Shown<DialoguePopUp>();
  ASSERT_TRUE(dialogue);
  EXPECT_EQ(dialogue->textField->Text(), Text("optalkwbs0"));
  EXPECT_FALSE(Shown<EnchantItemWindow>()) << "the enchanting waits for the introduction to end";
  // The enchanting window hangs on the end of the introduction, so ending the single line is what
  // opens it. The check just before shows that it was not already open behind the dialogue.
  dialogue->PressNext();
  ASSERT_TRUE(WaitUntil([] { return Shown<EnchantItemWindow>() != nullptr; }, 2));
  Wait(0.5f);
  Screenshot("world_smith_enchant");
  windows->HideWindow<EnchantItemWindow>();
  WalkTo(kSmith + engine::Vec3(0, 0, 12));
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() != nullptr; }, 2)) << "an enchanting still owes the goodbye";
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), Text("optalkbs"));
  Shown<DialoguePopUp>()->Close();

  auto* keeper = engine::Scenes::FindFirst<InteractiveGateKeeper>(false);
  ASSERT_TRUE(keeper);
  EXPECT_FALSE(keeper->pointLight->Enabled()) << "the lamp is out while nobody is near";
  WalkTo(kShrine);
  ASSERT_TRUE(hud->GetPopPreview(keeper->Guid));
  EXPECT_TRUE(keeper->pointLight->Enabled()) << "the keeper's lamp burns for whoever comes near";
  hud->UseFOD();
  auto* shrine = Shown<ArenaRegistrationWindow>();
  ASSERT_TRUE(shrine);
  // The window is opened with the keeper's own key and guid, which tell it which shrine it was
  // opened from. A shrine passing on stale values would show the menu of another place.
  EXPECT_EQ(shrine->currentKEY, keeper->key);
  EXPECT_EQ(shrine->guidTP, keeper->Guid);
  Wait(0.5f);
  Screenshot("world_shrine_menu");
  WalkTo(kShrine + engine::Vec3(0, 0, 12));
  EXPECT_FALSE(Shown<ArenaRegistrationWindow>()) << "walking away closes the shrine menu";
  EXPECT_FALSE(keeper->pointLight->Enabled());
}

// This encounter differs from the knights' in its order. The wyvern lies there from the start,
// wakes when the spirits have been heard out, and her death is recorded after the player has been
// moved rather than when she falls.
TEST_F(JourneyWorld, TheWyvernWakesWhenTheSpiritsAreHeardAndHerFallIsRecordedAfterTheMove) {
  EnterWorld();
  GameJudge::CurrentTeleport(kAshenPoint, false);
  // The stay starts again in the new world; its own fog registry tells that it is there.
  ASSERT_TRUE(WaitUntil(
      [] {
        // The old world is in the game state too until the restart takes hold, so the state and
        // the character would satisfy the wait too early. The name of the fog registry belongs to
        // the new world and settles it.
        auto* registry = GlobalFogMasterInstance::Current.Get();
        return InState(GameStates::GamePlayState) && Main() != nullptr && registry &&
               registry->GetObject().Name() == "AshenFogs";
      },
      30));
  Wait(0.5f);
  auto* hud = Hud();
  // The player walks up to the fog from the road, seeing it in the road's strong sun.
  WalkTo(kWyvernFog + engine::Vec3(0, 0, -9));
  // The last 9 units are walked by the keys, so the prompt has to come up from a real approach.
  // The walk ends as soon as the prompt is there, which may be before the fog's exact spot.
  ASSERT_TRUE(WalkUpTo(
      kWyvernFog, [hud] { return hud->GetPopPreview("WyvernFog") != nullptr; }, 30));
  Wait(0.5f);
  Screenshot("world_wyvern_fog");
  hud->UseFOD();
  auto* fog = GameJudge::LastBFFog.Get();
  ASSERT_TRUE(fog);
  auto* entry = dynamic_cast<WvrnEntry*>(fog->getBaseBFEntry());
  ASSERT_TRUE(entry);
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() != nullptr; }, 8))
      << "the spirits speak as the fight begins";
  auto* registry = EntityManager::Current();
  EXPECT_TRUE(registry->GetCharacterEntity("SpiritDS"));
  EXPECT_TRUE(registry->GetCharacterEntity("SpiritLR"));
  // Unlike the knights she is registered under her plain key, without the "boss" ending, so both
  // this lookup and the later damage must use "Wyvern".
  auto* wyvern = dynamic_cast<AIEntity*>(registry->GetCharacterEntity("Wyvern"));
  ASSERT_TRUE(wyvern) << "she lies in her lair, under her own key";
  EXPECT_EQ(entry->wvrn.Get(), wyvern);
  EXPECT_NEAR(Main()->MovementComponent->CurrentPosition().z, fog->Ppos.z, 0.5f) << "the player stands in the lair";
  Wait(2);
  EXPECT_TRUE(entry->fog.changed);
  EXPECT_TRUE(entry->Noiser->ActiveSelf());
  Screenshot("world_wyvern_spirits");

  auto* dialogue = Shown<DialoguePopUp>();
  // The spirits have two lines to say: the first press turns to the second line and the second
  // press ends the talk, upon which they fade.
  dialogue->PressNext();
  dialogue->PressNext();
  ASSERT_TRUE(WaitUntil([registry] { return registry->GetCharacterEntity("SpiritDS") == nullptr; }, 3))
      << "heard out, the spirits fade away";
  EXPECT_EQ(registry->GetCharacterEntity("SpiritLR"), nullptr);
  ASSERT_TRUE(WaitUntil(
      [] {
        auto* line = Shown<DialoguePopUp>();
        return line && line->textField->Text() == Text("wyv_woke");
      },
      10))
      << "and the wyvern's line follows her waking";
  Wait(0.2f);
  Screenshot("world_wyvern_awake");

  registry->SetDamage("Wyvern", PlayerEntity::MainCharacterGUID(), 100000000, 0,
                      wyvern->MovementComponent->CurrentPosition(), false);
  EXPECT_TRUE(wyvern->dead) << "she falls";
  // Read straight after the fatal blow. A count of 0 here and of 1 in the wait below shows that
  // the record is made by the move and made once.
  EXPECT_EQ(std::count(Op::weKnowBossProgress.begin(), Op::weKnowBossProgress.end(), fog->GlobalIndex), 0)
      << "the victory waits for the move";
  ASSERT_TRUE(WaitUntil(
      [fog] { return std::count(Op::weKnowBossProgress.begin(), Op::weKnowBossProgress.end(), fog->GlobalIndex) == 1; },
      8));
  EXPECT_NEAR(Main()->MovementComponent->CurrentPosition().z, entry->finalPosPl.z, 0.5f);
  EXPECT_EQ(registry->GetCharacterEntity("Wyvern"), nullptr) << "the encounter takes her away";
  EXPECT_FALSE(fog->GetObject().ActiveSelf());
  Wait(5);
  EXPECT_FALSE(entry->fog.changed) << "the scene fog thins back to its own";
  // Checked five seconds later, because a floor taken away with the encounter would let the player
  // fall, and the height would show it only after some time.
  EXPECT_NEAR(Main()->MovementComponent->CurrentPosition().y, entry->finalPosPl.y, 0.6f)
      << "the lair's floor still bears the player";
  Screenshot("world_wyvern_won");
}

TEST_F(JourneyWorld, TheScoutsOfferDeclinedLeavesThePlayerAtTheHudAndItsOptionSpent) {
  EnterWorld();
  GameJudge::CurrentTeleport(kKeepPoint, false);
  ASSERT_TRUE(WaitUntil(
      [] {
        auto* scout = engine::Scenes::FindFirst<InteractiveInvader>(false);
        return InState(GameStates::GamePlayState) && Main() != nullptr && scout != nullptr;
      },
      30));
  // The scout's offer is a quest option, so the quest system must be running before the menu is
  // opened. It can start later than the character appears.
  ASSERT_TRUE(WaitUntil([] { return QuestSystem::Current()->working; }, 10));
  auto* hud = Hud();
  WalkTo(kScout);
  ASSERT_TRUE(hud->GetPopPreview("Scout"));
  hud->UseFOD();
  auto* menu = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->currentButtons.size(), 1u);
  EXPECT_EQ(menu->currentButtons[0]->uILabel->Text(), Text("qv_wyvern"));
  menu->InvokeCashed(0);
  auto* dialogue = Shown<DialoguePopUp>();
  ASSERT_TRUE(dialogue);
  EXPECT_EQ(dialogue->textField->Text(), Text("optalkscout0"));
  dialogue->PressNext();
  dialogue->PressNext();
  ASSERT_TRUE(WaitUntil([] { return Shown<AcceptWindow>() != nullptr; }, 2)) << "the offer ends with a question";
  Wait(0.5f);
  Screenshot("world_scout_offer");
  Shown<AcceptWindow>()->Cancel();
  EXPECT_TRUE(Shown<GamePlayWindow>()) << "declining leaves the player at the HUD";
  auto& active = Op::GetActiveQuests();
  // The offer's quest must not have been started by the question alone, or the player would have
  // it in spite of declining.
  EXPECT_EQ(std::count(active.begin(), active.end(), 13), 0);
  WalkTo(kScout + engine::Vec3(0, 0, 15));
  WalkTo(kScout);
  hud->UseFOD();
  ASSERT_TRUE(Shown<ShowBySelectedWindow>());
  // The menu still lists its option on the second visit, but choosing it has no effect. That is
  // why the menu is asserted and the missing dialogue is what shows the option as spent.
  Shown<ShowBySelectedWindow>()->InvokeCashed(0);
  EXPECT_FALSE(Shown<DialoguePopUp>()) << "the declined option stays spent for the stay";
}

TEST_F(JourneyWorld, TheQuarrysPropsComeAndGoWithTheCamera) {
  EnterWorld();
  GameJudge::CurrentTeleport(kQuarryPoint, false);
  ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState) && Main() && GameJudge::mpg.Get(); }, 30));
  auto* placer = GameJudge::mpg.Get();
  // Adds up the props of the zones active at this moment. Each zone has its own queue in the
  // placer's map, so the total changes as zones are swapped, and it is 0 until the first zone has
  // been filled.
  auto placed = [placer] {
    std::size_t count = 0;
    for (auto& [zone, queue] : placer->activePair) count += queue.size();
    return count;
  };
  ASSERT_TRUE(WaitUntil([&placed] { return placed() > 0; }, 5)) << "the zone the camera stands in has its props";
  Wait(0.5f);
  Screenshot("world_quarry_props");
  std::size_t before = placed();
  WalkTo(kQuarryFar);
  // The new zones may hold more props or fewer than the old ones, so any difference from the
  // earlier total is accepted as the change.
  ASSERT_TRUE(WaitUntil([&placed, before] { return placed() != before; }, 5)) << "moving on changes the zones out";
}

}  // namespace

namespace {

/// One fighter of each fight model, by its NPC key.
struct Fighter {
  // Passed to CreateMob, and also used for the failure trace and the screenshot's name, so a
  // failing fighter can be told from the others.
  const char* key;
  // Compared with the model the created mob really has, which ties each key of the table to the
  // brain it is meant to exercise.
  AI_Models model;
  /// How far in front of the player it is put.
  float apart;
};

// Runs the same duel for each row of the table: call the fighter up, let it engage, wait for its
// first strike, then cut it down and check defeat, experience and removal. Each round clears up
// after itself, since all of them share one arena and one player.
TEST_F(JourneyWorld, EveryFightModelFightsThePlayerAndIsFoughtToItsDeath) {
  ASSERT_NO_FATAL_FAILURE(EnterTrainingGrounds());
  const engine::Vec3 arena = kArena;
  auto* registry = EntityManager::Current();
  const std::string& me = PlayerEntity::MainCharacterGUID();
  auto& health = Main()->StatComponent->Health();
  const std::vector<Fighter> fighters = {
      {"Sparring", AI_Models::Chiller, 3},
      {"QuarryWarden", AI_Models::FirstBoss, 4},
      {"DarkKnight", AI_Models::BlackKnight, 4},
      {"BarrowKing", AI_Models::Faith, 4},
      {"Archer", AI_Models::Ranger, 6},
      {"Berserker", AI_Models::Berserk, 4},
      {"Shieldbearer", AI_Models::Defender, 3},
      {"Bandit", AI_Models::Rogue, 3},
      {"Skeleton", AI_Models::Swordsman, 3},
      {"Sorcerer", AI_Models::MageSorc, 6},
      {"SiegeLord0", AI_Models::Elite_Knight, 3},
      {"BlindMonk", AI_Models::Blind, 3},
      {"Brawler", AI_Models::HandyGlover, 3},
      {"HermitBlade", AI_Models::Shepok, 3},
      {"Leor", AI_Models::Ler, 3},
      {"LordCommander", AI_Models::LC, 3},
      {"Knight", AI_Models::BkBeginer, 3},
      {"Necromancer", AI_Models::MageNekr, 6},
      {"Wyvern", AI_Models::Wyvern, 4},
      {"Wolf", AI_Models::Rat, 2.5f},
      {"Warlock", AI_Models::MageWarlock, 6},
  };
  for (const auto& f : fighters) {
    SCOPED_TRACE(f.key);
    // A fresh hero could not stand up to the bosses of the later worlds: this one is given the health to.
    health.ChangeMaxValue(100000);
    // Set after the new maximum, so the hero is truly full. The strike check below reads any
    // health under the maximum as a wound, and a hero left short would count as struck before the
    // fight began.
    health.SetCurrent(health.Max);
    Main()->MovementComponent->ForceSetPosition(arena);
    Main()->MovementComponent->ForceSetEulerAngles(engine::Vec3(0));
    Wait(0.3f);
    // Called up as a boss fight calls its boss, facing the player, who then draws its hate.
    engine::Ref<AIEntity> mob(registry->CreateMob(f.key, arena + engine::Vec3(0, 0, f.apart), engine::Vec3(0, 180, 0)));
    ASSERT_TRUE(mob);
    EXPECT_EQ(mob->fightModels, f.model);
    // Shared with the handler, so the flag stays valid if the event is raised after this round's
    // variables are gone. It is hooked up before the mob is brought to life, so no defeat can be
    // missed.
    auto defeated = std::make_shared<bool>(false);
    mob->Defeated += [defeated] { *defeated = true; };
    mob->ExecuteRessurection(true);
    // The smallest amount is enough: it puts the player on the mob's hate list and so gives the
    // brain a target.
    mob->AddHateVal(me, 1);
    if (auto* lesson = Shown<FightTutorialPopUp>()) {
      // The fight lesson's partner fights once its lesson is over.
      lesson->Completed.Raise();
      lesson->Close();
    }
    // State 0 counts as fighting for every model, and states 1 and 2 count as well for Ranger and
    // FirstBoss. A negative state, or a brain that cannot run yet, means the mob has not engaged,
    // and a vanished mob is reported as not fighting.
    auto fighting = [mob, model = f.model] {
      if (!mob || !mob->BrainExecutable()) return false;
      int state = mob->GetCurrentState();
      return state == 0 || (state > 0 && (model == AI_Models::Ranger || model == AI_Models::FirstBoss) && state <= 2);
    };
    EXPECT_TRUE(WaitUntil(fighting, 5)) << "it takes up the fight";
    // The player keeps close, facing it, as one does in a fight; who fights from afar is left its distance.
    auto closeIn = [&] {
      // The rows put 6 units away are the archer and the casters, so this limit of 5 leaves them
      // their distance. The rest start at 4 or nearer and are followed.
      if (!mob || f.apart > 5) return;
      engine::Vec3 at = mob->MovementComponent->CurrentPosition();
      engine::Vec3 from = Main()->MovementComponent->CurrentPosition();
      engine::Vec3 away = from - at;
      away.y = 0;
      // Anything closer than 2 units is left as it is. This also keeps a zero vector away from
      // normalize, which would give no usable direction if both stood on the same spot.
      if (glm::length(away) < 2) return;
      // The player is put on the line between the two, 1.8 units from the mob and so just inside
      // the limit of 2. From 5 units away the player is moved 3.2 units nearer, keeping the height
      // it already had.
      engine::Vec3 spot = at + glm::normalize(away) * 1.8f;
      Main()->MovementComponent->ForceSetPosition(engine::Vec3(spot.x, from.y, spot.z));
      // The direction is negated to look from the player to the mob. With the mob straight ahead
      // along z this gives atan2(0, positive) and a yaw of 0, the same facing the round began
      // with.
      float yaw = glm::degrees(std::atan2(-away.x, -away.z));
      Main()->MovementComponent->ForceSetEulerAngles(engine::Vec3(0, yaw, 0));
    };
    // It strikes at the player: an attack, a spell or a special of its own, or a wound it dealt.
    bool struck = false;
    auto striking = [&health, mob] {
      return health.Current < health.Max || (mob && (mob->executionEventPQ == ControllableCharacter::kAttack ||
                                                     mob->executionEventPQ == ControllableCharacter::kCast ||
                                                     mob->executionEventPQ == ControllableCharacter::kSpecial));
    };
    // Up to 30 tries of one second each, with the distance closed before every try because the mob
    // moves about. The loop ends with the first strike seen.
    for (int second = 0; second < 30 && !struck; ++second) {
      closeIn();
      struck = WaitUntil(striking, 1);
    }
    EXPECT_TRUE(struck) << "and strikes at the player; state " << mob->GetCurrentState() << ", hits " << mob->hitCounter
                        << ", apart "
                        << glm::distance(mob->MovementComponent->CurrentPosition(),
                                         Main()->MovementComponent->CurrentPosition());
    if (f.model == AI_Models::LC) {
      // The commander brings its two companions by itself. They are registered with the "boss"
      // ending and must be cleared away after the round.
      EXPECT_TRUE(registry->GetCharacterEntity("_ComXXboss")) << "with its two companions";
      EXPECT_TRUE(registry->GetCharacterEntity("_ComXboss"));
    }
    Screenshot(std::string("world_fights_") + f.key);
    // The player's blade lands until it falls; the tutorial knight's first wound brings its own end.
    auto progress = [] { return std::make_pair(Op::MainLvL(), PlayerEntity::CurrentCharacter->CurrentExp); };
    // Measured before each blow: a caster's Wither takes experience during the fight.
    auto before = progress();
    // A quarter of the maximum plus one fells the mob in four full blows: a maximum of 400 gives
    // blows of 101, and four of them make 404. Sixteen tries leave room for blows that do less
    // than their full value.
    int blow = std::max(1, mob->StatComponent->Health().Max / 4 + 1);
    for (int i = 0; i < 16 && mob && !mob->dead; ++i) {
      health.SetCurrent(health.Max);
      // Level and experience are kept as a pair, which compares the level first. A rise from level
      // 2 with 900 to level 3 with 10 therefore still counts as a gain, though the second number
      // went down.
      before = progress();
      int dealt = f.model == AI_Models::BkBeginer ? 1 : blow;
      registry->SetDamage(mob->InfoComponent->GUID, me, dealt, 0, mob->MovementComponent->CurrentPosition(), false);
      // The tutorial knight dies by its script, about 1.4 s and then 0.8 s after the first wound,
      // so it is given 4 s before another blow. For the others 0.8 s is the pause between blows.
      WaitUntil([mob] { return !mob || mob->dead; }, f.model == AI_Models::BkBeginer ? 4.0f : 0.8f);
    }
    // Both halves matter: the mob must be dead while its body is still there, since the checks
    // below still read from it. Its removal is waited for separately.
    ASSERT_TRUE(mob && mob->dead) << "it falls";
    EXPECT_TRUE(*defeated) << "and its defeat is told";
    EXPECT_GT(progress(), before) << "and pays its experience";
    EXPECT_FALSE(mob->BrainExecutable());
    EXPECT_TRUE(WaitUntil([mob] { return !mob; }, 6)) << "its body goes";
    // Companions outlive their commander here, so they are removed by key. Left standing, they
    // would join the next fighter's round against the player.
    for (const char* companion : {"_ComXXboss", "_ComXboss"})
      if (registry->GetCharacterEntity(companion)) registry->RemoveControlledEntity(companion);
    EXPECT_FALSE(Main()->dead);
  }
}

}  // namespace

namespace {

// Tells bolts from blows by distance. The player stands still 6 units away and does not strike
// back, so a wound taken while the caster is more than 3 units off must have come through the air.
TEST_F(JourneyWorld, EachCastersBoltFliesToThePlayerAndHurts) {
  ASSERT_NO_FATAL_FAILURE(EnterTrainingGrounds());
  const engine::Vec3 arena = kArena;
  auto* registry = EntityManager::Current();
  const std::string& me = PlayerEntity::MainCharacterGUID();
  auto& health = Main()->StatComponent->Health();
  for (const char* key : {"Sorcerer", "Necromancer", "Warlock"}) {
    SCOPED_TRACE(key);
    health.ChangeMaxValue(100000);
    health.SetCurrent(health.Max);
    Main()->MovementComponent->ForceSetPosition(arena);
    Main()->MovementComponent->ForceSetEulerAngles(engine::Vec3(0));
    Wait(0.3f);
    engine::Ref<AIEntity> mob(registry->CreateMob(key, arena + engine::Vec3(0, 0, 6), engine::Vec3(0, 180, 0)));
    ASSERT_TRUE(mob);
    mob->ExecuteRessurection(true);
    mob->AddHateVal(me, 1);
    // The caster keeps its distance; a wound dealt from beyond a blade's reach is a bolt that landed.
    float apart = 0;
    bool hurt = WaitUntil(
        [&] {
          if (!mob) return false;
          // Measured on each poll before the health is read, so when the wait ends the value is
          // the distance at the moment the wound was noticed. A caster that walked up to strike by
          // hand would be caught by the check on it.
          apart =
              glm::distance(mob->MovementComponent->CurrentPosition(), Main()->MovementComponent->CurrentPosition());
          return health.Current < health.Max;
        },
        25);
    EXPECT_TRUE(hurt) << "its bolts land on the player";
    EXPECT_GT(apart, 3) << "from afar";
    // The caster is still alive, so it has to be taken out by its GUID before the next one is
    // called up; otherwise two of them would be shooting and the wound could not be told apart.
    if (mob) registry->RemoveControlledEntity(mob->InfoComponent->GUID);
    Wait(0.5f);
  }
}

}  // namespace

namespace {

// A fighter holds an event lock while it swings and normally relies on the animation to end it.
// The test takes the animation away and expects the lock to be lifted all the same, after which
// the fighter must be able to swing again.
TEST_F(JourneyWorld, ASwingWhoseAnimationIsCutIsGivenUpAndTheFighterStrikesAgain) {
  ASSERT_NO_FATAL_FAILURE(EnterTrainingGrounds());
  const engine::Vec3 arena = kArena;
  auto* registry = EntityManager::Current();
  auto& health = Main()->StatComponent->Health();
  health.ChangeMaxValue(100000);
  health.SetCurrent(health.Max);
  Main()->MovementComponent->ForceSetPosition(arena);
  Wait(0.3f);
  engine::Ref<AIEntity> mob(registry->CreateMob("Knight", arena + engine::Vec3(0, 0, 2), engine::Vec3(0, 180, 0)));
  ASSERT_TRUE(mob && mob->AnimatorComponent && mob->AnimatorComponent->animator);
  mob->ExecuteRessurection(true);
  mob->AddHateVal(PlayerEntity::MainCharacterGUID(), 1);
  // Both parts are needed: the event says that an attack was begun, and the lock says that it has
  // not been finished yet. That is the moment in which the animation can be cut.
  auto swinging = [mob] {
    return mob && mob->executionEventPQ == ControllableCharacter::kAttack && mob->InfoComponent->CurrentlyEventsLocked;
  };
  ASSERT_TRUE(WaitUntil(swinging, 20)) << "it swings at the player";
  // Something else takes the body back to its stance before the swing's state is reached, and keeps it there.
  auto cut = [mob] {
    if (!mob) return;
    auto* animator = mob->AnimatorComponent->animator.Get();
    // The pending attack trigger is cleared before the stance is played, because a trigger still
    // set would send the animator straight back into the swing.
    animator->ResetTrigger(CharacterStaticInfo::HASHCODE_ATTACK);
    animator->Play("Move", 0, 0);
  };
  // Repeated ten times, about 0.2 s in all, since the fighter or its animator may try to enter the
  // swing again on a later frame.
  for (int i = 0; i < 10; ++i) {
    cut();
    Wait(0.02f);
  }
  EXPECT_TRUE(WaitUntil([mob] { return !mob || !mob->InfoComponent->CurrentlyEventsLocked; }, 3))
      << "the swing is given up instead of holding the fighter";
  // A lifted lock alone could also mean a fighter that has stopped fighting. Reaching a ready
  // attack within 15 s shows that the next swing gets as far as its animation.
  EXPECT_TRUE(WaitUntil([mob] { return mob && mob->AnimatorComponent->AttackReady(); }, 15))
      << "and its next swing plays";
  if (mob) registry->RemoveControlledEntity(mob->InfoComponent->GUID);
}

}  // namespace

namespace {

/// A boss of the later worlds: the world and the shrine point a traveller arrives at, the world's fog registry, and
/// the fog before the boss's arena.
struct BossPlace {
  int world;
  // The key handed to CurrentTeleport. Two bosses of one world share it, so the player arrives at
  // the same shrine twice and walks to a different fog each time.
  int point;
  // Name of the object that carries the world's fog registry, used to recognize that the right
  // world has finished setting up.
  const char* registry;
  const char* fog;
  // The NPC key without its ending; the living boss is looked up with "boss" appended.
  const char* boss;
};

// Plays six bosses through in one running game, so progress and loot pile up from round to round.
// For that reason the rewards are measured against values read shortly before each boss falls, and
// the last step returns to the first world to see its fogs stay cleared.
TEST_F(JourneyWorld, EachBossOfTheLaterWorldsWaitsBehindItsFogAndPaysForItsFall) {
  ASSERT_NO_FATAL_FAILURE(EnterWorld());
  Hud()->DoNotShowDtap();
  const std::vector<BossPlace> places = {
      {7, 50, "QuarryFogs", "WardenFog", "QuarryWarden"}, {7, 50, "QuarryFogs", "CommanderFog", "LordCommander"},
      {5, 30, "ChapelFogs", "MonkFog", "BlindMonk"},      {5, 30, "ChapelFogs", "HermitFog", "HermitBlade"},
      {6, 40, "FrostmereFogs", "LeorFog", "Leor"},        {6, 40, "FrostmereFogs", "BrawlerFog", "Brawler"},
  };
  const std::string& me = PlayerEntity::MainCharacterGUID();
  auto* registry = EntityManager::Current();
  for (const auto& place : places) {
    SCOPED_TRACE(place.boss);
    // The traveller arrives at the world's shrine point, as the travel windows send one; the world is set up anew.
    GameJudge::CurrentTeleport(place.point, false);
    // Waits for the old stay to end before waiting for the new one. The table names each world
    // twice in a row, so on the second visit the world number and the registry's name would match
    // the stay being left, and the test would go on in a scene about to be torn down.
    ASSERT_TRUE(WaitUntil([] { return !InState(GameStates::GamePlayState); }, 5));
    ASSERT_TRUE(WaitUntil(
        [&place] {
          auto* fogs = GlobalFogMasterInstance::Current.Get();
          return GameJudge::currentWorld == place.world && InState(GameStates::GamePlayState) && Main() &&
                 !Main()->ChangePositionAndEventsLocked() && fogs && fogs->GetObject().Name() == place.registry;
        },
        30))
        << "the world has its fog registry";
    Wait(0.5f);
    // The world's registry lists its fogs and the wanted one is picked by guid. Empty entries are
    // skipped, and a world without this fog leaves the pointer null for the assertion below.
    InteractiveBossFight* fog = nullptr;
    for (auto& each : GlobalFogMasterInstance::Current->objectGroup)
      if (each && each->Guid == place.fog) fog = each.Get();
    ASSERT_TRUE(fog);
    EXPECT_TRUE(fog->parent->ActiveSelf()) << "a boss not yet beaten stands behind a raised fog";
    auto* hud = Hud();
    ASSERT_TRUE(hud);
    // From the shrine the player walks to the fog.
    const engine::Vec3 fogAt = fog->GetObject().Position();
    ASSERT_TRUE(WalkUpTo(
        fogAt, [hud, &place] { return hud->GetPopPreview(place.fog) != nullptr; }, 40))
        << "the player walks up to the fog";
    Wait(0.5f);
    ASSERT_TRUE(hud->GetPopPreview(place.fog)) << "the fog offers its way through";
    Wait(0.5f);
    Screenshot(std::string("world_boss_fog_") + place.fog);
    hud->UseFOD();
    ASSERT_TRUE(WaitUntil([fog] { return fog->prepared; }, 6)) << "on black the player is placed in the arena";
    engine::Ref<AIEntity> boss(dynamic_cast<AIEntity*>(registry->GetCharacterEntity(std::string(place.boss) + "boss")));
    ASSERT_TRUE(boss) << "the fog calls up its boss";
    ASSERT_TRUE(WaitUntil([fog] { return fog->blockExit[1]->ActiveSelf(); }, 10)) << "the fight begins";
    auto& health = Main()->StatComponent->Health();
    // A fresh warden could not stand up to these bosses: this one is given the health to.
    health.ChangeMaxValue(100000);
    health.SetCurrent(health.Max);
    EXPECT_TRUE(WaitUntil([boss] { return boss && boss->BrainExecutable(); }, 3)) << "the boss takes up the fight";
    // The boss comes for the player.
    WaitUntil(
        [boss] {
          // The result of this wait is not checked: it gives the boss up to eight seconds to come
          // within 6 units, and a boss that keeps its distance is accepted. A boss that has
          // vanished ends the wait early and fails at the assertion after it.
          return !boss || glm::distance(boss->MovementComponent->CurrentPosition(),
                                        Main()->MovementComponent->CurrentPosition()) < 6;
        },
        8);
    ASSERT_TRUE(boss);
    engine::Vec3 bossAt = boss->MovementComponent->CurrentPosition();
    // Height alone is compared, because the boss has been moving over the arena. Being more than
    // 0.6 off the floor level would mean it had sunk in or was left hanging.
    EXPECT_NEAR(bossAt.y, fog->EndPointBoss.y, 0.6f) << "the boss stands on the arena's floor";
    EXPECT_NEAR(Main()->MovementComponent->CurrentPosition().y, fog->Ppos.y, 0.6f) << "and so does the player";
    std::vector<engine::Ref<AIEntity>> guards;
    // The commander has guards of its own, and they are gathered here so that the fight can take
    // them first. For the other bosses the list stays empty and the later loop does nothing.
    if (boss->fightModels == AI_Models::LC)
      for (const char* key : AI_LC::kCompanionKeys) {
        engine::Ref<AIEntity> guard(dynamic_cast<AIEntity*>(registry->GetCharacterEntity(std::string(key) + "boss")));
        ASSERT_TRUE(guard) << key;
        EXPECT_NEAR(guard->MovementComponent->CurrentPosition().y, AI_LC::kCompanionSpots[0].y, 0.6f)
            << key << " stands on the hall's floor at the commander's side";
        guards.push_back(guard);
      }
    // The player locks on, as one does when the fight begins, so that the camera takes in the boss.
    engine::InputScript lock;
    lock.At(0).Press(engine::KeyCode::Q, 2);
    Play(lock);
    Wait(0.6f);
    Screenshot(std::string("world_boss_") + place.boss);

    // The fight to the boss's fall, its guards first.
    auto blowsUntilDead = [&](engine::Ref<AIEntity> mob) {
      int blow = std::max(1, mob->StatComponent->Health().Max / 4 + 1);
      for (int i = 0; i < 16 && mob && !mob->dead; ++i) {
        // The hero is healed before each blow, so the boss's strikes in the pauses between blows
        // cannot add up to a death and end the round.
        health.SetCurrent(health.Max);
        registry->SetDamage(mob->InfoComponent->GUID, me, blow, 0, mob->MovementComponent->CurrentPosition(), false);
        WaitUntil([mob] { return !mob || mob->dead; }, 0.8f);
      }
      return mob && mob->dead;
    };
    for (auto& guard : guards) EXPECT_TRUE(blowsUntilDead(guard)) << "a guard falls";
    // Read after the guards have fallen, so their experience is not mistaken for the boss's pay. A
    // level gained may start the experience anew, which is why a higher level is accepted in place
    // of a higher number.
    auto exp = PlayerEntity::CurrentCharacter->CurrentExp;
    auto level = Op::MainLvL();
    // The first entry of the boss's drop list is taken as the prize to look for, copied before the
    // fight because the boss is about to die. A boss without drops gives 0.
    const std::uint32_t prize = boss->dropIds.empty() ? 0 : boss->dropIds[0];
    // Counts the bag's entries with the prize's id and skips empty slots. It is called before the
    // fight and again after the loot is taken, and the check is that the number has grown.
    auto owned = [prize] {
      auto& bag = PlayerEntity::CurrentCharacter->Inventory;
      return std::count_if(bag.begin(), bag.end(),
                           [prize](const ItemRef& item) { return item && item->MetaID() == prize; });
    };
    auto before = owned();
    ASSERT_TRUE(blowsUntilDead(boss)) << "the boss falls";
    EXPECT_TRUE(Op::MainLvL() > level || PlayerEntity::CurrentCharacter->CurrentExp > exp) << "it pays experience";
    EXPECT_EQ(std::count(Op::weKnowBossProgress.begin(), Op::weKnowBossProgress.end(), fog->GlobalIndex), 1)
        << "the boss is recorded as beaten";
    EXPECT_FALSE(Main()->InBossFight);
    EXPECT_FALSE(fog->GetObject().ActiveSelf()) << "the fog is gone";
    EXPECT_FALSE(fog->blockExit[0]->ActiveSelf()) << "and the way out is open";
    EXPECT_FALSE(fog->blockExit[1]->ActiveSelf());
    auto* banner = UISingleton::Current()->GetWindow<PreviewLocationPopUp>();
    ASSERT_TRUE(banner && banner->llbl);
    EXPECT_EQ(banner->llbl->Text(), Text(fog->ketnot)) << "the victory is told";
    Wait(1);
    Screenshot(std::string("world_boss_") + place.boss + "_won");
    // Its certain prize lies where it fell.
    auto* pile = LootPile(boss->InfoComponent->GUID);
    // A boss's pile carries the boss's own GUID as its guid, so it cannot be confused with what
    // the guards or earlier fights left behind.
    ASSERT_TRUE(pile) << "the boss leaves its loot";
    WalkTo(pile->SceneObject().Position());
    ASSERT_TRUE(hud->GetPopPreview(pile->Guid)) << "the loot offers itself";
    hud->UseFOD();
    auto* window = Shown<PopUpLootPreview>();
    ASSERT_TRUE(window);
    window->TakeReward();
    EXPECT_GT(owned(), before) << "the prize goes into the bag";
  }
  // Back in a world whose bosses are beaten, their fogs stay cleared.
  GameJudge::CurrentTeleport(50, false);
  ASSERT_TRUE(WaitUntil([] { return !InState(GameStates::GamePlayState); }, 5));
  ASSERT_TRUE(WaitUntil(
      [] {
        auto* fogs = GlobalFogMasterInstance::Current.Get();
        return GameJudge::currentWorld == 7 && InState(GameStates::GamePlayState) && Main() && fogs &&
               fogs->GetObject().Name() == "QuarryFogs";
      },
      30));
  // Both quarry bosses were beaten in the first two rounds, so each fog in this registry has to
  // stay down after the world has been loaded anew.
  for (auto& each : GlobalFogMasterInstance::Current->objectGroup) EXPECT_FALSE(each->parent->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(JourneyWorld, TheQuickMoveOverlayPutsThePlayerAtTheChosenPoint) {
  ASSERT_NO_FATAL_FAILURE(EnterWorld());
  GameJudge::CurrentTeleport(kQuarryPoint, false);
  ASSERT_TRUE(WaitUntil([] { return !InState(GameStates::GamePlayState); }, 5));
  ASSERT_TRUE(WaitUntil(
      [] {
        // The lock is part of the condition because an arriving character is not free to be moved
        // at once, and the test is about a button that moves it.
        return GameJudge::currentWorld == 7 && InState(GameStates::GamePlayState) && Main() &&
               !Main()->ChangePositionAndEventsLocked();
      },
      30));
  // A tester puts the quarry's overlay into the world.
  auto* made = engine::Templates::Instantiate("templates/world/quarry_fast_teleport.json");
  ASSERT_TRUE(made);
  auto* overlay = made->GetComponent<FastTeleport>();
  ASSERT_TRUE(overlay);
  Wait(0.3f);
  const auto& buttons = overlay->Buttons();
  // The sizes must agree before the buttons are used, since button i stands for teleport point i
  // and the test relies on there being a second one.
  ASSERT_EQ(buttons.size(), overlay->teleportPoint.size()) << "a button for each point";
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ASSERT_TRUE(buttons[i]);
    auto* label = buttons[i]->GetObject().GetComponentInChildren<engine::Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), " 1- " + std::to_string(i) + " ");
    EXPECT_EQ(buttons[i]->GetObject().GetComponent<engine::Widget>()->Width(), FastTeleport::kButtonWidth);
  }
  Screenshot("world_fast_teleport");
  // A tap on the second button moves the player before the warden's fog.
  auto* face = buttons[1]->GetObject().GetComponent<engine::Widget>();
  engine::Vec2 at = face->Root()->WorldToScreen(face->WorldCenter());
  // The widget's centre is in the screen units of the interface, while a tap is given in those of
  // the input, so it is scaled by the ratio of the two. With 1280 against 1920 units of width, a
  // centre at 640 becomes a tap at 960.
  Tap(at * engine::Vec2(engine::Input::ScreenSize()) / engine::Vec2(engine::Widgets::ScreenSize()));
  Wait(0.5f);
  engine::Vec3 hero = Main()->MovementComponent->CurrentPosition();
  // Height is left out of the distance, because the player settles onto the ground after the move
  // and may end a little above or below the point.
  EXPECT_LT(glm::distance(engine::Vec2(hero.x, hero.z),
                          engine::Vec2(overlay->teleportPoint[1].x, overlay->teleportPoint[1].z)),
            1.0f)
      << "the player stands at the chosen point";
  // Gone with its object, the overlay leaves no button behind.
  engine::Ref<engine::Object> first(&buttons[0]->GetObject());
  // The overlay and its button list go with the object, so nothing of them may be read after this
  // line. The Ref to the first button was taken beforehand for that reason: it can still be asked,
  // and it turns false once the button is destroyed.
  engine::Object::Destroy(made);
  Wait(0.2f);
  EXPECT_FALSE(first);
}

// A check of looks more than of rules. It finds a skeleton at its post, makes sure the bone pieces
// are worn and the living head is hidden, then takes pictures of it from the front and from
// behind.
TEST_F(JourneyWorld, TheBarrowsDeadStandInTheirBonesFaceToFace) {
  ASSERT_NO_FATAL_FAILURE(EnterWorld());
  Hud()->DoNotShowDtap();
  // The player waits out of reach of the barrow's first dead, which is left standing at its post.
  constexpr int kBarrow = 2;
  const engine::Vec3 post{-22, 0.2f, 66};
  // 14 units short of the post, at z 52 against 66, so that the player's arrival does not draw the
  // skeleton from its place before it is looked at.
  GameJudge::resPosition = post + engine::Vec3(0, 0, -14);
  GameJudge::SelectWorld(kBarrow);
  AppHelper::Current()->RestartCurrentState();
  ASSERT_TRUE(
      WaitUntil([] { return GameJudge::currentWorld == kBarrow && InState(GameStates::GamePlayState) && Main(); }, 30));
  AIEntity* dead = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Accepts a mob whose GUID begins with "Skeleton" and who stands within 3 units of the
        // post, so other dead further in are not taken. The body is checked before use because a
        // mob can be registered before its model has been built.
        for (auto* entity : EntityManager::Current()->CharacterEntities())
          if (auto* mob = dynamic_cast<AIEntity*>(entity);
              mob && mob->InfoComponent->GUID.rfind("Skeleton", 0) == 0 && mob->SkinComponent->GetTransformWrapper() &&
              glm::distance(mob->MovementComponent->CurrentPosition(), post) < 3)
            dead = mob;
        return dead != nullptr;
      },
      10))
      << "a skeleton keeps its post";
  Wait(1);
  // Its skull and ribs are worn over the body, with the legs and the hands of bone.
  int worn = 0;
  // Counts the pieces that are really visible. A piece switched off by itself or by a parent does
  // not count, so a skeleton with a hidden part fails even though the piece exists.
  for (auto& piece : dead->SkinComponent->wearObjects)
    if (piece && piece->SceneObject().ActiveInHierarchy()) ++worn;
  EXPECT_EQ(worn, 4) << "skull, ribs, legs and hands";
  auto* head = dead->SkinComponent->GetWrapper()->skinnedMeshRenderer.Get();
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->GetObject().ActiveInHierarchy()) << "no living face or neck shows under the skull";
  // The camera comes close to the height of its face, narrowed in; the skeleton is turned to face it and then
  // turned away.
  engine::Object* body = dead->SkinComponent->GetTransformWrapper();
  engine::Object* face = engine::Object::Create("FaceView");
  // The camera's preview takes an object to look at, so an empty one is placed 0.66 above the
  // body's origin, at the height of the face. It stays put while the skeleton turns, and both
  // pictures are framed alike.
  face->SetPosition(body->Position() + engine::Vec3(0, 0.66f, 0));
  auto* rig = CameraProccesor::Current();
  rig->SetPreview(face);
  auto* camera = CameraProccesor::Camera();
  ASSERT_NE(camera, nullptr);
  // The field of view is kept and put back after the pictures, since the camera belongs to the
  // running game. The smaller angle brings the skull up close without moving the camera into it.
  float field = camera->fieldOfView;
  camera->fieldOfView = 24;
  for (const auto& [side, yaw] : {std::pair{"face", 0.0f}, std::pair{"back", 180.0f}}) {
    dead->MovementComponent->ForceSetEulerAngles(engine::Vec3(0, yaw, 0));
    Wait(0.5f);
    Screenshot(std::string("world_barrow_skeleton_") + side);
  }
  camera->fieldOfView = field;
}

}  // namespace
