/*
 * Keeps one character's money, spells and quests in memory and converts the spell and quest lists
 * to and from compact texts. Spells live in two parallel lists and active quests in three, so each
 * change must touch the same position in all of them. The setters skip or default bad pieces
 * instead of failing, and the getters write what the setters can read back.
 */
#include "game/data/records/char_info.hpp"

#include <algorithm>

#include "engine/core/text.hpp"

namespace {
constexpr int kAttunementSlots = 6;
}

CharInfo::CharInfo() : AttunedSpells(kAttunementSlots, -1) {}

TradeCall CharInfo::CanPay(std::int32_t cost, bool ignore) const { return TradeCall(GetGold, cost, ignore); }

bool CharInfo::Pay(std::uint32_t cost) {
  GetGold -= cost;
  return true;
}

// A negative cost can always be learned. Both sides are widened to 64 bits because CurrentSP is
// unsigned: 3000000000 points would turn negative in a 32-bit signed comparison.
bool CharInfo::CanLearn(std::int32_t cost) const {
  return cost < 0 || static_cast<std::int64_t>(CurrentSP) >= static_cast<std::int64_t>(cost);
}

bool CharInfo::HasWeaponsForSwap() const {
  int filled = 0;
  for (int slot = 10; slot <= 12; ++slot) filled += Equiped[slot] ? 1 : 0;
  // A CWSlot outside the equipment list counts as an empty hand; the range tests come first, so
  // the lookup stays in bounds.
  bool inHandEmpty = CWSlot < 0 || CWSlot >= static_cast<int>(Equiped.size()) || !Equiped[CWSlot];
  return filled >= 2 || !Equiped[10] || inHandEmpty;
}

// Builds both lists aside and replaces them together, which keeps ids and levels parallel.
// "3:0,17" gives ids 3 and 17 with levels 0 and 0.
void CharInfo::SetSpells(const std::string& spells) {
  if (spells.empty()) return;
  std::vector<std::int32_t> ids, levels;
  for (auto& entry : engine::text::Split(spells, ',')) {
    auto pieces = engine::text::Split(entry, ':');
    auto id = engine::text::ToInt(pieces[0]);
    if (!id) continue;  // a piece that is no spell is left out; the others still count
    ids.push_back(*id);
    levels.push_back(pieces.size() >= 2 ? engine::text::ToIntOr(pieces[1], 0) : 0);
  }
  CharacterSpells = std::move(ids);
  CharacterSpellsLevels = std::move(levels);
}

void CharInfo::SetAttunedSpells(const std::string& spells) {
  if (spells.empty()) return;
  std::vector<std::int32_t> slots;
  // A bad piece becomes -1 instead of being skipped, so the spells after it keep their slots:
  // "5,x,12" gives 5, -1, 12.
  for (auto& piece : engine::text::Split(spells, ',')) slots.push_back(engine::text::ToIntOr(piece, -1));
  // The HUD and the attunement window address six slots.
  slots.resize(kAttunementSlots, -1);
  AttunedSpells = std::move(slots);
}

std::string CharInfo::GetSpellsText() const {
  std::string text;
  for (std::size_t i = 0; i < CharacterSpells.size(); ++i) {
    if (i > 0) text += ",";
    int level = i < CharacterSpellsLevels.size() ? CharacterSpellsLevels[i] : 0;
    text += std::to_string(CharacterSpells[i]) + ":" + std::to_string(level);
  }
  return text;
}

std::string CharInfo::GetAttunedText() const {
  std::string text;
  for (std::size_t i = 0; i < AttunedSpells.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(AttunedSpells[i]);
  }
  return text;
}

// Overwrites progress and counter of a quest already active, so the values passed are totals and
// not increments; an unknown quest is appended.
void CharInfo::ProgressQuest(int indq, int progress, int count) {
  auto found = std::find(activeQuests.begin(), activeQuests.end(), indq);
  if (found != activeQuests.end()) {
    auto at = found - activeQuests.begin();
    questProgress[at] = progress;
    questsCounter[at] = count;
    return;
  }
  activeQuests.push_back(indq);
  questProgress.push_back(progress);
  questsCounter.push_back(count);
}

void CharInfo::RemoveQuest(int indq) {
  auto found = std::find(activeQuests.begin(), activeQuests.end(), indq);
  if (found == activeQuests.end()) return;
  // The position is taken before the erase, which invalidates the iterator and is still needed for
  // the other two lists.
  auto at = found - activeQuests.begin();
  activeQuests.erase(found);
  questProgress.erase(questProgress.begin() + at);
  questsCounter.erase(questsCounter.begin() + at);
}

std::string CharInfo::GetCompletedQuests() const {
  std::string text = "_";
  for (int id : CompletedQuests) text += std::to_string(id) + "_";
  return text;
}

// Replaces the whole list, so an empty text clears it, unlike in SetSpells. Duplicates are kept.
void CharInfo::SetCompletedQuests(const std::string& quests) {
  CompletedQuests.clear();
  for (auto& piece : engine::text::Split(quests, '_')) {
    if (auto id = engine::text::ToInt(piece)) CompletedQuests.push_back(*id);
  }
}

std::string CharInfo::GetActiveQuests() const {
  std::string text = "_";
  for (std::size_t i = 0; i < activeQuests.size(); ++i) {
    text += std::to_string(activeQuests[i]) + ":" + std::to_string(questProgress[i]);
    // A counter below 1 is left out, and SetActiveQuests reads a missing one as 0.
    if (questsCounter[i] >= 1) text += ":" + std::to_string(questsCounter[i]);
    text += "_";
  }
  return text;
}

void CharInfo::SetActiveQuests(const std::string& quests) {
  activeQuests.clear();
  questProgress.clear();
  questsCounter.clear();
  for (auto& piece : engine::text::Split(quests, '_')) {
    auto fields = engine::text::Split(piece, ':');
    if (fields.size() < 2) continue;
    auto id = engine::text::ToInt(fields[0]);
    auto progress = engine::text::ToInt(fields[1]);
    if (!id || !progress) continue;
    // The first entry of a repeated quest wins. ProgressQuest and RemoveQuest act on the first
    // match only, so a second entry would stay behind.
    if (std::find(activeQuests.begin(), activeQuests.end(), *id) != activeQuests.end()) continue;
    activeQuests.push_back(*id);
    questProgress.push_back(*progress);
    questsCounter.push_back(fields.size() >= 3 ? engine::text::ToIntOr(fields[2], 0) : 0);
  }
}
