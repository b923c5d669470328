#include "game/entities/character_entity.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

CharacterEntity::CharacterEntity()
    : InfoComponent(std::make_shared<::InfoComponent>()),
      StatComponent(std::make_shared<::StatComponent>()),
      SkinComponent(std::make_shared<::SkinComponent>()),
      MovementComponent(std::make_shared<::MovementComponent>()) {}

CharacterEntity::~CharacterEntity() = default;

void CharacterEntity::Destroy() { MarkDestroyed(); }

void CharacterEntity::Net_SetStreamComponent(::StreamComponent* stream) {
  if (auto* previous = StreamComponent.Get(); previous && previous != stream)
    engine::Object::Destroy(&previous->GetObject());
  StreamComponent.Reset(stream);
  InfoComponent->sync = stream != nullptr;
}

void CharacterEntity::Offline_Prepare() { InfoComponent->sync = false; }

void CharacterEntity::ExecutePhysic() { engine::Unbuilt("CharacterEntity::ExecutePhysic"); }
void CharacterEntity::InitComponents() { engine::Unbuilt("CharacterEntity::InitComponents"); }
void CharacterEntity::ReSetWrapperData(std::shared_ptr<CharacterWrapperData>) {
  engine::Unbuilt("CharacterEntity::ReSetWrapperData");
}
SkinWearObject* CharacterEntity::EquipWear(std::uint32_t, int, bool) {
  engine::Unbuilt("CharacterEntity::EquipWear");
  return nullptr;
}
void CharacterEntity::SetSide(int team) {
  InfoComponent->Team = team;
  engine::Unbuilt("CharacterEntity::SetSide");
}
void CharacterEntity::ExecuteRessurection(bool) { engine::Unbuilt("CharacterEntity::ExecuteRessurection"); }
void CharacterEntity::MakeInfHP() { engine::Unbuilt("CharacterEntity::MakeInfHP"); }
void CharacterEntity::Parry() { engine::Unbuilt("CharacterEntity::Parry"); }
void CharacterEntity::ExecuteRoll(float, float) { engine::Unbuilt("CharacterEntity::ExecuteRoll"); }
void CharacterEntity::ExecuteAttack(int) { engine::Unbuilt("CharacterEntity::ExecuteAttack"); }
void CharacterEntity::WallBreak() { engine::Unbuilt("CharacterEntity::WallBreak"); }
void CharacterEntity::ExecuteSprintAttack() { engine::Unbuilt("CharacterEntity::ExecuteSprintAttack"); }
void CharacterEntity::ExecuteDodgeAttack() { engine::Unbuilt("CharacterEntity::ExecuteDodgeAttack"); }
void CharacterEntity::ExecuteBlock(bool) { engine::Unbuilt("CharacterEntity::ExecuteBlock"); }
void CharacterEntity::ExecuteBackStab() { engine::Unbuilt("CharacterEntity::ExecuteBackStab"); }
void CharacterEntity::AffectBackStab(const std::string&, engine::Vec3, engine::Quat, int, bool) {
  engine::Unbuilt("CharacterEntity::AffectBackStab");
}
void CharacterEntity::RotateWhenMoving(float) { engine::Unbuilt("CharacterEntity::RotateWhenMoving"); }
void CharacterEntity::ExecuteDisbalanced(float, bool, bool) { engine::Unbuilt("CharacterEntity::ExecuteDisbalanced"); }
void CharacterEntity::Falling() { engine::Unbuilt("CharacterEntity::Falling"); }
void CharacterEntity::Landing() { engine::Unbuilt("CharacterEntity::Landing"); }
void CharacterEntity::HardLanding() { engine::Unbuilt("CharacterEntity::HardLanding"); }
void CharacterEntity::LockTarget(engine::Object*) { engine::Unbuilt("CharacterEntity::LockTarget"); }
engine::Object* CharacterEntity::GetLockCollider() {
  engine::Unbuilt("CharacterEntity::GetLockCollider");
  return nullptr;
}
void CharacterEntity::PrepareArrow() { engine::Unbuilt("CharacterEntity::PrepareArrow"); }
void CharacterEntity::ShotNuke(engine::Vec3, engine::Vec3, int, int&, const std::string&) {
  engine::Unbuilt("CharacterEntity::ShotNuke");
}
void CharacterEntity::ExecuteCastSpell(int, float, int, std::shared_ptr<MetaSpell>) {
  engine::Unbuilt("CharacterEntity::ExecuteCastSpell");
}
void CharacterEntity::SubcrubeSuccesfullCast(engine::Action<bool>) {
  engine::Unbuilt("CharacterEntity::SubcrubeSuccesfullCast");
}
EffectObject* CharacterEntity::RealiseSpell(int, engine::Vec3, engine::Quat, int, bool, const std::string&) {
  engine::Unbuilt("CharacterEntity::RealiseSpell");
  return nullptr;
}
void CharacterEntity::ArmRealiseSpell(int, bool, float) { engine::Unbuilt("CharacterEntity::ArmRealiseSpell"); }
void CharacterEntity::Effect_Disable_Recieved(int) { engine::Unbuilt("CharacterEntity::Effect_Disable_Recieved"); }
void CharacterEntity::Effect_Final_Recieved(int, engine::Vec3, const std::string&) {
  engine::Unbuilt("CharacterEntity::Effect_Final_Recieved");
}
void CharacterEntity::Effect_CustomBind_Recieved(int, engine::Vec3, bool) {
  engine::Unbuilt("CharacterEntity::Effect_CustomBind_Recieved");
}
void CharacterEntity::CollisionEffect(int) { engine::Unbuilt("CharacterEntity::CollisionEffect"); }
void CharacterEntity::GettedDamage(const std::string&, int, int, engine::Vec3, bool) {
  engine::Unbuilt("CharacterEntity::GettedDamage");
}
void CharacterEntity::Restore(std::array<int, 3>) { engine::Unbuilt("CharacterEntity::Restore"); }
void CharacterEntity::CurrentHpChange(float) { engine::Unbuilt("CharacterEntity::CurrentHpChange"); }
void CharacterEntity::ExecuteDeathByAffect() { engine::Unbuilt("CharacterEntity::ExecuteDeathByAffect"); }
void CharacterEntity::Resed() { engine::Unbuilt("CharacterEntity::Resed"); }
void CharacterEntity::SetWeapon(std::uint32_t, int, bool) { engine::Unbuilt("CharacterEntity::SetWeapon"); }
void CharacterEntity::SetWeaponState(int) { engine::Unbuilt("CharacterEntity::SetWeaponState"); }
void CharacterEntity::SetCheckMetaID(std::uint32_t) { engine::Unbuilt("CharacterEntity::SetCheckMetaID"); }
void CharacterEntity::SetWearState(int, int) { engine::Unbuilt("CharacterEntity::SetWearState"); }
void CharacterEntity::UnEquipWeapon() { engine::Unbuilt("CharacterEntity::UnEquipWeapon"); }
void CharacterEntity::UnEquip(int) { engine::Unbuilt("CharacterEntity::UnEquip"); }
void CharacterEntity::SetShieldInfo(ItemRef shield) { InfoComponent->ShieldInfo = std::move(shield); }
void CharacterEntity::DefenceChanged() { engine::Unbuilt("CharacterEntity::DefenceChanged"); }
void CharacterEntity::AddStackStatusSh(std::shared_ptr<MetaSpell>, int, int, const std::string&) {
  engine::Unbuilt("CharacterEntity::AddStackStatusSh");
}
void CharacterEntity::CriticalAffectBegin(int, float) { engine::Unbuilt("CharacterEntity::CriticalAffectBegin"); }
void CharacterEntity::CriticalAffectEnd(int) { engine::Unbuilt("CharacterEntity::CriticalAffectEnd"); }
void CharacterEntity::RemoveStackStatusSh(int) { engine::Unbuilt("CharacterEntity::RemoveStackStatusSh"); }
void CharacterEntity::PureDamage(const std::string&, int) { engine::Unbuilt("CharacterEntity::PureDamage"); }
void CharacterEntity::AddStackStatus(int, int, int, const std::string&) {
  engine::Unbuilt("CharacterEntity::AddStackStatus");
}
bool CharacterEntity::ChangePositionAndEventsLocked() const {
  engine::Unbuilt("CharacterEntity::ChangePositionAndEventsLocked");
  return false;
}
