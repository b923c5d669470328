#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "game/motion/animation/iteration_ik.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"

/// The body of players and humanoid NPCs and mobs: it runs the foot and head passes, takes the face colours and
/// blend shapes, hides and shows the head, and spawns footstep effects with footstep sound keys.
class HumanoidWrapper : public EntityWrapper {
 public:
  /// Pool id of the footstep effect.
  std::int32_t stepVieha = -1;
  ::FootIK FootIk;
  HeadIKLookTarget HeadIk;
  /// The passes in use, in run order.
  std::vector<IterationIK*> itIK;
  bool IKIterationActive = false;
  /// The least squared distance a foot must travel between two footstep effects.
  float penetration = 0.7f;
  engine::Vec3 penetrationR{0};
  engine::Vec3 penetrationL{0};
  bool BlockStepsWhenInvisible = false;
  int roll_st = 1;
  int roll_en = 3;
  int roll = 0;

  void Init() override;
  void Disable() override;
  void SetSkinColor(const engine::Color& colorChar);
  void SetEyeColor(const engine::Color& color);
  void SetEyeShadowColor(const engine::Color& color);
  void SetLipColor(const engine::Color& color);
  void SetBlendShape(int index, float value);
  void SetBlendShapes(const std::vector<float>& bShapes);
  void ShowHead(bool actived);
  void StepR();
  void StepL();
  void StepVSfx(const engine::Vec3& point);

  void Fields(engine::FieldVisitor& v) override;
  void OnAnimatorIK(int layer) override;
  void OnAnimationEvent(std::string_view name, float number, std::string_view text) override;

 private:
  void Step(engine::Object* foot, engine::Vec3& last);
  void SetMainColor(int material, const char* property, const engine::Color& color);
};

/// The body of non-humanoid creatures: it spawns step and stomp effects, shakes the camera with them, and plays a
/// custom sound effect.
class CreatureWrapper : public EntityWrapper {
 public:
  std::int32_t stepVieha = -1;
  std::int32_t customViehaA = -1;
  std::int32_t customViehaB = -1;
  /// [0] the right foot, [1] the left foot.
  std::vector<engine::Ref<engine::Object>> foots;
  bool wantShake = true;
  /// Camera shake strength and duration: [0] for steps, [1] for stomps.
  std::vector<float> shakeStr;
  std::vector<float> shakeDrtn;
  float penetration = 0.7f;
  engine::Vec3 penetrationR{0};
  engine::Vec3 penetrationL{0};
  bool BlockStepsWhenInvisible = false;

  void StepR(float shakeDelay);
  void StepL(float shakeDelay);
  void StompR(float shakeDelay);
  void StompL(float shakeDelay);
  void CustomSound();
  void StepVSfx(int id, const engine::Vec3& point, float str, float dr, float shakeDelay);

  void Fields(engine::FieldVisitor& v) override;
  void OnAnimationEvent(std::string_view name, float number, std::string_view text) override;

 private:
  engine::Object* Foot(std::size_t index) const;
  void Step(std::size_t foot, engine::Vec3& last, float shakeDelay);
  void Stomp(std::size_t foot, engine::Vec3& last, float shakeDelay);
  float Value(const std::vector<float>& values, std::size_t index) const;
};
