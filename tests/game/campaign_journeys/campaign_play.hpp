#pragma once
// Playing the campaign as a player does: walking by the arrow keys and W, using what a prompt offers, talking
// through a quest's conversations, and fighting a foe with the lock, the blade or the bow, a roll and the quick slot's
// draughts.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/assets/data_assets.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/entities/status/timer_systems.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/death_window.hpp"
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

  /// The least share of its health the hero had in its fights is kept with the run's results, as "lowest_health".
  void TearDown() override {
    RecordProperty("lowest_health", std::to_string(lowestHealth_));
    Journey::TearDown();
  }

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
          return engine::Scenes::Active().Name() == scene && (hud_ = Hud()) != nullptr && Hero() && !Hero()->dead &&
                 !Hero()->ChangePositionAndEventsLocked();
        },
        seconds);
    if (arrived) Wait(1.5f);
    return arrived;
  }
  /// Rises as a fallen player does: the death window's Return, once it shows, takes the hero to the last shrine it
  /// used, in the world it fell in. True when it stands there again.
  bool Rise() {
    const std::string world = engine::Scenes::Active().Name();
    DeathWindow* death = nullptr;
    if (!WaitUntil(
            [&] {
              return (death = Shown<DeathWindow>()) && death->buttonReturn &&
                     death->buttonReturn->GetObject().ActiveInHierarchy();
            },
            10))
      return false;
    Wait(1.5f);  // the window fades in
    TapOn(&death->buttonReturn->GetObject());
    return ArriveIn(world);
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

  /// Fights a foe as a cautious player of the hero's class does, until `over` holds: it locks on, and drinks from the
  /// first quick slot by what the slot shows when health runs low. A warden closes in, swings twice and rolls back
  /// out of the answer; an archer shoots from where it stands; a caster keeps out of the foe's reach (`CasterTurn`).
  /// False when the hero fell or the time ran out; the time `foe` takes to find one (a wait, a walk back to where foes
  /// roam) is part of it. A hero that falls rises at the last shrine it used, by the death window's Return, and fights
  /// on, `rises` times at most.
  bool Fight(const std::function<CharacterEntity*()>& foe, const std::function<bool()>& over, float seconds,
             int rises = 0) {
    // Tries in a row that took no lock.
    int lockTries = 0;
    float spent = 0;
    // The most health one stretch between two looks has cost, and what there was at the last look.
    int heaviest = 0, lastHealth = -1;
    FoeWatch watch;
    auto pass = [&](float time) {
      Wait(time);
      spent += time;
    };
    while (spent < seconds) {
      if (over()) return true;
      if (Hero() && Hero()->dead) {
        if (rises-- <= 0 || !Rise()) return false;
        watch = FoeWatch{};
        heaviest = 0, lastHealth = -1, lockTries = 0;
        continue;
      }
      if (Shown<CharacteristicsTutorialPopUp>()) AnswerLevelLesson();
      float looking = engine::Time::UnscaledNow();
      auto* enemy = foe();
      spent += engine::Time::UnscaledNow() - looking;
      if (!enemy || !Hero()) {
        pass(0.3f);
        continue;
      }
      auto& health = *Hero()->StatComponent->BaseTickElements[StatComponent::kHealth];
      lowestHealth_ = std::min(lowestHealth_, health.Percent());
      CountDraughts();
      engine::Vec3 at = enemy->MovementComponent->CurrentPosition();
      // The lock takes a foe in reach of the eye; a lost one is taken again. Only presses in a row that take
      // nothing count against the player's patience: a lock that held and was lost, as happens round the stones of
      // a shrine, is taken again as often as it goes.
      if (Hero()->InfoComponent->TargetLocked) lockTries = 0;
      if (!Hero()->InfoComponent->TargetLocked && FlatDistance(HeroAt(), at) < 8 && lockTries < 20) {
        ++lockTries;
        engine::InputScript lock;
        // A foe that presses do not take stands out of sight, behind a stone or a trunk: a step aside brings it
        // into view, as it does for a player.
        if (lockTries % 4 == 0) {
          lock.At(0).KeyDown(KeyCode::D).At(24).KeyUp(KeyCode::D);
          Play(lock);
          pass(0.5f);
          continue;
        }
        lock.At(0).Press(KeyCode::Q, 2);
        Play(lock);
        pass(0.2f);
        continue;
      }
      // Low on health, or with too little left to take the heaviest blow so far and half of one more (a foe's
      // blows come in twos, and a reeling hero cannot drink), the hero drinks; and it fills up before it goes at a
      // foe still out of reach, while the slot shows a draught. A draught is not drunk while the hero reels from a
      // blow or swings: the player sees the slot keep its count and taps again.
      heaviest = std::max(heaviest, lastHealth - health.Current);
      lastHealth = health.Current;
      bool low = health.Percent() < 0.45f || health.Current * 2 <= heaviest * 3 ||
                 (health.Percent() < 0.7f && FlatDistance(HeroAt(), at) >= 8);
      if (Caster() && Hero()->InfoComponent->TargetLocked) {
        pass(CasterTurn(*enemy, low, watch));
        continue;
      }
      if (low && potions_ > 0 && SlotShows() > 0) {
        TapOn(Shown<BindedConsumePopUP>(), "Anchor/Bar/Slot0");
        pass(0.3f);
        continue;
      }
      if (!Hero()->InfoComponent->TargetLocked && FlatDistance(HeroAt(), at) >= 6) {
        WalkTo(at, 5, 1, over);
        spent += 1;
        continue;
      }
      // Out of breath: a step back, and wait for it to come again.
      auto& stamina = Hero()->StatComponent->Stamina();
      if (stamina.Percent() < 0.5f) {
        BackOff();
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
      RollBack();
      pass(0.4f);
    }
    return over();
  }

  /// What a caster has seen of the foe before it: the swings of the combo it is in.
  struct FoeWatch {
    const CharacterEntity* foe = nullptr;
    /// Where the hero stood when the fight with it began.
    engine::Vec3 home{0};
    int swings = 0;
    /// When its last swing began, on the fighters' clock, and the swing after which the caster struck last.
    double lastSwing = -99, struck = -99;
  };

  /// One turn of a caster's fight against the foe it has locked on to; returns the time the turn takes, to be passed.
  /// A caster has little health and a slow staff, so it keeps out of the foe's answer: it rolls away from every swing
  /// that comes at it, and strikes, heals and drinks only while the foe cannot swing. A foe swings in combos of a
  /// number its kind is known for (a skeleton's are two), and its arm rests a while after the last swing of one. The
  /// caster casts its spells as they are ready and its mana lasts: one that heals once it lacks as much health as the
  /// spell gives, one aimed at the foe at once. Only at the edge of death does it drink in the foe's reach.
  float CasterTurn(CharacterEntity& enemy, bool low, FoeWatch& watch) {
    const double now = TimerSystems::Current()->GlobalTimer();
    // A blade reaches about three metres; a step more is out of its reach. The staff reaches less far.
    constexpr float kOutOfReach = 4.5f, kFoeReach = 3.2f, kStaffReach = 1.9f;
    // A swing takes a second or so; after the last swing of its combo the foe's arm rests for nearly three seconds
    // from that swing's beginning: a blow of the staff begun before two and a half is mostly over before it swings
    // again.
    constexpr double kRest = 2.4;
    // A roll turns the hero the way it rolls; S held on past its end turns it back to face the foe.
    constexpr int kRollAndTurn = 60;
    auto* mob = dynamic_cast<AIEntity*>(&enemy);
    if (watch.foe != &enemy || enemy.dead) watch = FoeWatch{&enemy, ground_.value_or(HeroAt())};
    // Each swing of a combo begins anew, the next one straight after the last while the hero stands in reach.
    bool swinging = mob && mob->executionEventPQ == ControllableCharacter::kAttack;
    if (swinging && mob->lastAttackTime != watch.lastSwing) {
      ++watch.swings;
      watch.lastSwing = mob->lastAttackTime;
    }
    const int combo = mob && mob->_maxComboAttack > 0 ? mob->_maxComboAttack : 2;
    const double since = now - watch.lastSwing;
    bool resting = !swinging && watch.swings >= combo && since < kRest && watch.struck != watch.lastSwing;
    // The rest is over: the next swing opens a new combo.
    if (watch.swings >= combo && since >= kRest) watch.swings = 0;
    const engine::Vec3 foeAt = enemy.MovementComponent->CurrentPosition();
    float apart = FlatDistance(HeroAt(), foeAt);
    bool clear = apart >= kOutOfReach || resting;
    // Busy with a swing, a roll, a cast or a draught: the player waits for it to end, watching.
    if (Hero()->ChangePositionAndEventsLocked()) return 0.05f;
    auto& stamina = Hero()->StatComponent->Stamina();
    auto& health = Hero()->StatComponent->Health();
    // Away from the foe, and round it toward the ground when the fight has strayed from it.
    const KeyCode aside = Homeward(foeAt, watch.home);
    if (swinging && apart < kOutOfReach && stamina.Current >= kRollStamina) {
      RollBack(kRollAndTurn, aside);
      return 0.1f;
    }
    if (auto* heal = ReadySpell(SpellAim::Self);
        clear && heal && health.Max - health.Current >= SpellGives(heal->callBackObject)) {
      TapOn(&heal->GetObject());
      return 0.1f;
    }
    if (low && potions_ > 0 && SlotShows() > 0 && (clear || health.Percent() < 0.2f)) {
      TapOn(Shown<BindedConsumePopUP>(), "Anchor/Bar/Slot0");
      return 0.1f;
    }
    if (auto* bolt = ReadySpell(SpellAim::Foe)) {
      TapOn(&bolt->GetObject());
      return 0.1f;
    }
    engine::InputScript move;
    // While the foe may swing, the caster waits for it at the edge of its reach, a roll's breath in hand, and goes at
    // it only while its arm rests. A hero that stands still turns no more toward the foe it is locked on to, and one
    // that walks round it comes at its back: the caster keeps stepping, which keeps it facing the foe.
    if (!resting) {
      if (stamina.Current < kRollStamina * 3 / 2 && apart < kOutOfReach) {
        BackOff(aside);
        return 0.05f;
      }
      if (apart > kFoeReach)
        move.At(0).KeyDown(KeyCode::W).At(apart > kOutOfReach + 1.5f ? 6 : 3).KeyUp(KeyCode::W);
      else
        HoldBack(move, 0, 3, aside);
      Play(move);
      return 0.05f;
    }
    if (apart > kStaffReach) {
      move.At(0).KeyDown(KeyCode::W).At(6).KeyUp(KeyCode::W);
      Play(move);
      return 0.05f;
    }
    // One blow, the next one in the next rest. A struck foe's arm rests a second less, so the caster rolls back as soon
    // as its blow is over, out of the answer.
    move.At(0).Press(KeyCode::J, 2).At(36).Press(KeyCode::Space, 3);
    HoldBack(move, 30, kRollAndTurn + 30, aside);
    Play(move);
    watch.struck = watch.lastSwing;
    return 0.1f;
  }

  /// A roll back, away from the foe the hero is locked on to, S held for `frames` (with `aside`, a side key, slanting
  /// it round the foe).
  void RollBack(int frames = 40, KeyCode aside = KeyCode::None) {
    engine::InputScript back;
    back.At(2).Press(KeyCode::Space, 3);
    HoldBack(back, 0, frames, aside);
    Play(back);
  }
  /// Half a second's step back.
  void BackOff(KeyCode aside = KeyCode::None) {
    engine::InputScript back;
    HoldBack(back, 0, 30, aside);
    Play(back);
  }
  /// S held from one frame of a script to another, and the side key `aside` with it unless it is none.
  static void HoldBack(engine::InputScript& script, int from, int to, KeyCode aside) {
    script.At(from).KeyDown(KeyCode::S).At(to).KeyUp(KeyCode::S);
    if (aside != KeyCode::None) script.At(from).KeyDown(aside).At(to).KeyUp(aside);
  }
  /// The side key that slants a step back from a foe toward the ground of the fight, round the foe: none while the
  /// hero stands near the ground, or the ground lies straight behind it. Backing straight off from every swing leads
  /// a fight off, step after step, into the ground of other foes; a player circles back toward its own.
  static KeyCode Homeward(const engine::Vec3& foe, const engine::Vec3& ground) {
    constexpr float kNear = 6;
    const engine::Vec3 at = HeroAt();
    const float toFoeX = foe.x - at.x, toFoeZ = foe.z - at.z, homeX = ground.x - at.x, homeZ = ground.z - at.z;
    const float foeApart = std::hypot(toFoeX, toFoeZ), homeApart = std::hypot(homeX, homeZ);
    if (homeApart < kNear || foeApart < 0.01f) return KeyCode::None;
    // Within about thirty degrees of straight back, back is the way home.
    if (-(toFoeX * homeX + toFoeZ * homeZ) > 0.87f * foeApart * homeApart) return KeyCode::None;
    // The hero's right, facing the foe, is the way toward the foe turned a quarter clockwise.
    return toFoeZ * homeX - toFoeX * homeZ > 0 ? KeyCode::D : KeyCode::A;
  }

  /// The count the first quick slot shows of the draught it holds, or 0 while it shows none.
  static int SlotShows() {
    auto* bar = Shown<BindedConsumePopUP>();
    auto* slot = bar && !bar->consumeUsedMultiSlots.empty() ? bar->consumeUsedMultiSlots[0].Get() : nullptr;
    std::string shown = slot && slot->uILabel ? slot->uILabel->Text() : std::string();
    if (shown == "\u221e") return 1;
    return shown.empty() || !std::isdigit(static_cast<unsigned char>(shown[0])) ? 0 : std::stoi(shown);
  }
  /// Counts off the budget each draught gone from the slot since the last look: a draught goes down (and the slot's
  /// count with it) only once the hero has finished drinking it, a second or more after the tap.
  void CountDraughts() {
    int shows = SlotShows();
    if (shows < slotShowed_) potions_ -= slotShowed_ - shows;
    slotShowed_ = shows;
  }

  /// Whether the hero holds a weapon that shoots (a bow) rather than one that strikes.
  static bool Archer() {
    auto* weapon = Hero() ? Hero()->Weapon() : nullptr;
    return weapon && weapon->SubjectNukeID > 0;
  }

  /// Whether the hero holds a staff, the caster's weapon.
  static bool Caster() { return Hero() && Hero()->GetWeaponIndex() == kStaffIndex; }
  /// Whom a spell is aimed at: the caster itself (a heal) or the foe.
  enum class SpellAim { Self, Foe };
  /// A spell button of the HUD's shown row that holds a spell of that aim off its cooldown, whose mana the hero has.
  AttunedSpellsButton* ReadySpell(SpellAim aim) {
    for (auto& button : hud_->attunedSpells) {
      if (!button || button->ArchIndex == AttunedSpellsButton::kNoSpell || !button->GetObject().ActiveInHierarchy() ||
          !button->cdLabel || !button->cdLabel->Text().empty())
        continue;
      const MetaSpellLevel* level = SpellLevel(button->callBackObject);
      if (!level || level->Costs.size() < 2 || Hero()->StatComponent->Mana().Current < level->Costs[1]) continue;
      bool heals = !level->SpellDefine.empty() && level->SpellDefine[0].TargetType == TargetType::Self &&
                   level->SpellDefine[0].S_Definition == SpellDefinition::Restore;
      if (heals == (aim == SpellAim::Self)) return button.Get();
    }
    return nullptr;
  }
  /// The level of a spell the hero has learned, as it casts it.
  static const MetaSpellLevel* SpellLevel(int id) {
    auto spell = EntityObjectsSystem::Current()->GetMetaSpell(id);
    auto character = PlayerEntity::CurrentCharacter;
    if (!spell || spell->metaSpellLevel.empty() || !character) return nullptr;
    const auto& learned = character->CharacterSpells;
    auto found = static_cast<std::size_t>(std::find(learned.begin(), learned.end(), id) - learned.begin());
    int level = found < character->CharacterSpellsLevels.size() ? character->CharacterSpellsLevels[found] : 0;
    level = std::clamp(level, 0, static_cast<int>(spell->metaSpellLevel.size()) - 1);
    return &spell->metaSpellLevel[static_cast<std::size_t>(level)];
  }
  /// The health a healing spell gives.
  static int SpellGives(int id) {
    const MetaSpellLevel* level = SpellLevel(id);
    if (!level || level->SpellDefine.empty() || level->SpellDefine[0].iNumeric.empty()) return 0;
    return level->SpellDefine[0].iNumeric[0];
  }
  static constexpr int kStaffIndex = 10;

  GamePlayWindow* hud_ = nullptr;
  /// The ground a caster keeps its fights on, its foes' own; unset, where its fight with each foe began.
  std::optional<engine::Vec3> ground_;
  engine::Vec3 lastSpot_{0};
  /// W was held since the walk last looked whether the hero is held up.
  bool ran_ = false;
  /// How often the lesson of a new level was gone through.
  int levelLessons_ = 0;
  /// Draughts the hero may still drink from the first quick slot, and the count the slot showed at the last look.
  int potions_ = 3;
  int slotShowed_ = 0;
  /// The least share of its health the hero had in its fights.
  float lowestHealth_ = 1;
  /// The stamina a roll costs.
  static constexpr int kRollStamina = 20;
};

}  // namespace campaign_play
