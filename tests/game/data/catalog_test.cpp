/*
 * Checks the look-ups, the object pool, the text table and the spell tree that rest on the game's
 * static data. A test fills the storages by hand or writes small JSON files into the fixture's
 * folder, then asks the pool or a storage and compares the answer. Pool tests depend on order: the
 * template file is written, ObjectPathes names it, Init runs, and then Pop and ReturnToPool work
 * by the template's id. Repeated and unknown keys are chosen so that a first match, a later match
 * and a fallback can be told apart.
 */
#include <gtest/gtest.h>

#include <deque>

#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/pool/subject_entity.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/texts/item_des.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/data/world/worlds_data.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

class CatalogTest : public GameTest {
 protected:
  /// The pool, whose only template is a plain pooled object of id 0.
  EntityObjectsSystem* SparkPool() {
    // The file has to exist and be listed in ObjectPathes before Init runs, because Pop(0) later
    // finds its template by the ID written here.
    folder.Write("content/templates/spark.json", R"({"name": "Spark", "components": [{"type": "SubjectEntity",
      "fields": {"ID": 0}}]})");
    app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
    app->subjectEntityStorage->ObjectPathes = {"templates/spark.json"};
    auto* pool = EntityObjectsSystem::Current();
    pool->Init();
    return pool;
  }
};

TEST_F(CatalogTest, LookupsTakeTheFirstMatchAndGiveNoneOutside) {
  // Both definitions use id 7, so the result depends on order: GetMetaItem gives the earlier one
  // and the later one stays hidden.
  Define(7, MetaItemArchType::Weapon, ItemSlotType::Weapon).Name = "first";
  Define(7, MetaItemArchType::Weapon, ItemSlotType::Weapon).Name = "second";
  auto* pool = EntityObjectsSystem::Current();
  ASSERT_TRUE(pool->GetMetaItem(7));
  EXPECT_EQ(pool->GetMetaItem(7)->Name, "first");
  EXPECT_FALSE(pool->GetMetaItem(8));

  pool->spellStorage = std::make_shared<SpellsStorage>();
  pool->spellStorage->Spells.push_back(std::make_shared<MetaSpell>(0));
  EXPECT_FALSE(pool->GetMetaSpell(-1));
  EXPECT_TRUE(pool->GetMetaSpell(0));
  EXPECT_FALSE(pool->GetMetaSpell(1));

  pool->specialStorage = std::make_shared<SpecialStorage>();
  // IDs come from the list size, so the four pairs get 0 to 3 in order. The call below passes slot
  // 1 first and gender 0 second, which fits entries 0 and 3. With the arguments swapped it would
  // ask for gender 1 in slot 0 and find none.
  for (auto [gender, slot] : {std::pair{0, 1}, {1, 1}, {0, 0}, {0, 1}}) {
    auto special =
        std::make_shared<MetaSpecialObject>(static_cast<int>(pool->specialStorage->SpecialObjects.size()), gender);
    special->Slot = slot;
    pool->specialStorage->SpecialObjects.push_back(special);
  }
  auto male = pool->GetGenderMetaSpecialObjects(1, 0);
  ASSERT_EQ(male.size(), 2u);
  EXPECT_EQ(male[0]->ID, 0);
  EXPECT_EQ(male[1]->ID, 3);
  EXPECT_FALSE(pool->GetMetaSpecialObject(9));
  EXPECT_FALSE(pool->GetMetaHair(0)) << "no hair catalog";
}

TEST_F(CatalogTest, TeleportPointsAndNpcTemplatesAreFoundByKey) {
  WorldsData worlds;
  worlds.TeleportPointData.resize(3);
  worlds.TeleportPointData[0].key = 4;
  worlds.TeleportPointData[1].key = 9;
  // Key 9 occurs twice. Comparing addresses shows that the result points into the list itself, at
  // index 1 and not at the later entry.
  worlds.TeleportPointData[2].key = 9;
  worlds.TeleportPointData[2].world = 2;
  EXPECT_EQ(worlds.GetTeleportPoint(9), &worlds.TeleportPointData[1]);
  EXPECT_EQ(worlds.GetTeleportPoint(55), &worlds.TeleportPointData[0]) << "an unknown key falls back to the first";
  EXPECT_FALSE(worlds.GetWorld(0));

  NPCConstructor npcs;
  for (const char* key : {"Skel", "Skel", "Wolf"}) {
    auto npc = std::make_shared<NPCData>();
    npc->Key = key;
    // Scale records the position, since the size is read before the push: 0 and 1 for the two Skel
    // entries, 2 for Wolf. A Scale of 0 therefore marks the first match, and the search for "Ske"
    // shows that part of a key is not enough.
    npc->Scale = static_cast<float>(npcs.NPC.size());
    npcs.NPC.push_back(npc);
  }
  EXPECT_EQ(npcs.Find("Skel")->Scale, 0);
  EXPECT_FALSE(npcs.Find("Ske"));
}

TEST_F(CatalogTest, ThePoolHandsBackWhatWasReturnedFirst) {
  auto* pool = SparkPool();
  SubjectEntity* first = pool->Pop(0);
  SubjectEntity* second = pool->Pop(0);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second) << "an empty pool makes new copies";
  EXPECT_FALSE(first->GetObject().Parent());
  pool->ReturnToPool(first);
  pool->ReturnToPool(second);
  // The first object is already idle at this point. If it were queued again, two later calls of
  // Pop would hand the same object to two users.
  pool->ReturnToPool(first);
  EXPECT_FALSE(first->GetObject().ActiveSelf());
  EXPECT_EQ(first->GetObject().Parent(), &pool->GetObject());
  EXPECT_EQ(pool->PoolManager->poolObjects[0].size(), 2u) << "a second return of an idle object does nothing";
  EXPECT_EQ(pool->Pop(0), first);
  EXPECT_EQ(pool->Pop(0), second);
  // Both idle objects have been taken again by now, so this Pop has to make another copy, which
  // carries the template's id.
  EXPECT_EQ(pool->Pop(0)->ID, 0);
}

TEST_F(CatalogTest, AnIdleQueueKeepsItsOrderThroughManyTurns) {
  auto* pool = SparkPool();
  std::vector<SubjectEntity*> made;
  for (int i = 0; i < 5; ++i) made.push_back(pool->Pop(0));
  // Runs of returns and takes of changing lengths, so that the queue fills, empties and is taken from while full.
  IdleQueue queue;
  std::deque<SubjectEntity*> expected;
  for (int turn = 0; turn < 300; ++turn) {
    // A take needs something to take, so an empty queue turns it into a return. Turns 0 to 2 add
    // three, turn 3 takes one, turns 4 to 6 bring the queue to five, turns 7 to 11 empty it, and
    // turn 12 adds again.
    bool take = !expected.empty() && ((turn / 7) % 3 == 1 || turn % 4 == 3);
    if (take) {
      EXPECT_EQ(queue.front().Get(), expected.front()) << "turn " << turn;
      queue.pop_front();
      expected.pop_front();
    } else {
      // Five objects serve all turns, so one object can stand in the queue several times; after
      // turn 26 it holds seven entries. The queue keeps such repeats, unlike ReturnToPool, which
      // ignores an object that is already idle.
      SubjectEntity* item = made[static_cast<std::size_t>(turn) % made.size()];
      queue.push_back(engine::Ref<SubjectEntity>(item));
      expected.push_back(item);
    }
    ASSERT_EQ(queue.size(), expected.size()) << "turn " << turn;
    ASSERT_EQ(queue.empty(), expected.empty());
    std::vector<SubjectEntity*> held;
    // Walking the queue checks the entries in the middle too, which front and size alone would not
    // reach.
    for (const auto& item : queue) held.push_back(item.Get());
    EXPECT_EQ(held, std::vector<SubjectEntity*>(expected.begin(), expected.end())) << "turn " << turn;
  }
}

TEST_F(CatalogTest, ClearingThePoolDestroysEveryObjectOnce) {
  auto* pool = SparkPool();
  // A Ref turns false once its object is destroyed, which is how the effect of ClearPool is seen
  // below. The three stand for an object that is both idle and registered, one registered twice,
  // and one destroyed before the clear.
  engine::Ref<SubjectEntity> idle(pool->Pop(0)), registered(pool->Pop(0)), gone(pool->Pop(0));
  pool->ReturnToPool(idle.Get());
  pool->AddSObj(registered.Get());
  pool->AddSObj(registered.Get());
  pool->AddSObj(idle.Get());
  pool->AddSObj(gone.Get());
  engine::Object::Destroy(&gone->GetObject());
  pool->ClearPool();
  EXPECT_FALSE(idle);
  EXPECT_FALSE(registered);
  EXPECT_TRUE(pool->PoolManager->poolObjects.empty());
  EXPECT_TRUE(pool->returnOnClear.empty());
  RunFrames(1);
  // The idle queues are gone but the template is still known, so Pop can copy it. ReturnToPool
  // leaves objects inactive, so an active one cannot be a leftover.
  SubjectEntity* fresh = pool->Pop(0);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->GetObject().ActiveSelf()) << "a new copy has the template's state";
}

TEST_F(CatalogTest, APoolIdWithoutATemplateGivesNothing) {
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  auto* pool = EntityObjectsSystem::Current();
  pool->Init();
  // Besides giving null, a Pop without a template reports an error, and the fixture is told to
  // expect that one.
  expectedErrors = 1;
  EXPECT_FALSE(pool->Pop(4));
}

TEST_F(CatalogTest, TheTextTableFollowsTheLanguage) {
  auto& table = *app->localization;
  table.keys = {"hp", "mp"};
  table.languages.resize(3);
  table.languages[0].Value = {"Health", "Mana"};
  // Texts pair with keys by position. Language 0 has a text for "mp", so the empty result below
  // shows that neither that text nor the key is put in place of an empty one.
  table.languages[2].Value = {"Vie", ""};
  table.GenerateLib(0);
  table.GenerateLib(2);
  EXPECT_EQ(table.CurrentLanguageIndex, 2);
  EXPECT_EQ(table.Text("hp"), "Vie");
  EXPECT_EQ(table.Text("mp"), "") << "an empty text stays empty";
  EXPECT_EQ(table.Text("nokey"), "nokey");
  // The language part decides alone: region and encoding change nothing, "uk", "ru" and "be" share
  // index 1, and codes without a language of their own, such as "it" or "C", give 0.
  struct Case {
    const char* code;
    int index;
  } cases[] = {{"uk_UA.UTF-8", 1}, {"ru", 1},    {"be_BY", 1}, {"it_IT.UTF-8", 0}, {"en_GB", 0}, {"fr_CA", 2},
               {"de", 3},          {"es_MX", 4}, {"pt_BR", 5}, {"zh_TW", 6},       {"ko_KR", 7}, {"ja_JP", 8},
               {"C", 0},           {"", 0}};
  for (auto& c : cases) EXPECT_EQ(LocalizationStorage::LanguageIndexOf(c.code), c.index) << c.code;
}

TEST_F(CatalogTest, EffectListsNameEachTypeWithItsMarkerAndSuffix) {
  auto& table = *app->localization;
  table.keys = {"itempatk", "hp", "itemrmp", "itemregenst", "itemhpow", "itemhp"};
  table.languages.resize(1);
  table.languages[0].Value = {"PA", "HP", "MPR", "ST", "HPow", "H"};
  table.GenerateLib(0);
  // Types and values pair up by position. A value of 0 adds no text, yet the separator after an
  // earlier effect stays, as in the second row; a zero in front leaves no separator. Type 52 shows
  // its value divided by 100, so 250 reads 2.5.
  struct Case {
    std::vector<int> types, values;
    const char* text;
  } cases[] = {
      {{3, 36}, {15, 200}, "PA +15%, HP +200"},
      {{3, 5}, {15, 0}, "PA +15%, "},
      {{52}, {250}, "ST +2.5"},
      {{26}, {10}, "MPR 10%"},
      {{26}, {-10}, "MPR+-10%"},
      {{36}, {-10}, "HP-10"},
      {{40}, {7}, "~undefined +7"},
      {{5, 3}, {0, 1}, "PA +1%"},
  };
  for (auto& c : cases) EXPECT_EQ(SH::ItemDes::ExtractDescrSpell(c.types, c.values), c.text) << c.text;
  // One key is the beginning of the other. Replacing "itemhp" inside "itemhpow" first would give
  // "How" instead of "HPow".
  EXPECT_EQ(SH::ItemDes::ForwardKeys("itemhpow and itemhp"), "HPow and H");
}

TEST_F(CatalogTest, BranchSpellsWalkTwoAncestorsAtMost) {
  SpellsStorage spells;
  for (int i = 0; i < 8; ++i) {
    auto spell = std::make_shared<MetaSpell>(i);
    // With three levels a spell, the grandparent's cap of 9 lies above them all and still comes
    // back unchanged.
    spell->metaSpellLevel.resize(3);
    spells.Spells.push_back(spell);
  }
  auto node = [&](int index, int root, std::vector<int> pool, std::vector<int> caps) {
    ClassTree tree;
    tree.indexClass = index;
    tree.rootIndex = root;
    tree.spellPool = pool;
    tree.maxSpellLevelReached = caps;
    spells.ClassTree.push_back(tree);
  };
  node(1, 0, {1, 2}, {1, 1});
  node(2, 1, {2, 3}, {9, 9});
  node(3, 2, {4, 2}, {2, 2});
  node(4, 3, {5}, {0});
  std::vector<int> pool, caps;
  // The class's own spell 5 comes first, then 4 and 2 from its parent, then 3 from the
  // grandparent. Spell 2 is in both ancestors and keeps the nearer cap of 2, not 9. Spell 1
  // belongs only to class 1, three steps up, and is not reached.
  spells.GetBranchSpells(4, pool, caps);
  EXPECT_EQ(pool, (std::vector<int>{5, 4, 2, 3}));
  EXPECT_EQ(caps, (std::vector<int>{0, 2, 2, 9})) << "the parent's cap is clamped, the grandparent's is not";
  pool.clear();
  caps.clear();
  spells.GetBranchSpells(9, pool, caps);
  EXPECT_TRUE(pool.empty());
}

}  // namespace

#include "engine/render/material.hpp"
#include "game/data/appearance/character_special_object.hpp"

namespace {

TEST_F(CatalogTest, TwoSpecialPiecesKeepTheirOwnColours) {
  // Both copies start from this one material file and an inactive template, so separate colours, a
  // _Clipp of 1 and an active object can only come from the calls made on the copies.
  folder.Write("content/materials/special.json",
               R"({"shader": "Lit", "colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_Clipp": 0}})");
  folder.Write("content/templates/beard.json", R"({"name": "Beard", "active": false, "components": [
      {"type": "SkinnedMeshRenderer", "fields": {"materials": ["materials/special.json"]}},
      {"type": "CharacterSpecialObject", "fields": {"ID": 0, "meshRenderer": {"object": "", "component": "SkinnedMeshRenderer"}}}]})");
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  app->subjectEntityStorage->ObjectPathes = {"templates/beard.json"};
  auto* pool = EntityObjectsSystem::Current();
  pool->Init();
  auto* first = dynamic_cast<CharacterSpecialObject*>(pool->Pop(0));
  auto* second = dynamic_cast<CharacterSpecialObject*>(pool->Pop(0));
  ASSERT_TRUE(first && second);
  first->Enable();
  second->Enable();
  first->SetColor({1, 0, 0, 1});
  // Both colours are set before either is read. A shared material would then show blue on both
  // pieces.
  second->SetColor({0, 0, 1, 1});
  auto a = first->meshRenderer->GetMaterial(0), b = second->meshRenderer->GetMaterial(0);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetColor("_Color"), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(b->GetColor("_Color"), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(a->GetFloat("_Clipp"), 1);
  EXPECT_TRUE(first->GetObject().ActiveSelf());
}

}  // namespace
