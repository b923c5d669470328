// The pictures and pooled pieces that item and spell records name: each one the atlas or the pool lacks is named
// with its file and place; records that name what is there, or nothing, pass.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/template.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tools/content/content_checker.hpp"

namespace {

// Writes one small content folder with sound and broken references side by side, has a single
// CheckFolder run judge them all, and compares the report with a table of places. The folder lacks
// other content, such as the input bindings, so the test looks for each place by name and does not
// ask for an overall pass.
TEST(ContentCheckerRecords, NamesEachIconAndPooledPieceThatIsNotThere) {
  testing_support::ScratchFolder folder;
  // The pool has one entry, so 0 is the only index that fits: the 5 in the third item and the 7 in
  // the second spell point past it, while -1 names nothing.
  folder.Write("content/data/subject_entities.json", R"({"ObjectPathes": ["templates/piece.json"]})");
  folder.Write("content/data/items.json", R"({"Items": [
    {"MetaID": 1, "MetaItemArchType": 3, "ItemSlotType": -1, "IconAtlas": "icons", "IconName": "item_sword",
     "TemplateIds": [0]},
    {"MetaID": 2, "MetaItemArchType": 3, "ItemSlotType": -1, "IconAtlas": "icons", "IconName": "item_nowhere"},
    {"MetaID": 3, "MetaItemArchType": 3, "ItemSlotType": -1, "IconAtlas": "icons", "IconName": "item_sword",
     "TemplateIds": [5]}]})");
  folder.Write("content/data/spells.json", R"({"Spells": [
    {"MetaID": 0, "IconAtlas": "icons", "IconName": "spell_shield_bash", "CastTemplateId": -1,
     "CollisedTemplateId": 0, "RealiseTemplateId": -1, "RealiseTemplateIdB": -1},
    {"MetaID": 1, "IconAtlas": "icons", "IconName": "spell_nowhere", "CastTemplateId": 7,
     "CollisedTemplateId": -1, "RealiseTemplateId": -1, "RealiseTemplateIdB": -1}]})");
  engine::Templates::ClearCache();
  engine::json::Report report;
  // The scratch folder brings no atlas, so the icons are looked up in the project's own generated
  // folder.
  content_tool::CheckFolder(folder / "content", TARNMAIN_GENERATED_DIR, report);
  const std::string text = report.Text();
  auto named = [&](const std::string& file, const std::string& place) {
    // The colon after the place ends it, so a longer path that starts the same way does not match.
    for (auto& problem : report.Problems())
      if (problem.Text().find(file + ": " + place + ": ") != std::string::npos) return true;
    return false;
  };
  struct Case {
    const char* file;
    const char* place;
    bool named;
  };
  for (const Case& c :
       {Case{"data/items.json", "Items[0].IconName", false}, Case{"data/items.json", "Items[0].TemplateIds[0]", false},
        Case{"data/items.json", "Items[1].IconName", true}, Case{"data/items.json", "Items[2].TemplateIds[0]", true},
        Case{"data/spells.json", "Spells[0].IconName", false},
        Case{"data/spells.json", "Spells[0].CollisedTemplateId", false},
        Case{"data/spells.json", "Spells[1].IconName", true},
        Case{"data/spells.json", "Spells[1].CastTemplateId", true}})
    EXPECT_EQ(named(c.file, c.place), c.named) << c.file << ": " << c.place << "\n" << text;
}

}  // namespace
