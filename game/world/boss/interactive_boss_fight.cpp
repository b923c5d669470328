/*
 * Carries a boss fight from touching the fog to victory or cancellation. Activate leads to
 * StartBF, which fades to black; PrepareToShow then places the player, and EventAndEntityReady
 * creates the boss and starts WaitPrepareRoutine, which restores the camera and HUD and ends in
 * StartFight. On a guest, the boss step is triggered by the host's message instead, and the
 * `prepared` flag joins the two whichever comes first. Victory enters through ProgressUp, from the
 * boss or from the entry, and uses CancelBF for the common clean-up.
 */
#include "game/world/boss/interactive_boss_fight.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/player_data.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/preview_location_pop_up.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/base_bf_entry.hpp"
#include "game/world/boss/global_fog_master.hpp"

namespace {
using Op = PlayerEntityOperator;
/// The blockers: the way back, raised once the player stands in the arena, and the one raised as the fight begins.
constexpr int kBlockBack = 0, kBlockFight = 1;
/// The camera rig stands this high over the player when the camera comes back.
constexpr engine::Vec3 kRigLift{0, 1, 0};

bool Guest() { return PhotonManager::WeAreJoined; }
}  // namespace

BaseBFEntry* InteractiveBossFight::getBaseBFEntry() const { return baseBFEntry.Get(); }

void InteractiveBossFight::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("Ppos", Ppos);
  v("Prot", Prot);
  v("Bpos", Bpos);
  v("Brot", Brot);
  v("EndPointBoss", EndPointBoss);
  v("bossKey", bossKey);
  v("blockExit", blockExit);
  v("ppat", ppat);
  v("trigCollider", trigCollider);
  v("parent", parent);
  v("bfEntryEnable", bfEntryEnable);
  v("baseBFEntry", baseBFEntry);
  v("qvInd", qvInd);
  v("reqQvEnabled", reqQvEnabled);
  v("qvIndProg", qvIndProg);
  v("shownot", shownot);
  v("ketnot", ketnot);
  v("startPlayAfterBegin", startPlayAfterBegin);
  v("soundKey", soundKey);
  v("bfSFx", bfSFx);
}

bool InteractiveBossFight::Valid() {
  // Quest 0 means the fog has no quest condition.
  if (qvInd == 0) return true;
  const auto& active = Op::GetActiveQuests();
  auto at = std::find(active.begin(), active.end(), qvInd);
  bool found = at != active.end();
  const auto& progress = Op::GetActiveQuestsProgress();
  auto index = static_cast<std::size_t>(at - active.begin());
  // A quest that is not active, or has no progress entry, counts as task 0.
  int task = found && index < progress.size() ? progress[index] : 0;
  // With qvInd 5 and qvIndProg 2, the strict mode accepts only quest 5 at exactly task 2. The
  // loose mode below also accepts later tasks and a quest that is not active, and refuses only
  // tasks 0 and 1.
  if (reqQvEnabled) return found && task == qvIndProg;
  return !found || task >= qvIndProg;
}

bool InteractiveBossFight::CheckGlobalDisabled() {
  return PhotonManager::inProcces || PhotonManager::WeAreJoined || PhotonManager::FindPlayers;
}

void InteractiveBossFight::BeginExecuteInteractive() {
  // Blocks only the player's own use of the fog. A host's event reaches a guest through
  // GlobalFogMaster, which calls Activate directly.
  if (CheckGlobalDisabled()) return;
  InteractiveInGameObject::BeginExecuteInteractive();
  Activate();
}

MainCharacterEntity* InteractiveBossFight::Main() {
  // The cast gives null when the entity is missing or of another type, so callers test the result.
  return dynamic_cast<MainCharacterEntity*>(
      EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
}

void InteractiveBossFight::ShowBlock(int index, bool shown) {
  if (index < static_cast<int>(blockExit.size()))
    if (auto* blocker = blockExit[index].Get()) blocker->SetActive(shown);
}

void InteractiveBossFight::Activate() {
  GameJudge::LastBFFog.Reset(this);
  // Cleared first, so that this run's WaitPrepareRoutine waits for the new PrepareToShow and not
  // for a flag left from an earlier attempt.
  prepared = false;
  // Raising the fog also shuts down an entry still active from an earlier attempt.
  SegmentOpen(true);
  auto* ce = Main();
  if (PhotonManager::Connected) {
    // Only the host makes the room private and announces the fight; a guest got here through that
    // announcement.
    if (!Guest()) {
      if (auto* rooms = PhotonManager::Current()) rooms->SetRoomPrivate(true);
      if (ce) ce->SyncEvent(ControllerIndex, GlobalFogMasterInstance::kFog);
    }
    // A player alone in the room leaves it first, and the fight starts from the disconnect
    // callback. The return prevents a second StartBF, and the reference lets the callback notice
    // that the character has gone.
    if (PhotonManager::CountPlayers() == 1) {
      if (auto* rooms = PhotonManager::Current()) {
        engine::Log::Warning("force disconnect for fix some disconnect bugs");
        engine::Ref<MainCharacterEntity> character(ce);
        rooms->Disconnect(engine::Action<>([this, character] { StartBF(character.Get()); }).TiedTo(*this));
        return;
      }
    }
  }
  StartBF(ce);
}

void InteractiveBossFight::SegmentOpen(bool v) {
  if (auto* entry = getBaseBFEntry(); v && entry && entry->actived) entry->ShutDown(false);
  if (auto* wall = parent.Get()) wall->SetActive(v);
  if (auto* box = trigCollider.Get()) box->SetEnabled(v);
}

void InteractiveBossFight::StartBF(MainCharacterEntity* ce) {
  if (ce && ce->InfoComponent) ce->InfoComponent->Dodge = true;
  auto* windows = UISingleton::Current();
  windows->HideWindow<GamePlayWindow>();
  auto* fade = windows->ShowPopUp<LoadingFade>();
  // Disabled at once, so the fog cannot be triggered again during the fade.
  if (auto* box = trigCollider.Get()) box->SetEnabled(false);
  // The sequence continues only from this callback, once the screen is covered, which hides the
  // player's jump to Ppos.
  if (fade) fade->OnLoadIn(engine::Action<>(this, &InteractiveBossFight::PrepareToShow));
  // Counts attempts until a victory; ProgressUp reports the number and resets it.
  ++counterBK;
}

void InteractiveBossFight::PrepareToShow() {
  if (auto* entry = getBaseBFEntry(); bfEntryEnable && entry) entry->Prewarm(this);
  auto* ce = Main();
  if (ce && ce->MovementComponent) {
    ce->MovementComponent->ForceSetPosition(Ppos);
    ce->MovementComponent->ForceSetEulerAngles(Prot);
    ce->MovementComponent->SetMovementDeltas(0, 0);
  }
  // Control stays locked until WaitPrepareRoutine releases it.
  if (ce) ce->cantControll = true;
  ShowBlock(kBlockBack, true);
  ShowBlock(kBlockFight, false);
  // A guest does not create the boss here. It waits for the host's ready message, which reaches
  // EventAndEntityReady through GlobalFogMaster::ReadyEventBF.
  if (!Guest()) {
    EventAndEntityReady();
    if (ce && ce->InfoComponent && ce->InfoComponent->Sync())
      if (auto* stream = ce->StreamComponent.Get()) stream->SendReadyBF(ControllerIndex);
  }
  // Opens the gate at the top of WaitPrepareRoutine, so it must follow the placing of the player
  // and the blockers.
  prepared = true;
}

void InteractiveBossFight::EventAndEntityReady() {
  GetObject().SetActive(true);
  PrepareBs();
  waitRoutine = StartRoutine(WaitPrepareRoutine());
}

void InteractiveBossFight::PrepareBs() {
  // Without a key no boss is created and BOSSENTITY stays as it was.
  if (bossKey.empty()) return;
  if (auto* ce = Main()) ce->InBossFight = true;
  auto* boss = EntityManager::Current()->CreateMob(bossKey, Bpos, Brot);
  BOSSENTITY.Reset(boss);
  if (!boss) return;
  boss->ExecuteRessurection(true);
  // With an entry enabled, the boss's defeat is not wired to ProgressUp; the entry has to call it,
  // as BlackKnightEntry::Completed does. Otherwise this boss's death wins the fight.
  if (auto* entry = getBaseBFEntry(); bfEntryEnable && entry)
    boss->baseBFEntry.Reset(entry);
  else
    boss->Defeated += engine::Action<>(this, &InteractiveBossFight::ProgressUp);
  // The boss stays passive behind the fade until StartFight switches its brain on.
  boss->Brain(false);
  if (boss->MovementComponent) {
    boss->MovementComponent->ForceSetPosition(Bpos);
    boss->MovementComponent->ForceSetEulerAngles(Brot);
  }
}

engine::Routine InteractiveBossFight::WaitPrepareRoutine() {
  // On a guest the host's message can arrive before the local fade has finished, and this wait
  // holds the rest back until the player is placed.
  co_await engine::Until([this] { return prepared; });
  if (auto* ce = Main()) {
    ce->cantControll = false;
    if (ce->InfoComponent) ce->InfoComponent->Dodge = false;
    ce->InBossFight = true;
  }
  auto* camera = CameraProccesor::Current();
  camera->SetMainDefault();
  // The camera is off while its rig jumps to the player, and comes back only after another frame
  // and physics step.
  camera->Disable();
  co_await engine::NextPhysicsStep();
  // The character is looked up again because it may have disappeared during the wait.
  if (auto* rig = camera->CameraTransform.Get(); rig && Main() && Main()->MovementComponent)
    rig->SetPosition(Main()->MovementComponent->CurrentPosition() + kRigLift);
  co_await engine::NextFrame();
  co_await engine::NextPhysicsStep();
  camera->Enable();
  if (auto* boss = BOSSENTITY.Get()) {
    if (boss->MovementComponent) boss->MovementComponent->ForceSetPosition(EndPointBoss);
    // The host keeps the screen covered until the boss's network stream exists. The wait also ends
    // when the boss is gone or not synchronised, or when no other player is left, so it cannot
    // hang on a stream nobody needs.
    if (PhotonManager::Connected && PhotonManager::WeAreInRoom() && !Guest()) {
      engine::Ref<AIEntity> watched(boss);
      // The wait captures a plain pointer: g++ 12 destroys the closure of an awaited expression twice.
      const engine::Ref<AIEntity>* held = &watched;
      co_await engine::Until([held] {
        AIEntity* mob = held->Get();
        if (!mob || !mob->InfoComponent || !mob->InfoComponent->Sync()) return true;
        if (PhotonManager::GetCountPlayers() <= 1) return true;
        auto* stream = mob->StreamComponent.Get();
        return stream && stream->Created;
      });
    }
  }
  auto* windows = UISingleton::Current();
  windows->ShowWindow<GamePlayWindow>();
  if (auto* fade = windows->GetWindow<LoadingFade>()) {
    engine::Ref<LoadingFade> fading(fade);
    // Two callbacks run in turn: the first starts the fade-out, and the end of that fade starts
    // the fight. Without a LoadingFade window StartFight is not called from here.
    fade->AfterAct(engine::Action<>([this, fading] {
                     if (auto* again = fading.Get())
                       again->OnLoadOut(engine::Action<>(this, &InteractiveBossFight::StartFight), false);
                   }).TiedTo(*this));
  }
}

void InteractiveBossFight::StartFight() {
  if (startPlayAfterBegin) StartMusicBFPlay();
  if (auto* box = trigCollider.Get()) box->SetEnabled(false);
  auto* boss = BOSSENTITY.Get();
  // On a guest the brain stays off. Elsewhere the one point of hate gives the boss the main
  // character as its first opponent.
  if (boss && !Op::IsJoined) {
    boss->Brain(true);
    boss->AddHateVal(PlayerEntity::MainCharacterGUID(), 1);
  }
  if (auto* entry = getBaseBFEntry(); bfEntryEnable && entry) entry->BeginFightAct();
  ShowBlock(kBlockFight, true);
}

// Repeats the camera and HUD steps without creating the boss again; if `prepared` is still set,
// the first wait passes straight through.
void InteractiveBossFight::MoveAfterOut() { waitRoutine = StartRoutine(WaitPrepareRoutine()); }

void InteractiveBossFight::ProgressUp() {
  if (startPlayAfterBegin) StopMusicBFPlay();
  // Sent before the reset: two failed attempts and then a victory report 3.
  AppHelper::Current()->SendEvent("BossHunting/" + bossKey + "/" + std::to_string(counterBK));
  counterBK = 0;
  for (auto& handle : ppat) {
    if (auto* particles = handle.Get()) {
      particles->StopEmitting(true);
      particles->GetObject().SetActive(false);
    }
  }
  ShowBlock(kBlockBack, false);
  ShowBlock(kBlockFight, false);
  Op::SendBosses(GlobalIndex);
  // Shuts down an active entry and clears the fight state, so it has to run while this object is
  // still active; deactivation comes last.
  CancelBF();
  if (shownot)
    if (auto* banner = UISingleton::Current()->ShowPopUp<PreviewLocationPopUp>())
      banner->Show(world_prompt::Text(ketnot));
  // Undoes the privacy the host set in Activate.
  if (!Guest())
    if (auto* rooms = PhotonManager::Current()) rooms->SetRoomPrivate(false);
  GetObject().SetActive(false);
}

void InteractiveBossFight::CancelBF() {
  if (startPlayAfterBegin) StopMusicBFPlay();
  // The test is on `actived`, which BaseBFEntry::ShutDown clears, so an entry that is already shut
  // down is not shut down again.
  if (auto* entry = getBaseBFEntry(); entry && entry->actived) entry->ShutDown(false);
  if (auto* ce = Main()) ce->InBossFight = false;
  if (auto* boss = BOSSENTITY.Get()) {
    boss->Cancel();
    // A guest's copy goes with the fight; a beaten one is still dying and its own death handling removes it, after
    // its rewards.
    if (Guest() && !boss->dead) EntityManager::Current()->RemoveControlledEntity(boss->InfoComponent->GUID);
  }
  prepared = false;
}

void InteractiveBossFight::StartMusicBFPlay() {
  auto* source = bfSFx.Get();
  if (!source) return;
  source->SetVolume(PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->musicVolume : 1.0f);
  source->SetLoop(true);
  if (auto* audio = AudioManager::Current()) audio->PlaySoundLoop(source, soundKey);
}

void InteractiveBossFight::StopMusicBFPlay() {
  auto* source = bfSFx.Get();
  if (!source) return;
  // A victory gets here twice, from ProgressUp and again from CancelBF; the second call finds the
  // source already stopped.
  if (source->IsPlaying()) source->Stop();
  source->SetClip(nullptr);
}

TARNMAIN_COMPONENT(InteractiveBossFight);
