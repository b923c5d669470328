// The authored campaign itself: every spell, every kind of spell effect, every usable world object and every kind
// of quest task that can be completed is placed where play reaches it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/world/boss/black_knight_entry.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = TARNMAIN_CONTENT_DIR;

std::string TextOf(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

json Load(const std::string& relative) { return json::parse(TextOf(kContent / relative)); }

/// Calls `visit` with every (key, value) pair anywhere inside `node`.
void Walk(const json& node, const std::function<void(const std::string&, const json&)>& visit) {
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      visit(key, value);
      Walk(value, visit);
    }
  } else if (node.is_array()) {
    for (auto& value : node) Walk(value, visit);
  }
}

/// The integers of a value: itself, or the numbers of an array (nested arrays included).
void Ints(const json& value, std::set<int>& out) {
  if (value.is_number_integer()) out.insert(value.get<int>());
  if (value.is_array())
    for (auto& entry : value) Ints(entry, out);
}

/// Every integer found under one of `keys` in the scenes and the data assets.
std::set<int> IntsUnder(const std::set<std::string>& keys) {
  std::set<int> found;
  for (const char* folder : {"scenes", "data", "templates"})
    for (auto& entry : fs::recursive_directory_iterator(kContent / folder)) {
      if (entry.path().extension() != ".json") continue;
      Walk(json::parse(TextOf(entry.path())), [&](const std::string& key, const json& value) {
        if (keys.contains(key)) Ints(value, found);
      });
    }
  return found;
}

/// The scenes and the data assets, and every template that one of them, or a template they reach, names by path.
std::map<std::string, std::string> ReachableFiles() {
  std::map<std::string, std::string> reached;
  std::vector<std::string> queue;
  for (const char* folder : {"scenes", "data"})
    for (auto& entry : fs::recursive_directory_iterator(kContent / folder))
      if (entry.path().extension() == ".json") queue.push_back(fs::relative(entry.path(), kContent).generic_string());
  std::vector<std::string> templates;
  for (auto& entry : fs::recursive_directory_iterator(kContent / "templates"))
    if (entry.path().extension() == ".json") templates.push_back(fs::relative(entry.path(), kContent).generic_string());
  while (!queue.empty()) {
    std::string file = queue.back();
    queue.pop_back();
    if (reached.contains(file)) continue;
    std::string text = TextOf(kContent / file);
    for (auto& path : templates)
      if (!reached.contains(path) && text.find('"' + path + '"') != std::string::npos) queue.push_back(path);
    reached.emplace(file, std::move(text));
  }
  return reached;
}

struct SpellSources {
  std::map<int, std::vector<std::string>> of;
  void Add(int id, const std::string& source) { of[id].push_back(source); }
};

/// Where play reaches each spell: the class tree, a mob's spell list, a consumable or equipped item that can be
/// obtained, and the casts the code makes itself.
SpellSources PlacedSpells() {
  SpellSources sources;
  json spells = Load("data/spells.json");
  for (auto& node : spells["ClassTree"])
    for (auto& id : node["spellPool"]) sources.Add(id.get<int>(), "class " + node["indexClass"].dump());
  Walk(Load("data/npc_constructor.json"), [&](const std::string& key, const json& value) {
    if (key != "SpellsId") return;
    std::set<int> ids;
    Ints(value, ids);
    for (int id : ids) sources.Add(id, "a mob");
  });
  // Items a player can come by: shops, chests and loot piles, mob loot, quest and instance rewards, the shop's
  // packages and the starting inventories.
  std::set<int> obtainable =
      IntsUnder({"itemsForTradeWeapon", "itemsForTradeArmor", "itemsForTradeConsume", "itemsForTradeJewel",
                 "itemsForTradeBelt", "LootIds", "idsReward", "rewardIdsPool", "itemsID", "InvMetaItemsIds"});
  json packages = Load("data/packages.json");
  for (auto& package : packages["packagesShop"]) Ints(package["ids"], obtainable);
  json items = Load("data/items.json");
  for (auto& item : items["Items"]) {
    int id = item["MetaID"].get<int>();
    if (!obtainable.contains(id)) continue;
    if (item.value("MetaItemArchType", -1) == 3 && item.contains("ExcliseveAdditiveStats"))
      sources.Add(static_cast<int>(item["ExcliseveAdditiveStats"].get<double>()), "item " + std::to_string(id));
    if (int passive = item.value("trigger_passive_ID", 0); passive != 0)
      sources.Add(passive, "item " + std::to_string(id));
  }
  // The casts of the code: the return every character knows, the tutorial knight's closing cast, the wyvern's
  // three fireballs, the shield bearer's draught and the second life of a mob.
  sources.Add(GameJudge::returnSpellID, "the return");
  for (int id : {37, 38, 39, 40, 51, 15}) sources.Add(id, "the code");
  return sources;
}

TEST(CampaignCoverage, EverySpellAndEveryKindOfSpellEffectIsPlacedWherePlayReachesIt) {
  json spells = Load("data/spells.json")["Spells"];
  SpellSources placed = PlacedSpells();
  std::set<int> kinds;
  for (std::size_t id = 0; id < spells.size(); ++id) {
    bool reached = placed.of.contains(static_cast<int>(id));
    EXPECT_TRUE(reached) << "spell " << id << " (" << spells[id]["Name"] << ") is in no class, mob, item or cast";
    if (!reached) continue;
    for (auto& level : spells[id]["metaSpellLevel"])
      for (auto& define : level["SpellDefine"]) kinds.insert(define["S_Definition"].get<int>());
  }
  for (int kind = static_cast<int>(SpellDefinition::Restore);
       kind <= static_cast<int>(SpellDefinition::BeginSearchWorldsInvader); ++kind)
    EXPECT_TRUE(kinds.contains(kind)) << "no spell that play reaches has an effect of kind " << kind;
}

TEST(CampaignCoverage, EveryUsableWorldObjectStandsInAWorldOrInATemplateThatOneNames) {
  auto files = ReachableFiles();
  std::set<std::string> classes;
  for (auto& name : engine::ComponentRegistry::Names()) {
    auto component = engine::ComponentRegistry::Create(name);
    // The prompted objects, and the chests, loot piles and siege works, which a player uses without a prompt.
    if (!dynamic_cast<InteractiveInGameObject*>(component.get()) && !name.starts_with("Interactive")) continue;
    classes.insert(name);
    bool placed = false;
    for (auto& [file, text] : files)
      if (file.starts_with("scenes/") || file.starts_with("templates/"))
        placed = placed || text.find("\"type\": \"" + name + "\"") != std::string::npos;
    EXPECT_TRUE(placed) << name << " stands in no scene and in no template that content names";
  }
  // The shrines, the chests and the fog walls are among the classes looked for.
  for (const char* known : {"InteractiveGateKeeper", "InteractiveBox", "InteractiveBossFight"})
    EXPECT_TRUE(classes.contains(known)) << known;
}

/// The quests that play offers: by the class tree's trials, by the NPCs of the worlds (pools, a giver's quest), by the
/// knight of the tutorial, and each quest that a completed one adds after it.
std::set<int> OfferedQuests(const json& quests) {
  std::set<int> offered = IntsUnder({"availquests", "indexQuest", "questIndex"});
  offered.insert(BlackKnightEntry::kQuestAfter);
  for (bool grew = true; grew;) {
    grew = false;
    for (int id : std::set<int>(offered))
      if (id >= 0 && id < static_cast<int>(quests.size()))
        grew = offered.insert(quests[id].value("AutoAddNextQuest", -1)).second || grew;
  }
  return offered;
}

TEST(CampaignCoverage, EveryQuestOfTheCatalogIsOfferedByPlay) {
  json quests = Load("data/quests.json")["QuestData"];
  std::set<int> offered = OfferedQuests(quests);
  for (int id = 0; id < static_cast<int>(quests.size()); ++id)
    EXPECT_TRUE(offered.contains(id)) << "nothing in play offers quest " << id << " (" << quests[id]["QDkey"] << ")";
}

TEST(CampaignCoverage, EveryKindOfQuestTaskThatCanBeCompletedIsInAQuestThatPlayOffers) {
  json quests = Load("data/quests.json")["QuestData"];
  std::set<int> offered = OfferedQuests(quests);
  std::set<int> kinds;
  for (int id : offered)
    if (id >= 0 && id < static_cast<int>(quests.size()))
      for (auto& task : quests[id]["taskExecution"]) kinds.insert(task["TypeEx"].get<int>());
  // A get-item task is counted by a call that nothing in the game makes, so it cannot be completed.
  for (QuestTaskType kind : {QuestTaskType::Reach, QuestTaskType::Use, QuestTaskType::Kill})
    EXPECT_TRUE(kinds.contains(static_cast<int>(kind)))
        << "no offered quest has a task of kind " << static_cast<int>(kind);
}

// The class master offers a class that follows another only through the quest its node names, and lets the hero
// take it once that quest is done: a node without a quest, or with a trial whose foes stand nowhere, is a class that
// play can never reach.
TEST(CampaignCoverage, EveryClassAfterTheFirstHasATrialWhoseFoesStandInAWorld) {
  json quests = Load("data/quests.json")["QuestData"];
  json layouts = Load("data/npc_layouts.json"), spells = Load("data/spells.json");
  std::set<std::string> placed;
  for (auto& layout : layouts["NPCBdata"])
    for (auto& key : layout["NPCKey"]) placed.insert(key.get<std::string>());
  for (auto& node : spells["ClassTree"]) {
    if (node["rootIndex"].get<int>() < 0) continue;
    int quest = node["questIndex"].get<int>();
    ASSERT_TRUE(quest >= 0 && quest < static_cast<int>(quests.size()))
        << "class " << node["indexClass"] << " has no trial quest";
    for (auto& task : quests[quest]["taskExecution"]) {
      if (task["TypeEx"].get<int>() != static_cast<int>(QuestTaskType::Kill)) continue;
      EXPECT_TRUE(placed.contains(task["target"].get<std::string>()))
          << "class " << node["indexClass"] << ": no world places a " << task["target"];
    }
  }
}

}  // namespace
