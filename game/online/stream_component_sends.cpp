/*
 * Gives the listed StreamComponent methods bodies that do one thing: pass the method's own
 * qualified name to engine::Unbuilt. The arguments are not used, which is why the parameters carry
 * types but no names. No field of the component is read or written here, so these bodies share no
 * state and need no order among themselves. The name is a literal written out in each body, so
 * renaming a method means changing its string as well; the compiler does not compare the two.
 */
#include "engine/core/log.hpp"
#include "game/online/stream_component.hpp"

void StreamComponent::SetTransformValues(engine::Vec3, engine::Quat) {
  engine::Unbuilt("StreamComponent::SetTransformValues");
}
void StreamComponent::SetAnimatorAxis(float, float) { engine::Unbuilt("StreamComponent::SetAnimatorAxis"); }
void StreamComponent::ExecuteAttack(int) { engine::Unbuilt("StreamComponent::ExecuteAttack"); }
void StreamComponent::ExecuteSprintAttack() { engine::Unbuilt("StreamComponent::ExecuteSprintAttack"); }
void StreamComponent::ExecuteDodgeAttack() { engine::Unbuilt("StreamComponent::ExecuteDodgeAttack"); }
void StreamComponent::ExecuteRoll(float, float) { engine::Unbuilt("StreamComponent::ExecuteRoll"); }
void StreamComponent::ExecuteParry() { engine::Unbuilt("StreamComponent::ExecuteParry"); }
void StreamComponent::SendBlock(bool) { engine::Unbuilt("StreamComponent::SendBlock"); }
void StreamComponent::WallBreak() { engine::Unbuilt("StreamComponent::WallBreak"); }
void StreamComponent::ExecuteBackStab() { engine::Unbuilt("StreamComponent::ExecuteBackStab"); }
// Takes the same parameter types as AffectBackStabToOwner, so a call to the wrong one of the two
// still compiles; only the name passed on tells them apart.
void StreamComponent::AffectBackStab(engine::Vec3, engine::Quat, int) {
  engine::Unbuilt("StreamComponent::AffectBackStab");
}
void StreamComponent::AffectBackStabToOwner(engine::Vec3, engine::Quat, int) {
  engine::Unbuilt("StreamComponent::AffectBackStabToOwner");
}
void StreamComponent::CastSpell(int, float, int) { engine::Unbuilt("StreamComponent::CastSpell"); }
// The text comes by reference and is sure to live only for the call, whereas the vector and the
// rotation are copies. A body that puts work off until later has to copy the text first.
void StreamComponent::RealiseSpell(int, engine::Vec3, engine::Quat, int, const std::string&) {
  engine::Unbuilt("StreamComponent::RealiseSpell");
}
void StreamComponent::ArmRealiseSpell(int, float) { engine::Unbuilt("StreamComponent::ArmRealiseSpell"); }
void StreamComponent::PrepareNuke() { engine::Unbuilt("StreamComponent::PrepareNuke"); }
void StreamComponent::ShotNuke(engine::Vec3, engine::Vec3, int, const std::string&) {
  engine::Unbuilt("StreamComponent::ShotNuke");
}
// An int and a float convert into each other implicitly, so arguments given in the wrong order
// still compile.
void StreamComponent::ShareCriticalView(int, float) { engine::Unbuilt("StreamComponent::ShareCriticalView"); }
void StreamComponent::ShareRemove(int) { engine::Unbuilt("StreamComponent::ShareRemove"); }
void StreamComponent::SendAddStatusToHost(int, int, int, const std::string&) {
  engine::Unbuilt("StreamComponent::SendAddStatusToHost");
}
void StreamComponent::ManaBurn(int) { engine::Unbuilt("StreamComponent::ManaBurn"); }
void StreamComponent::SendDefence() { engine::Unbuilt("StreamComponent::SendDefence"); }
// Has one int fewer than Damage; the remaining parameters have the same types in the same order.
void StreamComponent::SimpleDamage(const std::string&, int, int, engine::Vec3, bool) {
  engine::Unbuilt("StreamComponent::SimpleDamage");
}
void StreamComponent::Damage(const std::string&, int, int, int, engine::Vec3, bool) {
  engine::Unbuilt("StreamComponent::Damage");
}
void StreamComponent::PureDamage(const std::string&, int) { engine::Unbuilt("StreamComponent::PureDamage"); }
void StreamComponent::ChangedCurrentPercentHp(float) { engine::Unbuilt("StreamComponent::ChangedCurrentPercentHp"); }
void StreamComponent::DisBalanced(float, bool) { engine::Unbuilt("StreamComponent::DisBalanced"); }
void StreamComponent::Death(const std::string&) { engine::Unbuilt("StreamComponent::Death"); }
void StreamComponent::DeathByAffect() { engine::Unbuilt("StreamComponent::DeathByAffect"); }
void StreamComponent::Ressurection() { engine::Unbuilt("StreamComponent::Ressurection"); }
void StreamComponent::Resed() { engine::Unbuilt("StreamComponent::Resed"); }
void StreamComponent::SendFalling() { engine::Unbuilt("StreamComponent::SendFalling"); }
void StreamComponent::SendLanding() { engine::Unbuilt("StreamComponent::SendLanding"); }
void StreamComponent::HardLanding() { engine::Unbuilt("StreamComponent::HardLanding"); }
void StreamComponent::RotateWhenMoving(float) { engine::Unbuilt("StreamComponent::RotateWhenMoving"); }
void StreamComponent::SendLockTarget(const std::string&) { engine::Unbuilt("StreamComponent::SendLockTarget"); }
// SetWeapon and SetWear share one parameter list, but their counterparts differ: UnEquipWear takes
// an int and UnEquipWeapon takes nothing.
void StreamComponent::SetWeapon(int, int, bool) { engine::Unbuilt("StreamComponent::SetWeapon"); }
void StreamComponent::SetWear(int, int, bool) { engine::Unbuilt("StreamComponent::SetWear"); }
void StreamComponent::UnEquipWeapon() { engine::Unbuilt("StreamComponent::UnEquipWeapon"); }
void StreamComponent::UnEquipWear(int) { engine::Unbuilt("StreamComponent::UnEquipWear"); }
void StreamComponent::SyncEvent(int, const std::string&) { engine::Unbuilt("StreamComponent::SyncEvent"); }
void StreamComponent::SendReadyBF(int) { engine::Unbuilt("StreamComponent::SendReadyBF"); }
