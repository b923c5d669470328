#include "game/cloud/fire_base_processor.hpp"

#include "engine/core/log.hpp"

engine::Routine FireBaseProcessor::Init(Done) {
  engine::Unbuilt("FireBaseProcessor::Init");
  co_return;
}
void FireBaseProcessor::Offline() { engine::Unbuilt("FireBaseProcessor::Offline"); }
void FireBaseProcessor::StartWithCheckOfReg(Done) { engine::Unbuilt("FireBaseProcessor::StartWithCheckOfReg"); }
void FireBaseProcessor::CheckVersion(Number) { engine::Unbuilt("FireBaseProcessor::CheckVersion"); }
void FireBaseProcessor::FailConnection(Done) { engine::Unbuilt("FireBaseProcessor::FailConnection"); }
void FireBaseProcessor::GetMMpoints(const std::string&, Number) { engine::Unbuilt("FireBaseProcessor::GetMMpoints"); }
void FireBaseProcessor::SetMMpoints(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SetMMpoints"); }
void FireBaseProcessor::GetPvP(const std::string&, Number) { engine::Unbuilt("FireBaseProcessor::GetPvP"); }
void FireBaseProcessor::SetPvP(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SetPvP"); }
void FireBaseProcessor::GetEnergy(const std::string&, Number) { engine::Unbuilt("FireBaseProcessor::GetEnergy"); }
void FireBaseProcessor::SetEnergy(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SetEnergy"); }
void FireBaseProcessor::GetClass(const std::string&, Number) { engine::Unbuilt("FireBaseProcessor::GetClass"); }
void FireBaseProcessor::SetClass(const std::string&, int, Done) { engine::Unbuilt("FireBaseProcessor::SetClass"); }
void FireBaseProcessor::GetCraftLine(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetCraftLine"); }
void FireBaseProcessor::SetCraftLine(const std::string&, const std::string&, Done) {
  engine::Unbuilt("FireBaseProcessor::SetCraftLine");
}
void FireBaseProcessor::PushQuestCompleted(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::PushQuestCompleted");
}
void FireBaseProcessor::PushQuestProgress(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::PushQuestProgress");
}
void FireBaseProcessor::GetQuestData(const std::string&, engine::Action<std::string, std::string>) {
  engine::Unbuilt("FireBaseProcessor::GetQuestData");
}
void FireBaseProcessor::SetBoxes(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::SetBoxes");
}
void FireBaseProcessor::SetBosses(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::SetBosses");
}
void FireBaseProcessor::SetKNCP(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::SetKNCP");
}
void FireBaseProcessor::GetBoxes(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetBoxes"); }
void FireBaseProcessor::GetBosses(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetBosses"); }
void FireBaseProcessor::GetKNCP(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetKNCP"); }
void FireBaseProcessor::CheckCountOfCharacters(engine::Action<std::int64_t>) {
  engine::Unbuilt("FireBaseProcessor::CheckCountOfCharacters");
}
void FireBaseProcessor::CheckProgress(const std::string&, Number) {
  engine::Unbuilt("FireBaseProcessor::CheckProgress");
}
void FireBaseProcessor::CreateCharacter(const std::string&, const std::string&, const std::string&,
                                        const std::vector<std::string>&, const std::vector<std::string>&,
                                        const std::vector<std::int32_t>&, int, const std::vector<std::int32_t>&, Done) {
  engine::Unbuilt("FireBaseProcessor::CreateCharacter");
}
void FireBaseProcessor::GetCoupons(const std::string&, Texts) { engine::Unbuilt("FireBaseProcessor::GetCoupons"); }
void FireBaseProcessor::SetCoupon(const std::string&, const std::vector<std::string>&) {
  engine::Unbuilt("FireBaseProcessor::SetCoupon");
}
void FireBaseProcessor::GetHealth(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetHealth"); }
void FireBaseProcessor::GetMana(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetMana"); }
void FireBaseProcessor::SendHealth(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SendHealth"); }
void FireBaseProcessor::SendMana(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SendMana"); }
void FireBaseProcessor::GetPosition(const std::string&, engine::Action<int, std::string>) {
  engine::Unbuilt("FireBaseProcessor::GetPosition");
}
void FireBaseProcessor::SendPosition(const std::string&, int, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::SendPosition");
}
void FireBaseProcessor::Dead(const std::string&, int, Done) { engine::Unbuilt("FireBaseProcessor::Dead"); }
void FireBaseProcessor::GetStatusDead(const std::string&, Number) {
  engine::Unbuilt("FireBaseProcessor::GetStatusDead");
}
void FireBaseProcessor::SetBindConsumePanel(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::SetBindConsumePanel");
}
void FireBaseProcessor::GetBindConsumePanel(const std::string&, Text) {
  engine::Unbuilt("FireBaseProcessor::GetBindConsumePanel");
}
void FireBaseProcessor::AddSpell(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::AddSpell");
}
void FireBaseProcessor::AttuneSpells(const std::string&, const std::string&) {
  engine::Unbuilt("FireBaseProcessor::AttuneSpells");
}
void FireBaseProcessor::GetSpells(const std::string&, Text) { engine::Unbuilt("FireBaseProcessor::GetSpells"); }
void FireBaseProcessor::GetAttunedSpells(const std::string&, Text) {
  engine::Unbuilt("FireBaseProcessor::GetAttunedSpells");
}
void FireBaseProcessor::SubcribeChangeStat(const std::string&, std::shared_ptr<RefreshDefRate>) {
  engine::Unbuilt("FireBaseProcessor::SubcribeChangeStat");
}
void FireBaseProcessor::UnsubcribeChangeStat(const std::string&) {
  engine::Unbuilt("FireBaseProcessor::UnsubcribeChangeStat");
}
void FireBaseProcessor::UploadCharacteristics(const std::string&, const std::vector<std::int32_t>&, int, Done) {
  engine::Unbuilt("FireBaseProcessor::UploadCharacteristics");
}
void FireBaseProcessor::DeleteCharacter(const std::string&, Done) {
  engine::Unbuilt("FireBaseProcessor::DeleteCharacter");
}
void FireBaseProcessor::UploadCharList(Done) { engine::Unbuilt("FireBaseProcessor::UploadCharList"); }
void FireBaseProcessor::GetCharacterName(const std::string&, Text) {
  engine::Unbuilt("FireBaseProcessor::GetCharacterName");
}
void FireBaseProcessor::GetCWESlot(const std::string&, Number) { engine::Unbuilt("FireBaseProcessor::GetCWESlot"); }
void FireBaseProcessor::ChangeCWESlot(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::ChangeCWESlot"); }
void FireBaseProcessor::GetGold(const std::string&, engine::Action<std::uint32_t>) {
  engine::Unbuilt("FireBaseProcessor::GetGold");
}
void FireBaseProcessor::SetLvl(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SetLvl"); }
void FireBaseProcessor::SetFp(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SetFp"); }
void FireBaseProcessor::SetLCheckPoint(const std::string&, int) {
  engine::Unbuilt("FireBaseProcessor::SetLCheckPoint");
}
void FireBaseProcessor::SetProgress(const std::string&, int) { engine::Unbuilt("FireBaseProcessor::SetProgress"); }
void FireBaseProcessor::SetExp(const std::string&, std::uint32_t) { engine::Unbuilt("FireBaseProcessor::SetExp"); }
void FireBaseProcessor::SetSP(const std::string&, std::uint32_t) { engine::Unbuilt("FireBaseProcessor::SetSP"); }
void FireBaseProcessor::SetGold(const std::string&, std::uint32_t) { engine::Unbuilt("FireBaseProcessor::SetGold"); }
void FireBaseProcessor::GetCharacterInventory(const std::string&, Texts) {
  engine::Unbuilt("FireBaseProcessor::GetCharacterInventory");
}
void FireBaseProcessor::UploadInventoryItem(const std::string&, const std::string&, const std::string&, Done) {
  engine::Unbuilt("FireBaseProcessor::UploadInventoryItem");
}
void FireBaseProcessor::RemoveFromInventorItem(const std::string&, const std::string&, Done) {
  engine::Unbuilt("FireBaseProcessor::RemoveFromInventorItem");
}
void FireBaseProcessor::UploadEquiped(const std::string&, int, const std::string&, Done) {
  engine::Unbuilt("FireBaseProcessor::UploadEquiped");
}
void FireBaseProcessor::GetExpFp(const std::string&, engine::Action<std::uint32_t, int>) {
  engine::Unbuilt("FireBaseProcessor::GetExpFp");
}
void FireBaseProcessor::GetSP(const std::string&, engine::Action<std::uint32_t>) {
  engine::Unbuilt("FireBaseProcessor::GetSP");
}
void FireBaseProcessor::GetLastCheckPoint(const std::string&, Number) {
  engine::Unbuilt("FireBaseProcessor::GetLastCheckPoint");
}
void FireBaseProcessor::GetCharacterParams(const std::string&, engine::Action<int, std::vector<std::int32_t>>) {
  engine::Unbuilt("FireBaseProcessor::GetCharacterParams");
}
void FireBaseProcessor::GetCharacterData(
    const std::string&, engine::Action<std::string, std::vector<std::string>, std::vector<std::string>>) {
  engine::Unbuilt("FireBaseProcessor::GetCharacterData");
}

TARNMAIN_COMPONENT(FireBaseProcessor);
