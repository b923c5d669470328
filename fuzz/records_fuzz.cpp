// The texts a character record stores: item strings, the equipment and inventory lists, learned and attuned
// spells, quest lists, the appearance string, the consumable bindings, the known checkpoints, bosses and boxes,
// the craft line, colours and the position. The first byte picks the text; each must read without harm, and what
// the record writes back must read again as the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/game_setup.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/helper_extension.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/records/char_info.hpp"
#include "game/progression/player_entity_operator.hpp"

namespace {

// Aborts instead of returning an error, because a crash is how the fuzzer learns that an input
// broke a rule. Unlike assert, it also works in builds that define NDEBUG.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// A text that does not parse is a valid outcome. The comparison is between the first and second
// written forms, not with the input, so parsing may normalise what it reads.
void ItemString(const std::string& text) {
  auto item = ItemContainer::Parse(text);
  if (!item) return;
  auto again = ItemContainer::Parse(item->Serialize());
  Require(again && again->Serialize() == item->Serialize(), "an item string reads back as itself");
}

// One text feeds both setters, so each meets input shaped for the other. The slot count must be
// six whatever the text holds.
void Spells(const std::string& text) {
  CharInfo info;
  info.SetSpells(text);
  info.SetAttunedSpells(text);
  Require(info.AttunedSpells.size() == 6, "six attunement slots");
  CharInfo again;
  again.SetSpells(info.GetSpellsText());
  again.SetAttunedSpells(info.GetAttunedText());
  // Spells are compared only if the text yielded at least one; the attunement text is compared in
  // either case.
  if (!info.CharacterSpells.empty()) Require(again.GetSpellsText() == info.GetSpellsText(), "spells read back");
  Require(again.GetAttunedText() == info.GetAttunedText(), "attunement reads back");
}

void Quests(const std::string& text) {
  CharInfo info;
  info.SetActiveQuests(text);
  info.SetCompletedQuests(text);
  CharInfo again;
  again.SetActiveQuests(info.GetActiveQuests());
  again.SetCompletedQuests(info.GetCompletedQuests());
  Require(again.GetActiveQuests() == info.GetActiveQuests(), "active quests read back");
  Require(again.GetCompletedQuests() == info.GetCompletedQuests(), "completed quests read back");
  // Runs after the comparisons, so changing the lists cannot upset them. Quest 7 may or may not be
  // among those just read, and both calls have to cope with either.
  info.ProgressQuest(7, 1, 2);
  info.RemoveQuest(7);
}

void Lists(const std::uint8_t* data, std::size_t size) {
  auto texts = fuzzing::Pieces(data, size, '\n', 64);
  std::vector<std::string> items, slots;
  // Even positions become items and odd ones slots: "a\nb\nc" gives items a and c but only slot b.
  // An odd number of pieces thus also tries lists of unequal length.
  for (std::size_t i = 0; i < texts.size(); ++i) (i % 2 ? slots : items).push_back(texts[i]);
  auto equipped = HelperExtension::DeserializeItemContainers(items, slots);
  auto inventory = HelperExtension::DeserializeItemContainers(texts);
  Require(inventory.size() == texts.size(), "one inventory entry per text, none where it does not read");
  for (auto& item : equipped)
    if (item) Require(ItemContainer::Parse(item->Serialize()) != nullptr, "an equipped item writes a text that reads");
}

void Appearance(const std::string& text) {
  CharacterWrapperData look(text);
  look.Sanitize(3, 2);
  // Made only to run the copy constructor on data that came from arbitrary text.
  CharacterWrapperData copy(look);
  (void)copy;
}

void Progress(const std::string& text) {
  PlayerEntityOperator::SetBindConsumePanel(text);
  PlayerEntityOperator::SetKnowBosses(text);
  PlayerEntityOperator::SetKnowCp(text);
  PlayerEntityOperator::SetBoxes(text);
  PlayerEntityOperator::BindCraftLine(text);
  PlayerEntityOperator::GetCraftLine();
}

// The results are dropped: what counts is that the calls return and log no error, since BootGame
// runs here with its default of ending the process on one.
void Other(const std::string& text) {
  HelperExtension::TryParseColor(text);
  HelperExtension::ParseColor(text);
  GameJudge::InsertPosition(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::BootGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzzing::ReadChoiceAndText(data, size);
  if (!input) return 0;
  const std::string& text = input->text;
  // The remainder maps every byte to a reader, so none is wasted: 10 % 7 is 3 and picks Lists.
  switch (input->choice % 7) {
    case 0: ItemString(text); break;
    case 1: Spells(text); break;
    case 2: Quests(text); break;
    // Lists cuts raw bytes itself, so it gets the input past the choice byte, the same bytes as
    // `text`. Empty input has already returned, so the size cannot wrap.
    case 3: Lists(data + 1, size - 1); break;
    case 4: Appearance(text); break;
    case 5: Progress(text); break;
    default: Other(text); break;
  }
  return 0;
}
