/*
 * Keeps the list of statuses on one entity and turns it into the numbers that combat asks for.
 * `AddStackStatus` asks the owner for leave, then refreshes an entry or appends a new one.
 * `Execute` collects frame time into fixed steps, ages the entries and sends periodic values back
 * to the owner. Removal has two phases: entries are first put in `ts`, and `CheckClear` later
 * erases them and tells the owner, so a loop over the list is not disturbed. The sums are worked
 * out from the live list on each call, so there is no cached total to keep in step.
 */
#include "game/entities/components/status_component.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/character_entity.hpp"

// Keeps the two lists the same length, since the sums index `addValues` with positions from
// `addtypes`. Missing values become 0 and surplus ones are dropped: types {3, 47} with values {10}
// store {10, 0}.
void TickStatus::ChangeTypeVal(const std::vector<std::int32_t>& types, const std::vector<std::int32_t>& values) {
  addtypes = types;
  addValues.assign(types.size(), 0);
  for (std::size_t i = 0; i < types.size() && i < values.size(); ++i) addValues[i] = values[i];
}

namespace {
int Signed(const TickStatus& status, int value) { return status.pasitive ? value : -value; }

// The result points into the spell's own tables, so it is usable only while the spell lives and
// those tables are unchanged. A level or index out of range gives null.
const SpellDefine* DefinitionOf(const MetaSpell& spell, int level, int index) {
  if (level < 0 || level >= static_cast<int>(spell.metaSpellLevel.size())) return nullptr;
  const auto& defines = spell.metaSpellLevel[level].SpellDefine;
  if (index < 0 || index >= static_cast<int>(defines.size())) return nullptr;
  return &defines[index];
}
}  // namespace

void StatusComponent::AddStackStatus(const std::shared_ptr<MetaSpell>& metaSpell, int indexDefine, int lvlspell,
                                     const std::string& sender) {
  if (!metaSpell) return;
  const SpellDefine* d = DefinitionOf(*metaSpell, lvlspell, indexDefine);
  if (!d) return;
  if (d->bSingle) {
    for (auto& status : tickStatus) {
      // The level is not compared, so another level of the same spell and definition refreshes
      // this entry instead of adding a second one.
      if (status->M_Id != metaSpell->MetaID || status->D_Id != indexDefine) continue;
      // The owner may refuse. The entry then keeps its old time, values and sender, though the
      // event is still raised.
      if (C_Ent && C_Ent->NewTickStatus(metaSpell->MetaID, indexDefine, lvlspell)) {
        status->CurrentTime = 0;
        status->ChangeTypeVal(d->tNumeric, d->iNumeric);
        status->frequency = d->frequency;
        status->masterLvl = lvlspell;
        status->sender = sender;
        C_Ent->ApprouveTickStatus(d->tNumeric, d->iNumeric);
      }
      TickStatusShift.Raise();
      return;
    }
  }
  if (!C_Ent || !C_Ent->NewTickStatus(metaSpell->MetaID, indexDefine, lvlspell)) {
    TickStatusShift.Raise();
    return;
  }
  // Runs before the new entry is appended and spares entries of the same spell, so several
  // definitions of one spell can coexist within a group. A group of 0 replaces nothing.
  if (metaSpell->Replacing_A_Group != 0) RemoveGroup(metaSpell->Replacing_A_Group, metaSpell->MetaID);
  auto status = std::make_shared<TickStatus>();
  status->FullTime = d->fNumeric;
  status->M_Id = metaSpell->MetaID;
  status->masterLvl = lvlspell;
  status->D_Id = indexDefine;
  status->changedCaller = true;
  status->pasitive = d->pasitive;
  status->passive = metaSpell->Passive;
  status->frequency = d->frequency;
  status->BoostIndexes = metaSpell->BoostIndexes;
  status->ChangeTypeVal(d->tNumeric, d->iNumeric);
  status->Stackable = !d->bSingle;
  if (metaSpell->Passive) {
    // Passives take their negated id, while the others take a running number that grows with each
    // addition.
    status->priorityDraw = -metaSpell->MetaID;
  } else {
    status->priorityDraw = ++numpriority;
    status->sender = sender;
  }
  status->CanShowed = !metaSpell->Passive;
  status->Replacing_A_Group = metaSpell->Replacing_A_Group;
  tickStatus.push_back(status);
  C_Ent->ApprouveTickStatus(d->tNumeric, d->iNumeric);
  TickStatusShift.Raise();
}

// Only queues: the entries still count in the sums until the next `CheckClear`, which `Execute`
// reaches at the end of a step.
void StatusComponent::RemoveByType(int type) {
  for (auto& status : tickStatus)
    for (int t : status->addtypes)
      if (t == type) Queue(status);
}

void StatusComponent::RemoveGroup(int replacing, int metaID) {
  for (auto& status : tickStatus)
    if (status->Replacing_A_Group == replacing && status->M_Id != metaID) Queue(status);
  CheckClear();
}

void StatusComponent::ClearPassive() {
  for (auto& status : tickStatus)
    if (status->passive) Queue(status);
  CheckClear();
}

// Drops the list at once, without a `DeletedTickStatus` call per entry. Entries already in `ts`
// stay there and are still reported by the next `CheckClear`.
void StatusComponent::RemoveAll() {
  tickStatus.clear();
  TickStatusShift.Raise();
}

void StatusComponent::Execute(float delta) {
  if (ostatok > 0) {
    currentDelta += ostatok;
    ostatok = 0;
  }
  currentDelta += delta;
  if (currentDelta < reqdelta) return;
  // The surplus is carried over. With calls of 0.04 s the third reaches 0.12, runs a step and
  // leaves 0.02. One call runs at most one step, so 0.25 s leaves 0.15 and the next call steps
  // again.
  ostatok = currentDelta - reqdelta;
  currentDelta = 0;
  // A tick may kill the owner, whose death empties the list: reread the size, hold each status while it runs.
  for (std::size_t i = 0; i < tickStatus.size(); ++i) {
    std::shared_ptr<TickStatus> status = tickStatus[i];
    if (!status->passive) status->CurrentTime += reqdelta;
    // An expiring status still gets its tick below in this step, because the erasing waits until
    // the loop is over.
    if (status->CurrentTime >= status->FullTime) Queue(status);
    if (!status->changedCaller) continue;
    // The counter passes through 0 to `frequency`, so the period is `frequency` + 1 steps: 9 gives
    // a tick on every tenth step, once a second at 0.1 s.
    if (status->CurrFreq == status->frequency) {
      status->CurrFreq = 0;
      ChangeTickElem(status);
    } else {
      ++status->CurrFreq;
    }
  }
  CheckClear();
}

void StatusComponent::CheckClear() {
  if (ts.empty()) return;
  // The queue is taken out first because the event and the owner's callback may queue more;
  // growing the vector being walked would invalidate the loop.
  auto queued = std::move(ts);
  ts.clear();
  for (auto& status : queued) {
    auto found = std::find(tickStatus.begin(), tickStatus.end(), status);
    // The entry may have left the list since it was queued, for instance through `RemoveAll`, and
    // erasing `end()` is undefined.
    if (found != tickStatus.end()) tickStatus.erase(found);
    TickStatusShift.Raise();
    if (C_Ent) C_Ent->DeletedTickStatus(status->M_Id, status->D_Id, status->masterLvl);
  }
}

void StatusComponent::ChangeTickElem(const std::shared_ptr<TickStatus>& status) {
  if (status->pasitive)
    AddTickElem(status->addtypes, status->addValues);
  else
    RemoveTickElem(status->sender, status->addtypes, status->addValues);
  TickStatusRedraw.Raise(tickStatus);
}

void StatusComponent::AddTickElem(const std::vector<int>& type, const std::vector<int>& val) {
  if (C_Ent) C_Ent->AddedTickValue(type, val);
}

void StatusComponent::RemoveTickElem(const std::string& sender, const std::vector<int>& type,
                                     const std::vector<int>& val) {
  if (C_Ent) C_Ent->RemovedTickValue(sender, type, val);
}

// Adds raw values whatever their sign flag or weapon and armour scope. A 10 with `pasitive` set
// and a 4 without it give 14 here, but 6 in `CollectSumByIndexType`.
int StatusComponent::CollectSumByType(int type) const {
  int sum = 0;
  for (auto& status : tickStatus)
    for (std::size_t j = 0; j < status->addtypes.size(); ++j)
      if (status->addtypes[j] == type) sum += status->addValues[j];
  return sum;
}

int StatusComponent::CollectSumByIndexType(int type) const {
  int sum = 0;
  for (auto& status : tickStatus) {
    // Scoped statuses are left out here and counted by `CollectSumByBoostIndex`, so adding both
    // sums counts none twice.
    if (!status->BoostIndexes.empty()) continue;
    for (std::size_t j = 0; j < status->addtypes.size(); ++j)
      if (status->addtypes[j] == type) sum += Signed(*status, status->addValues[j]);
  }
  return sum;
}

int StatusComponent::CollectSumByBoostIndex(int boostIndex, int type) const {
  int sum = 0;
  for (auto& status : tickStatus) {
    const auto& scope = status->BoostIndexes;
    if (std::find(scope.begin(), scope.end(), boostIndex) == scope.end()) continue;
    for (std::size_t j = 0; j < status->addtypes.size(); ++j)
      if (status->addtypes[j] == type) sum += Signed(*status, status->addValues[j]);
  }
  return sum;
}

bool StatusComponent::FindTypeExist(int type) const {
  for (auto& status : tickStatus)
    for (int t : status->addtypes)
      if (t == type) return true;
  return false;
}

int StatusComponent::P(int index, int type, int bs) const {
  if (index == -1) return 0;
  return engine::TruncToInt(static_cast<float>(CollectSumByBoostIndex(index, type)) / 100.0f * static_cast<float>(bs));
}

namespace {
int PercentOf(int bs, int percent) {
  // Widened before multiplying: 50,000,000 times 100 would overflow a 32-bit int.
  return engine::TruncToInt(static_cast<float>(static_cast<long long>(bs) * percent) / 100.0f);
}
}  // namespace

int StatusComponent::Attack(int bs, int rune, int w, int a, int percentType, int flatType) const {
  // Percentages apply to `bs` alone, not to the rune or flat parts, and each is truncated by
  // itself. With 200 base, 20 rune, 15 flat and 10 percent unscoped, the result is 200 + 20 + 15 +
  // 20 = 255.
  int value = bs + rune + CollectSumByIndexType(flatType) + PercentOf(bs, CollectSumByIndexType(percentType)) +
              P(w, percentType, bs) + P(a, percentType, bs) + B(w, flatType) + B(a, flatType);
  return std::max(1, value);
}

int StatusComponent::DefenceOf(int bs, int a, int w, int percentType, int flatType) const {
  int value = bs + CollectSumByIndexType(flatType) + PercentOf(bs, CollectSumByIndexType(percentType)) +
              P(a, percentType, bs) + B(a, flatType) + P(w, percentType, bs) + B(w, flatType);
  return std::max(1, value);
}

int StatusComponent::CollectPAR(int bs, int rune, int boostIndex, int boostSecondary) const {
  return Attack(bs, rune, boostIndex, boostSecondary, kPhysicalAttackPercent, kPhysicalAttackFlat);
}
int StatusComponent::CollectMAR(int bs, int rune, int boostIndex, int boostSecondary) const {
  return Attack(bs, rune, boostIndex, boostSecondary, kMagicalAttackPercent, kMagicalAttackFlat);
}
int StatusComponent::CollectPD(int bs, int passiveTypeArmor, int weaponType) const {
  return DefenceOf(bs, passiveTypeArmor, weaponType, kPhysicalDefencePercent, kPhysicalDefenceFlat);
}
int StatusComponent::CollectMD(int bs, int passiveTypeArmor, int weaponType) const {
  return DefenceOf(bs, passiveTypeArmor, weaponType, kMagicalDefencePercent, kMagicalDefenceFlat);
}

int StatusComponent::Scoped(int type, int weapon, int armor) const {
  return CollectSumByIndexType(type) + B(weapon, type) + B(armor, type);
}

// Returns only the extra part: 1000 with a boost of 25 gives 250. A double holds every 32-bit
// value exactly, which a float does not.
int StatusComponent::CollectExpBoost(std::uint32_t baza) const {
  return engine::TruncToInt(static_cast<double>(baza) * CollectSumByIndexType(kExpBoost) / 100.0);
}

float StatusComponent::CollectEnergyDecrease(float baza) const {
  int whole = engine::TruncToInt(baza);
  // The percentage is taken from the whole part and truncated: 20.5 at 10 percent loses 2 and
  // gives 18.5, while 9 at 10 percent loses nothing. The result is at least 1, even for a zero
  // cost.
  int off = engine::TruncToInt(static_cast<float>(CollectSumByIndexType(kEnergyDecrease) * whole) / 100.0f);
  return std::max(1.0f, baza - static_cast<float>(off));
}
