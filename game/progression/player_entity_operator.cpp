// The operator's state and accessors, the saved vitals and position, the world progress lists and counters, and the
// quest records.
#include "game/progression/player_entity_operator.hpp"

#include <algorithm>

#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_save_handler.hpp"

namespace {
// Looked up anew at each call, so a save goes to the character that is current at that moment.
// Nothing in these helpers caches the GUID or the character object.
const std::string& Guid() { return PlayerEntity::MainCharacterGUID(); }
// Dereferences without a check, so `CurrentCharacter` must be set before any method that uses it;
// `SetCurrentCharacter` keeps that rule by never storing null.
CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }

// Wraps a callback so that its answer is passed on through `DeferredInvoke` instead of running
// inside the storage call. The template takes its argument types from the callback, so one helper
// serves reads of one value and of several.
template <class... A>
engine::Action<A...> AfterFrame(engine::Action<A...> callback) {
  return engine::Action<A...>([callback](A... values) {
    // The callback and the values are captured by copy because the deferred call runs after this
    // lambda's arguments are gone.
    AppHelper::Current()->DeferredInvoke(engine::Action<>([callback, values...] { callback(values...); }));
  });
}

/// The entries of a progress-list text: an empty piece is the entry 0.
std::vector<std::int32_t> ReadList(const std::string& text, char separator) {
  // A text saved from an empty list gains an entry when read back: "_5" becomes 0 and 5, and
  // appending 7 then gives "0_5_7".
  std::vector<std::int32_t> entries;
  for (auto& piece : engine::text::Split(text, separator)) entries.push_back(engine::text::ToIntOr(piece, 0));
  return entries;
}

/// The old entries joined, then the separator and the new entry: "0_5", or "_5" for an empty list.
std::string AppendToList(std::vector<std::int32_t>& entries, int entry, char separator) {
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += separator;
    text += std::to_string(entries[i]);
  }
  // The text is finished before the entry joins the list; pushing it first would write it twice.
  // Repeated entries are not filtered here.
  text += separator + std::to_string(entry);
  entries.push_back(entry);
  return text;
}

/// The number of a box id "bc12"; none when the id holds no number.
std::optional<int> BoxNumber(const std::string& id) { return engine::text::ToInt(engine::text::Replace(id, "bc", "")); }
}  // namespace

// Accessors

const std::string& PlayerEntityOperator::MainCharacterGUID() { return PlayerEntity::MainCharacterGUID(); }
std::shared_ptr<CharInfo> PlayerEntityOperator::CurrentCharacter() { return PlayerEntity::CurrentCharacter; }
void PlayerEntityOperator::SetCurrentCharacter(std::shared_ptr<CharInfo> character) {
  // Null is replaced by a fresh default character, since the rest of the operator dereferences the
  // pointer unchecked.
  PlayerEntity::CurrentCharacter = character ? std::move(character) : std::make_shared<CharInfo>();
}
bool PlayerEntityOperator::Uploaded() { return Character().Uploaded; }
void PlayerEntityOperator::SetUploaded(bool uploaded) { Character().Uploaded = uploaded; }
std::shared_ptr<CharacterCalculator> PlayerEntityOperator::CharacterCalcr() { return PlayerEntity::CharacterCalcr; }
void PlayerEntityOperator::SetCharacterCalcr(std::shared_ptr<CharacterCalculator> calculator) {
  // As with the character, null becomes a default calculator, because `MainLvL` and
  // `GetCharacteristics` read through it unchecked.
  PlayerEntity::CharacterCalcr = calculator ? std::move(calculator) : std::make_shared<CharacterCalculator>();
}
int PlayerEntityOperator::MainLvL() { return PlayerEntity::CharacterCalcr->Characteristics->Level; }
std::uint32_t PlayerEntityOperator::currentSP() { return Character().CurrentSP; }
int PlayerEntityOperator::currentEnergy() { return Character().CurrentEnergy; }
int PlayerEntityOperator::currentPvp() { return Character().CurrentPvp; }
bool PlayerEntityOperator::CanShowDtap() { return PlayerSaveHandler::CanShowDtap(); }
void PlayerEntityOperator::DoNotShowDtap() { PlayerSaveHandler::DoNotShowDtap(); }

// Saved vitals and position

void PlayerEntityOperator::SendHealth(int percent) {
  CurrentHealthPercent = percent;
  PlayerSaveHandler::SendHealth(Guid(), percent);
}

void PlayerEntityOperator::SendMP(int percent) {
  CurrentManaPercent = percent;
  PlayerSaveHandler::SendMana(Guid(), percent);
}

void PlayerEntityOperator::GetHealth(engine::Action<float> callback) {
  // The number stays a percentage and only changes type: a stored 75 arrives as 75.0, not 0.75.
  // `CurrentHealthPercent` is not updated by this read.
  PlayerSaveHandler::GetHealth(
      Guid(), AfterFrame(engine::Action<int>([callback](int percent) { callback(static_cast<float>(percent)); })));
}

void PlayerEntityOperator::SendDead(int dead, engine::Action<> succes) {
  // Online the completion arrives on the database client's thread; it is handed on to the main thread either way.
  PlayerSaveHandler::SendDead(Guid(), dead, engine::Action<>([succes] {
                                AppHelper::Current()->DeferredInvoke(engine::Action<>([succes] { succes(); }));
                              }));
}

void PlayerEntityOperator::GetStatusDead(engine::Action<int> callback) {
  PlayerSaveHandler::GetStatusDead(Guid(), AfterFrame(callback));
}

// Saves the position under the world that is current at the time of the call; use the other
// overload when the position belongs to a different world.
void PlayerEntityOperator::SendPosition(engine::Vec3 position) { SendPosition(position, GameJudge::currentWorld); }

void PlayerEntityOperator::SendPosition(engine::Vec3 position, int world) {
  PlayerSaveHandler::SendPosition(Guid(), world, position.x, position.y, position.z);
}

void PlayerEntityOperator::GetPosition(engine::Action<int, std::string> callback) {
  PlayerSaveHandler::GetPosition(Guid(), AfterFrame(callback));
}

void PlayerEntityOperator::SetLstChkPoint(int newlstphc) {
  lstCheckPoint = newlstphc;
  PlayerSaveHandler::SetLCheckPoint(Guid(), newlstphc);
}

void PlayerEntityOperator::SetProgress(int prog) {
  Progress = prog;
  PlayerSaveHandler::SetProgress(Guid(), prog);
}

// World progress lists and counters

void PlayerEntityOperator::SendBosses(int key) { PlayerSaveHandler::SendBosses(Guid(), MakeSerializedBS(key)); }

// Not a pure conversion: it also adds the key to `weKnowBossProgress`, so call it once per new
// entry.
std::string PlayerEntityOperator::MakeSerializedBS(int nwCP) { return AppendToList(weKnowBossProgress, nwCP, '_'); }

void PlayerEntityOperator::SetKnowBosses(const std::string& res) {
  // Commas are deleted, not treated as separators: "1,2_3" reads as 12 and 3.
  weKnowBossProgress = ReadList(engine::text::Replace(res, ",", ""), '_');
}

void PlayerEntityOperator::CheckSendKcps(int key) {
  // Checked before the text is built, because building it already adds the key to `weKnowCP`. A
  // known key causes no save.
  if (std::find(weKnowCP.begin(), weKnowCP.end(), key) != weKnowCP.end()) return;
  PlayerSaveHandler::SendKNCP(Guid(), MakeSerializedKNCP(key));
}

// Adds the key to `weKnowCP` as a side effect, without looking for duplicates; `CheckSendKcps`
// does that check first.
std::string PlayerEntityOperator::MakeSerializedKNCP(int nwCP) { return AppendToList(weKnowCP, nwCP, '_'); }

void PlayerEntityOperator::SetKnowCp(const std::string& res) { weKnowCP = ReadList(res, '_'); }

bool PlayerEntityOperator::GetBoxUsed(const std::string& id) {
  auto number = BoxNumber(id);
  // The test of `number` comes first so that an id without a number is reported as unused and
  // never dereferenced.
  return number && std::find(usedBoxes.begin(), usedBoxes.end(), *number) != usedBoxes.end();
}

void PlayerEntityOperator::SetBoxUsed(const std::string& id) {
  auto number = BoxNumber(id);
  if (!number) return;
  // Boxes are separated by commas, unlike the "_" lists above: with 3 and 7 used, "bc12" stores
  // "3,7,12".
  PlayerSaveHandler::SendBoxes(Guid(), AppendToList(usedBoxes, *number, ','));
}

void PlayerEntityOperator::SetBoxes(const std::string& linep) {
  // An empty text bypasses `ReadList`, where an empty piece counts as entry 0, so box "bc0" is not
  // marked as used.
  usedBoxes = linep.empty() ? std::vector<std::int32_t>() : ReadList(linep, ',');
}

std::vector<TeleportPointData> PlayerEntityOperator::CollectTPData() {
  // Exactly the discovered points: every catalog point whose key the known list holds, key -1 never.
  std::vector<TeleportPointData> points;
  auto worlds = AppHelper::WorldsData();
  if (!worlds) return points;
  for (auto& point : worlds->TeleportPointData) {
    if (point.key == -1) continue;
    // The result follows the catalog's order, not the order of discovery. There is no break, so a
    // point is added once per matching entry.
    for (int known : weKnowCP)
      if (known == point.key) points.push_back(point);
  }
  return points;
}

void PlayerEntityOperator::SendEnergy() { PlayerSaveHandler::SetEnergy(Guid(), Character().CurrentEnergy); }

void PlayerEntityOperator::PlusPVP() {
  Character().CurrentPvp += 1;
  PlayerSaveHandler::SetPVP(Guid(), Character().CurrentPvp);
}

void PlayerEntityOperator::PlusMMpts() {
  // Clamped before saving, so a gain near the top is cut: 2990 becomes 2999, not 3010.
  Points_open_world_MM = std::clamp(Points_open_world_MM + 20, 0, 2999);
  PlayerSaveHandler::SetMMpoints(Guid(), Points_open_world_MM);
}

void PlayerEntityOperator::MinusMMpts() {
  // The lower end stops at zero: 10 points become 0, not -10.
  Points_open_world_MM = std::clamp(Points_open_world_MM - 20, 0, 2999);
  PlayerSaveHandler::SetMMpoints(Guid(), Points_open_world_MM);
}

std::shared_ptr<CharCharacteristics> PlayerEntityOperator::GetCharacteristics() {
  const CharCharacteristics& own = *PlayerEntity::CharacterCalcr->Characteristics;
  // A new object is built from the level and both parameter sets, so callers can change the result
  // without touching the calculator's own characteristics.
  auto copy = std::make_shared<CharCharacteristics>(own.Level, own.GetAllParameters(), own.GetBaseParameters());
  return copy;
}

void PlayerEntityOperator::StatsPushed() { StatsUpdated.Raise(); }

// Quest records

void PlayerEntityOperator::ProgressQuest(int indq, int v, int count) {
  // The character is changed first, because the save sends the text of all its active quests, not
  // just this step.
  Character().ProgressQuest(indq, v, count);
  PlayerSaveHandler::PushQuestProgress(Guid(), Character().GetActiveQuests());
}

void PlayerEntityOperator::RemoveQuest(int indq, bool repeatable, bool cancel) {
  Character().RemoveQuest(indq);
  PlayerSaveHandler::PushQuestProgress(Guid(), Character().GetActiveQuests());
  // Only a finished one-time quest enters the completed list. A repeatable or cancelled one is
  // just dropped from the active quests, so it leaves no completion record.
  if (!repeatable && !cancel) {
    Character().SetCompletedQuest(indq);
    PlayerSaveHandler::PushQuestCompleted(Guid(), Character().GetCompletedQuests());
  }
}

void PlayerEntityOperator::LoadQuestData(engine::Action<> result) {
  PlayerSaveHandler::LoadQuestsData(
      Guid(), engine::Action<std::string, std::string>([result](std::string active, std::string completed) {
        // Both lists are filled before `result` runs, so it can rely on them. Unlike the reads
        // above, this one does not go through `AfterFrame`.
        SetQuestData(active);
        SetCompletedQv(completed);
        result();
      }));
}

// Changes memory only; nothing is saved, which suits text that has just come from storage.
void PlayerEntityOperator::SetQuestData(const std::string& obj) { Character().SetActiveQuests(obj); }
void PlayerEntityOperator::SetCompletedQv(const std::string& obj) { Character().SetCompletedQuests(obj); }
// This and the three accessors below return references into the current character's own lists.
// Edits take effect in place but are not stored, and a reference must not be kept across
// `SetCurrentCharacter`, which can release the object behind it.
std::vector<std::int32_t>& PlayerEntityOperator::CompletedQuests() { return Character().CompletedQuests; }
std::vector<std::int32_t>& PlayerEntityOperator::GetActiveQuests() { return Character().activeQuests; }
std::vector<std::int32_t>& PlayerEntityOperator::GetActiveQuestsProgress() { return Character().questProgress; }
std::vector<std::int32_t>& PlayerEntityOperator::GetActiveQuestsCounter() { return Character().questsCounter; }
