// The random craft line of the coin shop: the weighted draw of five entries, its text, the craft and the gift.
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"

namespace {
// A complete line has this many elements in both `craftrows` (package index) and `craftLine` (item
// index within that package); other sizes mean that there is no line.
constexpr int kLineLength = 5;
/// Entries drawn; the last entry always takes package 0.
constexpr int kDrawnEntries = 4;

using Packages = std::vector<RandomCraftProtected>;
Packages& All() { return PlayerEntityOperator::random_craft_Protected_packages; }

// Tests the row before using it as an index, so indices from stored text can be passed in
// unchecked.
bool Holds(int row, int line) {
  return row >= 0 && row < static_cast<int>(All().size()) && line >= 0 &&
         line < static_cast<int>(All()[row].itemsID.size());
}

// The state and count lists of a package may be shorter than its item list; the fallback fills the
// gap.
int At(const std::vector<std::int32_t>& values, int index, int fallback) {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : fallback;
}

/// Goes through the packages in order, each with a draw of 0 to 999 below its chance, until one is picked.
int DrawPackage() {
  // Ends only if some package has a chance above 0, which RefreshCraftLine checks through
  // AnyChance. With chances of 250 and 500, one pass picks the first in 25% of cases and the
  // second in 37.5%; the remaining 37.5% start another pass, so order matters as well as chance.
  for (;;) {
    for (int p = 0; p < static_cast<int>(All().size()); ++p)
      if (engine::Random::Range(0, 1000) < All()[p].randomSum) return p;
  }
}

bool AnyChance() {
  for (auto& package : All())
    if (package.randomSum > 0) return true;
  return false;
}
}  // namespace

// Gives `package_item` pairs such as "0_3,2_1,0_0,1_4,0_2", the form BindCraftLine parses; "-1"
// stands for no line.
std::string PlayerEntityOperator::CraftLineText() {
  if (craftrows.size() != kLineLength || craftLine.size() != kLineLength) return "-1";
  std::string text;
  for (int k = 0; k < kLineLength; ++k) {
    if (k > 0) text += ",";
    text += std::to_string(craftrows[k]) + "_" + std::to_string(craftLine[k]);
  }
  return text;
}

void PlayerEntityOperator::RefreshCraftLine(engine::Action<> refreshed) {
  if (All().empty() || !AnyChance()) {
    // Content without a package that can be drawn would never end the draw.
    engine::Log::Error("The random craft has no package that can be drawn");
    // The current line and the progress flag are left as they were, and `refreshed` is not called.
    return;
  }
  // While this flag is 1, GetCraftLine returns an empty list, so the new line stays hidden until
  // its save has been answered.
  craftInProcces = 1;
  // The zeros matter for the last entry, whose package the draw loop below does not set.
  craftrows.assign(kLineLength, 0);
  craftLine.assign(kLineLength, 0);
  // The packages of the drawn entries first, then the item of every entry, in that order of draws.
  for (int k = 0; k < kDrawnEntries; ++k) craftrows[k] = DrawPackage();
  for (int k = 0; k < kLineLength; ++k) {
    int count = static_cast<int>(All()[craftrows[k]].itemsID.size());
    craftLine[k] = engine::Random::Range(0, count - 1);
  }
  PlayerSaveHandler::SetCraftLine(MainCharacterGUID(), CraftLineText(), engine::Action<>([refreshed] {
                                    AppHelper::Current()->DeferredInvoke(engine::Action<>([refreshed] {
                                      craftInProcces = 0;
                                      refreshed();
                                    }));
                                  }));
}

void PlayerEntityOperator::LoadCraftLine() {
  PlayerSaveHandler::GetCraftLine(
      MainCharacterGUID(), engine::Action<std::string>([](std::string text) {
        // The text is captured by value, since the deferred call runs after this callback's
        // parameter is gone.
        AppHelper::Current()->DeferredInvoke(engine::Action<>([text] { BindCraftLine(text); }));
      }));
}

// Takes the whole line or nothing: the old one is cleared first, and the parsed indices stay in
// local lists until all five pairs have passed.
void PlayerEntityOperator::BindCraftLine(const std::string& crf) {
  craftLine.clear();
  craftrows.clear();
  if (crf.empty() || crf == "-1") return;
  auto pieces = engine::text::Split(crf, ',');
  if (pieces.size() < kLineLength) return;
  std::vector<std::int32_t> rows, lines;
  for (int k = 0; k < kLineLength; ++k) {
    auto parts = engine::text::Split(pieces[k], '_');
    auto row = engine::text::ToInt(parts[0]);
    auto line = parts.size() > 1 ? engine::text::ToInt(parts[1]) : std::nullopt;
    // A line whose indices no longer name a package item (the packages changed) is no line.
    if (!row || !line || !Holds(*row, *line)) return;
    rows.push_back(*row);
    lines.push_back(*line);
  }
  craftrows = std::move(rows);
  craftLine = std::move(lines);
}

// Builds new containers for the line and leaves the inventory alone. The list is empty while a
// craft is in progress or when no complete line exists.
std::vector<ItemRef> PlayerEntityOperator::GetCraftLine() {
  std::vector<ItemRef> line;
  if (craftInProcces == 1 || craftrows.size() != kLineLength || craftLine.size() != kLineLength) return line;
  for (int k = 0; k < kLineLength; ++k) {
    int p = craftrows[k], j = craftLine[k];
    // The packages can change after the line was bound, so the indices are tested again; one bad
    // pair empties the whole result instead of shortening it.
    if (!Holds(p, j)) return {};
    const auto& package = All()[p];
    auto item = std::make_shared<ItemContainer>(static_cast<std::uint32_t>(package.itemsID[j]));
    item->State = At(package.state, j, 0);
    item->Count = At(package.counts, j, 1);
    line.push_back(std::move(item));
  }
  return line;
}

// Returns one colour index per entry in line order, with 0 for a row that names no package, so
// positions keep matching the line.
std::vector<std::int32_t> PlayerEntityOperator::GetCraftColors() {
  std::vector<std::int32_t> colors;
  for (int row : craftrows)
    colors.push_back(row >= 0 && row < static_cast<int>(All().size()) ? All()[row].colorEpicInd : 0);
  return colors;
}

void PlayerEntityOperator::RandomCraft(engine::Action<ItemRef> res) {
  if (craftrows.size() != kLineLength || craftLine.size() != kLineLength) {
    craftInProcces = 0;
    return;
  }
  // Range leaves out its upper bound, so `a` is 0 to 3.
  int a = engine::Random::Range(0, kDrawnEntries);
  int row = craftrows[a], line = craftLine[a];
  // The chosen indices are already copied, so the line can be dropped before the save. A second
  // call made meanwhile finds no line and gives nothing.
  craftLine.clear();
  craftrows.clear();
  // The item is handed out after the save of "-1" has been answered, so the line is stored as
  // spent before the gift.
  PlayerSaveHandler::SetCraftLine(MainCharacterGUID(), "-1", engine::Action<>([row, line, res] {
                                    AppHelper::Current()->DeferredInvoke(engine::Action<>([row, line, res] {
                                      craftInProcces = 0;
                                      GiveItemRandom(row, line, res);
                                    }));
                                  }));
}

// Checks the indices again because the packages may have changed during the save; if they no
// longer fit, no item is added and `res` is not called.
void PlayerEntityOperator::GiveItemRandom(int row, int line, engine::Action<ItemRef> res) {
  if (!Holds(row, line)) return;
  const auto& package = All()[row];
  auto id = static_cast<std::uint32_t>(package.itemsID[line]);
  auto item = std::make_shared<ItemContainer>(id);
  item->State = At(package.state, line, 0);
  item->Count = At(package.counts, line, 1);
  // The inventory makes its own entry or adds to a stack, so the container passed to `res`
  // describes the gift but is not the inventory's instance.
  AddItemInInventory(id, item->State, item->Count, true);
  res(item);
}
