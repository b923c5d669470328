#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/world/boss/base_bf_entry.hpp"
#include "game/world/boss/scene_fog_fade.hpp"

namespace engine {
class Material;
}
class AIEntity;
class ControllableCharacter;

/// The wyvern encounter: two spirits stand in the arena while the fog thickens and they speak; when the player
/// closes their talk the spirits fade, the wyvern wakes and dissolves into view. Its defeat fades to black, puts the
/// player at a set spot and fades back with a closing line before the victory is recorded. In a shared world the
/// host's close of the talk wakes the guests' wyverns too.
///
/// Authored fields: "spiritKeyDS", "spiritKeyLR", "posDs", "rotDS", "posLR", "rotLR", "wvrnKey", "brotWvrn",
/// "Noiser", "talkers", "texts", "ptalker", "ptext", "ftalker", "ftext", "finalPosPl", "finalColor", "density",
/// "dealationFadeIN".
class WvrnEntry : public BaseBFEntry {
 public:
  /// Where the wyvern lies.
  static constexpr engine::Vec3 kWyvernPosition{-760.7955f, 4.719347f, -768.746f};
  /// The dissolve property of the wyvern's materials.
  static constexpr const char* kDissolve = "_Clipp";

  std::string spiritKeyDS;
  std::string spiritKeyLR;
  engine::Vec3 posDs{0};
  engine::Vec3 rotDS{0};
  engine::Vec3 posLR{0};
  engine::Vec3 rotLR{0};
  std::string wvrnKey;
  engine::Vec3 brotWvrn{0};
  engine::Ref<ControllableCharacter> ds;
  engine::Ref<ControllableCharacter> lr;
  engine::Ref<AIEntity> wvrn;
  /// Shown while the encounter's fog lasts; its animator fades it with "fade".
  engine::Ref<engine::Object> Noiser;
  std::vector<std::string> talkers;
  std::vector<std::string> texts;
  std::string ptalker;
  std::string ptext;
  std::string ftalker;
  std::string ftext;
  engine::Vec3 finalPosPl{0};
  std::vector<std::shared_ptr<engine::Material>> collectedMats;
  /// The dissolve value, 0 (gone) to 1 (whole).
  float currentState = 0;
  bool enableFadeway = false;
  SceneFogFade fog{14.65f};

  void Fields(engine::FieldVisitor& v) override;
  void Prewarm(InteractiveBossFight* fight) override;
  void ShutDown(bool force) override;
  void Net_Begin() override { BeginDragon(); }
  void BeginFightAct() override;

  void BeginDragon();
  /// The wyvern's victory callback.
  void Completed();
  void MoveAfterOut();

 private:
  engine::Routine RoutineFadeIn();
  engine::Routine BeginDragonIE();
  /// These two run on the entity registry's object, so they outlive the encounter's scene.
  static engine::Routine FadeIn(engine::Ref<WvrnEntry> entry);
  static engine::Routine FadeOut(std::shared_ptr<SceneFogFade> state, engine::Ref<engine::Object> noiser,
                                 engine::Ref<WvrnEntry> entry);
  void SetDissolve(float value);
};
