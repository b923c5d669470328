#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/world/boss/base_bf_entry.hpp"
#include "game/world/boss/scene_fog_fade.hpp"

namespace engine {
class AudioSource;
class ParticleSystem;
class Renderer;
}  // namespace engine
class AIEntity;

/// The tutorial encounter: the first knight, struck down by lightning once it is hurt, is not the victory; a second
/// knight comes out of a darkening fog as soon as its spot is in view, and beating it wins the fight.
///
/// Authored fields: "keyBK", "EndPointBoss", "Brot", "particleBegin", "particleStorm", "lightingShocks",
/// "asLight", "psLighting", "lightTiming", "verbalChecker", "finalColor", "density", "dealationFadeIN".
class BlackKnightEntry : public BaseBFEntry {
 public:
  /// The NPC key of the tutorial's second knight.
  static constexpr const char* kTutorialKnight = "DarkKnight";
  /// The quest the victory starts.
  static constexpr int kQuestAfter = 0;

  std::string keyBK = kTutorialKnight;
  engine::Ref<AIEntity> BOSSENTITY;
  engine::Vec3 EndPointBoss{0};
  engine::Vec3 Brot{0};
  engine::Ref<engine::ParticleSystem> particleBegin;
  engine::Ref<engine::ParticleSystem> particleStorm;
  /// The lightning strikes: their objects, sounds and sparks, in parallel.
  std::vector<engine::Ref<engine::Object>> lightingShocks;
  std::vector<engine::Ref<engine::AudioSource>> asLight;
  std::vector<engine::Ref<engine::ParticleSystem>> psLighting;
  /// Seconds a strike stays visible.
  float lightTiming = 0.6f;
  /// The probe at the spot where the second knight enters.
  engine::Ref<engine::Renderer> verbalChecker;
  SceneFogFade fog{2.65f};
  /// Appearances of the second knight since the last victory.
  std::int32_t counterBK = 0;

  void Fields(engine::FieldVisitor& v) override;
  void Prewarm(InteractiveBossFight* fight) override;
  void BeginFightAct() override;
  void BeginShow() override;
  void ShutDown(bool force) override;

  /// Strike 0 at that point, at once.
  void HitLightOn(const engine::Vec3& targetPoint);
  engine::Routine Lighting(int ind, float viewdelay);
  /// The second knight's victory callback.
  void Completed();

 private:
  engine::Routine RoutineFadeIn();
  engine::Routine FadeOut();
  std::string KnightGuid() const { return keyBK + "boss"; }
};
