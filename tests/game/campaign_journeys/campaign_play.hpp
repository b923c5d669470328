#pragma once
// Playing the campaign as a player does: walking by the arrow keys and W, using what a prompt offers, talking
// through a quest's conversations, and fighting a foe with the lock, the blade or the bow, a roll and the quick slot's
// draughts.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/assets/data_assets.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/attuned_spells_button.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/windows/stats_pop_up.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/offline_hero.hpp"

namespace campaign_play {

class CampaignPlay : public testing_support::Journey {
 protected:
  using Op = PlayerEntityOperator;
  using KeyCode = engine::KeyCode;

  /// The task a quest is at, or -1 while it is not active.
  static int QuestTask(int quest) {
    auto& quests = Op::GetActiveQuests();
    auto at = std::find(quests.begin(), quests.end(), quest);
    if (at == quests.end()) return -1;
    return Op::GetActiveQuestsProgress()[static_cast<std::size_t>(at - quests.begin())];
  }
  /// How many a quest's task has counted so far (foes fallen, things found), or -1 while the quest is not active.
  static int QuestCount(int quest) {
    auto& quests = Op::GetActiveQuests();
    auto at = std::find(quests.begin(), quests.end(), quest);
    if (at == quests.end()) return -1;
    return Op::GetActiveQuestsCounter()[static_cast<std::size_t>(at - quests.begin())];
  }
  /// The prompt of a conversation that a quest has placed, once the hero stands at it.
  PopGamePlayInteractiveLabel* TalkPrompt() {
    for (auto& prompt : hud_->popPreviews)
      if (prompt && prompt->GUID.find("dialog") != std::string::npos) return prompt.Get();
    return nullptr;
  }

  /// Taps Next until the conversation on screen is over, or `pages` times.
  void ReadOn(int pages = 8) {
    for (int page = 0; page < pages && Shown<DialoguePopUp>(); ++page) {
      TapOn(Shown<DialoguePopUp>(), "Box/Next");
      Wait(0.4f);
    }
  }
  /// Walks to where a quest's conversation is placed, within `near` and `seconds`, and hears it out.
  void Report(const engine::Vec3& spot, const std::string& picture, float near = 1.2f, float seconds = 60,
              int pages = 8) {
    ASSERT_TRUE(WalkTo(spot, near, seconds, [this] { return TalkPrompt() != nullptr; }))
        << "a conversation waits there";
    // A player stops to talk, rather than running on while the lines are read (on past the millpond, into the reach
    // of the bandit on the north road).
    Release();
    auto* talk = TalkPrompt();
    ASSERT_TRUE(talk);
    TapOn(&talk->GetObject());
    ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() != nullptr; }, 3));
    Screenshot(picture);
    ReadOn(pages);
  }

  /// Boots offline, makes a hero of a starting class as the creator does, and lets `prepare` write its stored record
  /// as a save of later play holds it (the first lessons passed are given here); then the lobby's Enter takes it into
  /// the keep.
  void EnterKeep(int startingClass, const std::string& name, const std::function<void()>& prepare) {
    Boot();
    ASSERT_TRUE(WaitUntil(testing_support::GameReady, 30));
    Wait(0.5f);
    testing_support::MakeOfflineHero(startingClass, name);
    ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
    Op::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
    prepare();
    Wait(0.5f);
    TapOn(Shown<LobbyWindow>(), "Enter");
    ASSERT_TRUE(ArriveIn("TarnKeep")) << "the hero comes into the keep";
  }

  /// Waits for the arrival in a world: its scene, the HUD over it and the hero standing in it.
  bool ArriveIn(const std::string& scene, float seconds = 60) {
    bool arrived = WaitUntil(
        [&] {
          engine::DataAssets::WaitAll();
          return engine::Scenes::Active().Name() == scene && (hud_ = Hud()) != nullptr && Hero() &&
                 !Hero()->ChangePositionAndEventsLocked();
        },
        seconds);
    if (arrived) Wait(1.5f);
    return arrived;
  }
  /// Walks to a world object until its prompt shows, and taps the prompt until what it opens is `shown`.
  bool UseAt(const engine::Vec3& spot, const std::string& guid, const std::function<bool()>& shown,
             float seconds = 40) {
    for (int tries = 0; tries < 3; ++tries) {
      if (!WalkTo(spot, 1.2f, seconds, [&] { return hud_->GetPopPreview(guid) != nullptr; })) return false;
      if (auto* prompt = hud_->GetPopPreview(guid)) TapOn(&prompt->GetObject());
      if (WaitUntil(shown, 2)) {
        Wait(0.3f);
        return true;
      }
    }
    return false;
  }
  static CharacterEntity* Entity(const std::string& guid) { return EntityManager::Current()->GetCharacterEntity(guid); }
  /// The nearest living foe within `reach` that hunts the hero: it has the hero for its target.
  static CharacterEntity* Hunter(float reach) {
    CharacterEntity* best = nullptr;
    float bestApart = reach;
    for (auto* entity : EntityManager::Current()->CharacterEntities()) {
      auto* mob = dynamic_cast<AIEntity*>(entity);
      if (!mob || mob->dead || !mob->AI_Behaviour || mob->AI_Behaviour->TargetEntity.Get() != Hero()) continue;
      float apart = FlatDistance(mob->MovementComponent->CurrentPosition(), HeroAt());
      if (apart < bestApart) best = mob, bestApart = apart;
    }
    return best;
  }
  /// Answers yes to the question a choice asks first.
  void Agree() {
    ASSERT_TRUE(WaitUntil([] { return Shown<AcceptWindow>() != nullptr; }, 3)) << "the choice is asked about first";
    TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
    Wait(0.5f);
  }

  static MainCharacterEntity* Hero() { return MainCharacterEntity::Current; }
  static engine::Vec3 HeroAt() {
    auto* body = Hero() ? Hero()->SkinComponent->GetTransformWrapper() : nullptr;
    return body ? body->Position() : engine::Vec3(0);
  }
  static GamePlayWindow* Hud() { return Shown<GamePlayWindow>(); }

  /// Goes through the lesson of the first level gained, as a player taps it, and closes the sheet it opened.
  void AnswerLevelLesson() {
    for (int press = 0; press < 8 && Shown<CharacteristicsTutorialPopUp>(); ++press) {
      TapOn(Shown<CharacteristicsTutorialPopUp>(), "Box/Next");
      Wait(0.3f);
    }
    if (Shown<StatsPopUp>()) {
      ++levelLessons_;
      TapOn(Shown<StatsPopUp>(), "Frame/Close");
      Wait(0.3f);
    }
  }

  /// How far, in degrees, the camera must turn right to look toward a spot (negative: left).
  static float TurnToward(const engine::Vec3& spot) {
    auto* rig = CameraProccesor::Current()->CameraTransform.Get();
    engine::Vec3 ahead = rig->Forward(), to = spot - HeroAt();
    float have = std::atan2(ahead.x, ahead.z), want = std::atan2(to.x, to.z);
    float turn = (want - have) * 57.29578f;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    return turn;
  }
  static float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

  /// Walks the hero to within `near` metres of a spot as a player does: the arrow keys turn the camera toward it
  /// and W runs the way the camera looks. Stops early when `stop` holds; true when it got there or stopped.
  bool WalkTo(const engine::Vec3& spot, float near, float seconds = 30, const std::function<bool()>& stop = nullptr) {
    for (float spent = 0; spent < seconds; spent += 0.25f) {
      if (stop && stop()) return true;
      if (FlatDistance(HeroAt(), spot) < near) {
        Release();
        return true;
      }
      if (Shown<CharacteristicsTutorialPopUp>()) AnswerLevelLesson();
      // Held up by a tree or a rock: a step aside, then on. Only running counts: a hero that stood turning toward
      // the spot is not held up, and a step aside at every turn would walk it in a circle away from the spot.
      if (std::fmod(spent, 1.5f) < 0.25f) {
        if (ran_ && FlatDistance(HeroAt(), lastSpot_) < 0.5f) {
          engine::InputScript aside;
          aside.At(0).KeyDown(KeyCode::D).At(30).KeyUp(KeyCode::D);
          Play(aside);
        }
        lastSpot_ = HeroAt();
        ran_ = false;
      }
      float turn = TurnToward(spot);
      engine::InputScript step;
      if (std::fabs(turn) > 12) {
        step.At(0).KeyUp(KeyCode::W).KeyDown(turn > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow);
        step.At(6).KeyUp(turn > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow);
        Play(step);
        Wait(0.1f);
      } else {
        ran_ = true;
        step.At(0).KeyDown(KeyCode::W);
        Play(step);
        Wait(0.25f);
      }
    }
    Release();
    return stop && stop();
  }
  void Release() {
    engine::InputScript up;
    up.At(0).KeyUp(KeyCode::W).KeyUp(KeyCode::LeftArrow).KeyUp(KeyCode::RightArrow);
    Play(up);
    Wait(0.2f);
  }

  /// Fights a foe as a cautious player does: locks on, closes in, swings twice and rolls back out of the answer (an
  /// archer shoots from where it stands instead), and drinks from the first quick slot when health runs low, until
  /// `over` holds. False when the hero fell or the time ran out; the time `foe` takes to find one (a wait, a walk
  /// back to where foes roam) is part of it.
  bool Fight(const std::function<CharacterEntity*()>& foe, const std::function<bool()>& over, float seconds) {
    int lockTries = 0;
    float spent = 0;
    // The most health one stretch between two looks has cost, and what there was at the last look.
    int heaviest = 0, lastHealth = -1;
    bool castNext = false;
    auto pass = [&](float time) {
      Wait(time);
      spent += time;
    };
    while (spent < seconds) {
      if (over()) return true;
      if (Hero() && Hero()->dead) return false;
      if (Shown<CharacteristicsTutorialPopUp>()) AnswerLevelLesson();
      float looking = engine::Time::UnscaledNow();
      auto* enemy = foe();
      spent += engine::Time::UnscaledNow() - looking;
      if (!enemy || !Hero()) {
        pass(0.3f);
        continue;
      }
      auto& health = *Hero()->StatComponent->BaseTickElements[StatComponent::kHealth];
      engine::Vec3 at = enemy->MovementComponent->CurrentPosition();
      // The lock takes a foe in reach of the eye; a lost one is taken again.
      if (!Hero()->InfoComponent->TargetLocked && FlatDistance(HeroAt(), at) < 8 && lockTries < 20) {
        ++lockTries;
        engine::InputScript lock;
        lock.At(0).Press(KeyCode::Q, 2);
        Play(lock);
        pass(0.2f);
        continue;
      }
      // Low on health, or with too little left to take the heaviest blow so far and half of one more (a foe's
      // blows come in twos, and a reeling hero cannot drink), the hero drinks; and it fills up before it goes at a
      // foe still out of reach, while the slot holds one. A draught is not drunk while the hero reels from a blow or
      // swings: the player sees the slot keep its count and taps again, and only a draught that went down is counted.
      heaviest = std::max(heaviest, lastHealth - health.Current);
      lastHealth = health.Current;
      bool low = health.Percent() < 0.45f || health.Current * 2 <= heaviest * 3 ||
                 (health.Percent() < 0.7f && FlatDistance(HeroAt(), at) >= 8);
      if (low && potions_ > 0 && FirstSlotHeld() > 0 && Shown<BindedConsumePopUP>()) {
        int held = FirstSlotHeld();
        TapOn(Shown<BindedConsumePopUP>(), "Anchor/Bar/Slot0");
        pass(0.3f);
        if (FirstSlotHeld() < held) {
          --potions_;
          pass(1.2f);
        }
        continue;
      }
      if (!Hero()->InfoComponent->TargetLocked && FlatDistance(HeroAt(), at) >= 6) {
        WalkTo(at, 5, 1, over);
        spent += 1;
        continue;
      }
      // A caster casts a ready spell of its HUD every other turn, while its mana lasts, and fights with its staff
      // between.
      if (Caster() && !castNext) {
        castNext = true;
      } else if (castNext && Hero()->StatComponent->Mana().Percent() > 0.25f) {
        castNext = false;
        if (auto* spell = ReadySpell()) {
          TapOn(&spell->GetObject());
          pass(1.2f);
          continue;
        }
      }
      // Out of breath: a step back, and wait for it to come again.
      auto& stamina = Hero()->StatComponent->Stamina();
      if (stamina.Percent() < 0.5f) {
        engine::InputScript rest;
        rest.At(0).KeyDown(KeyCode::S).At(30).KeyUp(KeyCode::S);
        Play(rest);
        pass(1);
        continue;
      }
      engine::InputScript move;
      // An archer shoots from where it stands, a foe at its heels too: a wolf runs as fast as a roll, so rolling back
      // only stops the shots, spends breath and leads the fight off, roll after roll, away from its ground.
      if (Archer()) {
        move.At(0).Press(KeyCode::J, 2);
        Play(move);
        pass(0.8f);
        continue;
      }
      if (FlatDistance(HeroAt(), at) > 1.7f) {
        move.At(0).KeyDown(KeyCode::W).At(6).KeyUp(KeyCode::W);
        Play(move);
        pass(0.1f);
        continue;
      }
      move.At(0).Press(KeyCode::J, 2).At(36).Press(KeyCode::J, 2);
      Play(move);
      pass(0.9f);
      engine::InputScript back;
      back.At(0).KeyDown(KeyCode::S).At(2).Press(KeyCode::Space, 3).At(40).KeyUp(KeyCode::S);
      Play(back);
      pass(0.4f);
    }
    return over();
  }

  /// How many of what the first quick slot holds the hero carries.
  static int FirstSlotHeld() {
    std::int32_t id = Op::ConsumeBind[0];
    return id < 0 ? 0 : Op::CheckConsume(static_cast<std::uint32_t>(id));
  }

  /// Whether the hero holds a weapon that shoots (a bow) rather than one that strikes.
  static bool Archer() {
    auto* weapon = Hero() ? Hero()->Weapon() : nullptr;
    return weapon && weapon->SubjectNukeID > 0;
  }

  /// Whether the hero holds a staff, the caster's weapon.
  static bool Caster() { return Hero() && Hero()->GetWeaponIndex() == kStaffIndex; }
  /// A spell button of the HUD's shown row that holds a spell off its cooldown.
  AttunedSpellsButton* ReadySpell() {
    for (auto& button : hud_->attunedSpells)
      if (button && button->ArchIndex != AttunedSpellsButton::kNoSpell && button->GetObject().ActiveInHierarchy() &&
          button->cdLabel && button->cdLabel->Text().empty())
        return button.Get();
    return nullptr;
  }
  static constexpr int kStaffIndex = 10;

  GamePlayWindow* hud_ = nullptr;
  engine::Vec3 lastSpot_{0};
  /// W was held since the walk last looked whether the hero is held up.
  bool ran_ = false;
  /// How often the lesson of a new level was gone through.
  int levelLessons_ = 0;
  /// Potions the warden may still drink from the first quick slot.
  int potions_ = 3;
};

}  // namespace campaign_play
