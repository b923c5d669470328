// The rules of the item windows: counts, prices, grades, enchant offers, quest lists and the item preview.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/shop/packages_provider.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/windows/buy_item_window.hpp"
#include "game/ui/windows/coin_window.hpp"
#include "game/ui/windows/count_selection_pop_up.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/enchant_item_window.hpp"
#include "game/ui/windows/info_modul.hpp"
#include "game/ui/windows/item_preview.hpp"
#include "game/ui/windows/quest_log_window.hpp"
#include "game/ui/windows/sell_items_window.hpp"
#include "game/ui/windows/spell_vendor_window.hpp"
#include "game/ui/windows/stats_pop_up.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

// Most rules are checked by calling a window's function directly with a small table of inputs, so
// no window is opened for them. The item preview and the custom description need widgets, so two
// further fixtures build bare panels by hand: one fills labels from an item in a slot, the other
// makes rows from a template file and a spell catalog. Tests that expect words first install them
// through Texts, and the expected strings are built from those short words.
class WindowRules : public UiTest {};

TEST_F(WindowRules, TheCountStaysWithinTheLimitAndNeverOffersWhatIsNotHeld) {
  CountSelectionPopUp count;
  struct Case {
    int limit, value, clamped;
  };
  // A positive limit holds the value between 1 and the limit, so with limit 3 the value 0 becomes
  // 1 and 9 becomes 3. A limit of 0 or less gives 0 whatever the value, which is how nothing held
  // leads to nothing offered; the floor of 1 must not win there.
  const Case cases[] = {{3, 0, 1}, {3, -4, 1}, {3, 2, 2}, {3, 9, 3}, {1, 5, 1}, {0, 1, 0}, {0, -1, 0}, {-2, 3, 0}};
  for (auto& c : cases) {
    count._limit = c.limit;
    EXPECT_EQ(count.Clamp(c.value), c.clamped) << "limit " << c.limit << ", value " << c.value;
  }
}

TEST_F(WindowRules, AHeldButtonRepeatsFasterStepByStep) {
  struct Case {
    int steps;
    float factor;
  };
  // The rows sit on both sides of each change: 2 and 3, 13 and 14, 28 and 29, 98 and 99. Moving a
  // threshold by a single step therefore breaks a row. The second argument stays 1, so the
  // expected numbers are the bare factors.
  const Case cases[] = {{0, 1},     {2, 1},     {3, 0.5f},  {13, 0.5f}, {14, 0.3f},
                        {28, 0.3f}, {29, 0.1f}, {98, 0.1f}, {99, 0.05f}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(CountSelectionPopUp::Factor(c.steps, 1), c.factor) << c.steps;
}

TEST_F(WindowRules, PricesOrderAscendAndSalesPayAQuarterPerUnit) {
  // Price is the only field these items set, so the comparison can depend on nothing else that
  // differs between them.
  auto priced = [](int price) {
    auto item = std::make_shared<ItemContainer>();
    item->MetaItem = std::make_shared<MetaItemObject>();
    item->MetaItem->Price = price;
    return item;
  };
  // The result is -1 only when the first price is lower. Equal prices give 1 whichever item comes
  // first, so a caller cannot detect equality from the result.
  EXPECT_EQ(ItemVendorWindow::SortByPrice(priced(10), priced(30)), -1);
  EXPECT_EQ(ItemVendorWindow::SortByPrice(priced(30), priced(10)), 1);
  EXPECT_EQ(ItemVendorWindow::SortByPrice(priced(10), priced(10)), 1) << "never 0: equal prices keep no order";
  // The quarter is cut down to a whole number: 10 pays 2, not 2.5, and 3 pays 0, so anything
  // priced below 4 sells for nothing.
  for (auto [price, unit] : {std::pair{10, 2}, {3, 0}, {4, 1}, {60, 15}, {0, 0}})
    EXPECT_EQ(SellItemsWindow::UnitPrice(price), unit);
}

TEST_F(WindowRules, GradesNameTheirValuesAndOtherValuesStayNumbers) {
  // A grade needs its exact value. 450 lies between two graded values and is still printed as a
  // number instead of being rounded to a neighbour, and 0 reads None, not 0.
  for (auto [value, grade] : {std::pair{700, "X"}, {500, "A"}, {100, "E"}, {0, "None"}, {450, "450"}, {-100, "-100"}})
    EXPECT_EQ(GradeName(value), grade);
  // Four significant digits are kept and trailing zeros dropped. 12345.6 has five digits before
  // the point, so it turns to exponent form and rounds to 1.235e+04, while 0.0031 is still written
  // out in full.
  for (auto [value, text] :
       {std::pair{30.34f, "30.34"}, {140.0f, "140"}, {0.0f, "0"}, {12345.6f, "1.235e+04"}, {0.0031f, "0.0031"}})
    EXPECT_EQ(StatsPopUp::FourDigits(value), text);
}

TEST_F(WindowRules, TheEnchantButtonSaysWhatAnAttemptNeeds) {
  Texts({{"tryench", "Enchant"},
         {"tryechstone", "Sphere"},
         {"reqstone", "stones"},
         {"enchwindmax", "Max"},
         {"errormet", "NoOre"},
         {"errorcharge", "NoCharge"},
         {"notscrollshirt", "NoCloth"}});
  struct Case {
    int kind, level, max, owned, cost;
    std::string text;
    bool pressable;
  };
  // The number shown is the level plus one, the level the attempt would reach. At level 10 of 10
  // one more attempt is still offered, and only level 11 reads Max. Below the cost, the kind picks
  // the message: kinds 0, 1 and 2 name what is lacking, while kind 3 states the number of stones.
  // Owning exactly the cost is enough, as the last row shows with 3 of 3.
  const Case cases[] = {
      {0, 0, 10, 3, 1, "Enchant +1", true},
      {0, 10, 10, 3, 1, "Enchant +11", true},
      {0, 11, 10, 3, 1, "Max", false},
      {0, 2, 10, 2, 3, "NoOre", false},
      {1, 2, 10, 2, 3, "NoCharge", false},
      {2, 2, 10, 2, 3, "NoCloth", false},
      {3, 2, 10, 2, 3, "Enchant (stones : 3)", false},
      {3, 2, 10, 3, 3, "Sphere (stones : 3)", true},
  };
  for (auto& c : cases) {
    auto [text, pressable] = EnchantItemWindow::ActionText(c.kind, c.level, c.max, c.owned, c.cost);
    EXPECT_EQ(text, c.text) << "kind " << c.kind << " level " << c.level;
    EXPECT_EQ(pressable, c.pressable) << c.text;
  }
  // The first three calls pass a mode that differs from the expected kind, such as Weapon with
  // mode 3 giving 0, so they show that the slot type wins over the mode. Only slot types without a
  // kind of their own fall back to the mode.
  auto kind = [](ItemSlotType slot, int mode) {
    MetaItemObject item;
    item.ItemSlotType = slot;
    return EnchantItemWindow::KindOf(item, mode);
  };
  EXPECT_EQ(kind(ItemSlotType::Weapon, 3), 0);
  EXPECT_EQ(kind(ItemSlotType::ScaleSphere, 0), 3);
  EXPECT_EQ(kind(ItemSlotType::Shirt, 0), 2);
  EXPECT_EQ(kind(ItemSlotType::Belt, 1), 1) << "belts, bracers and bottles follow the mode";
  EXPECT_EQ(kind(ItemSlotType::NoItemSlot, 1), 1);
}

TEST_F(WindowRules, APackageDeliversFixedCountsAndDrawsBelowItsUpperBound) {
  // The four lists run in parallel, one index per item. Item 1 is fixed, so its upper bound of 9
  // is ignored and its 0 is kept. Item 4 draws from 0 up to but not including 1, which can only be
  // 0, and a drawn 0 removes the item. That leaves three results from four entries.
  PackageShop package;
  package.ids = {1, 2, 3, 4};
  package.random = {false, true, true, true};
  package.countStart = {0, 5, 1, 0};
  package.countEnd = {9, 8, 1, 1};
  std::set<int> drawn;
  // The draws are gathered over many runs because one run shows a single value of the range. If 5,
  // 6 and 7 are equally likely, missing one of them in 200 runs is practically impossible.
  for (int run = 0; run < 200; ++run) {
    std::vector<std::uint32_t> ids;
    std::vector<std::int32_t> counts;
    CoinWindow::ResultCounts(package, ids, counts);
    ASSERT_EQ(ids.size(), 3u) << "a draw of 0 is dropped";
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(counts[0], 0) << "a fixed count passes as it is";
    drawn.insert(counts[1]);
    EXPECT_EQ(counts[2], 1) << "equal bounds give the lower one";
  }
  EXPECT_EQ(drawn, (std::set<int>{5, 6, 7})) << "5 - 8 never gives 8";
  package.coinPrice = 250;
  package.byWallet = 1;
  Texts({{"coins", "coins"}});
  EXPECT_EQ(CoinWindow::PriceText(package), "250 coins Tarn");
}

TEST_F(WindowRules, TheQuestLogSortsQuestsIntoContextsAndCountsKills) {
  struct Case {
    bool optional, special;
    bool story, errands;
  };
  // Context 0 takes quests that are not optional, plus the special ones; context 1 takes the
  // optional ones and ignores the special mark. A quest that is both optional and special is
  // therefore listed in both contexts, so the two lists may overlap.
  const Case cases[] = {
      {false, false, true, false}, {true, false, false, true}, {true, true, true, true}, {false, true, true, false}};
  for (auto& c : cases) {
    QuestExecutionOrder order;
    order.qData = std::make_shared<QuestData>();
    order.qData->NotifyOpt = c.optional;
    order.qData->Special = c.special;
    EXPECT_EQ(QuestLogWindow::InContext(order, 0), c.story);
    EXPECT_EQ(QuestLogWindow::InContext(order, 1), c.errands);
  }
  QuestExecutionOrder order;
  order.CurrentTask = std::make_shared<QTaskExecution>();
  order.CurrentTask->TypeEx = 2;
  order.CurrentTask->currentCount = 3;
  order.CurrentTask->countOfReqTarget = 10;
  EXPECT_EQ(QuestLogWindow::Progress(order), "3/10");
  // The counts stay at 3 and 10, so the empty text comes from the task type alone and not from
  // missing numbers.
  order.CurrentTask->TypeEx = 1;
  EXPECT_EQ(QuestLogWindow::Progress(order), "");
}

TEST_F(WindowRules, AnOffersTimeReadsAsItStandsAndOnlyANoughtRadiusIsADash) {
  struct Case {
    SpellType type;
    float cast, delay, move, radius;
    const char *kind, *radiusText, *timeText;
  };
  // A magical spell's time is cast plus delay, 1.5 + 0.5 = 2, and its move time of 9 is left out.
  // The other types show the move time and leave out cast and delay. The ignored fields hold
  // values other than 0 so that reading the wrong one changes the text. A time of 0 stays "0",
  // while a radius of 0 turns into a dash.
  const Case cases[] = {
      {SpellType::Magical, 1.5f, 0.5f, 9, 0, "magi", "-", "2"},
      {SpellType::Magical, 0, 0, 9, 2.5f, "magi", "2.5", "0"},
      {SpellType::Physical, 3, 3, 0, 4, "phys", "4", "0"},
      {SpellType::Other, 3, 3, 0.75f, 0, "", "-", "0.75"},
  };
  for (auto& c : cases) {
    MetaSpell spell;
    spell.SpellType = c.type;
    spell.CastTime = c.cast, spell.AfterCastDelay = c.delay, spell.MoneveurTime = c.move, spell.Radius = c.radius;
    auto facts = SpellVendorWindow::SpellFacts(spell);
    ASSERT_EQ(facts.size(), 3u);
    // An empty kind in the table means that no text is looked up and the fact itself is empty.
    // Otherwise the expected word comes from the same lookup by key, so the check does not depend
    // on a translation.
    EXPECT_EQ(facts[0], *c.kind ? engine::Widgets::Text(c.kind) : std::string());
    EXPECT_EQ(facts[1], c.radiusText);
    EXPECT_EQ(facts[2], c.timeText);
  }
}

TEST_F(WindowRules, MalformedDescriptionsStillRead) {
  Texts({{"itemcc", "Crit"}, {"itemcp", "Power"}, {"hp", "Health"}});
  // With the flag false the string holds bare numbers for the crit and power labels, not keyed
  // entries. When the second number is missing its label still appears with nothing after it, and
  // no line break follows.
  EXPECT_EQ(ItemDescriptionText(false, "12"), "Crit 12\nPower ");
  EXPECT_EQ(ItemDescriptionText(true, ""), "");
  EXPECT_EQ(ItemDescriptionText(true, "hp:5:6:7"), "Health 5\n") << "pieces past the third are ignored";
}

TEST_F(WindowRules, ADescriptionsValuesFillTheKeysPlaceholdersButNeverBecomeOnes) {
  Texts({{"itemregen", "Regen #A per #B"}, {"hp", "Health #A"}});
  // A bare key's placeholder is filled by the next entry's value, as are the entry's own.
  EXPECT_EQ(ItemDescriptionText(true, "hp_itemregen:5:3"), "Health 5Regen 5 per 3\n");
  // The first entry's values look like placeholders. They must stay as literal text when the
  // second entry fills in 7 and 8, or its numbers would leak backwards into the first entry.
  EXPECT_EQ(ItemDescriptionText(true, "itemregen:#A#A:#B_itemregen:7:8"), "Regen #A#A per #B, Regen 7 per 8\n");
  // The single value is appended after the text and the key's own #A stays open, giving "Health #A
  // #A" for a moment. The next entry then fills the first #A with 1 and must leave the second,
  // which is a value, alone.
  EXPECT_EQ(ItemDescriptionText(true, "hp:#A_itemregen:1:2"), "Health 1 #A, Regen 1 per 2\n");
  // Were values placeholders, each of these entries would double the text.
  std::string doubling = "itemregen:#A#A:#B#B";
  for (int i = 0; i < 16; ++i) doubling += "_itemregen:#A#A:#B#B";
  // Seventeen entries of equal length are joined by a comma and a space, two characters. The last
  // ends in a line break instead, one character, hence the minus 1: 17 * 21 - 1 = 356.
  EXPECT_EQ(ItemDescriptionText(true, doubling).size(), 17 * std::string("Regen #A#A per #B#B, ").size() - 1);
}

}  // namespace

namespace {

/// A preview panel of plain labels, and a slot to show in it.
class ItemPreviewTest : public UiTest {
 protected:
  // The widgets are made by hand in the numbers the preview fills: eight bonus labels, indexed by
  // attribute, and seven info rows. Row therefore takes 0 to 6 and Bonus 0 to 7.
  void SetUp() override {
    UiTest::SetUp();
    auto* root = engine::Object::Create("Preview");
    widgets.panel = root->AddComponent<engine::Sprite>();
    auto label = [root](const char* name) { return engine::Object::Create(name, root)->AddComponent<engine::Label>(); };
    widgets.name = label("Name");
    widgets.statName = label("Header");
    widgets.itemType = label("Type");
    for (int i = 0; i < 8; ++i) widgets.statBonus.push_back(label("Bonus"));
    auto* info = engine::Object::Create("Info", root)->AddComponent<InfoModul>();
    for (int i = 0; i < 7; ++i) info->optionalLabel.emplace_back(label("Row"));
    widgets.infoModul = info;
    slot = engine::Object::Create("Slot")->AddComponent<MetaItemSlot>();
  }
  std::string Row(int i) { return widgets.infoModul->optionalLabel[i]->Text(); }
  std::string Bonus(int attribute) { return widgets.statBonus[attribute]->Text(); }
  // The slot has to receive the container before the preview is filled, because the preview gets
  // its item only through the slot. The same slot and labels serve repeated calls, so a later Show
  // must overwrite what an earlier one wrote.
  void Show(std::shared_ptr<MetaItemObject> meta, PreviewVariant variant, int level = 0, int count = 1) {
    auto item = std::make_shared<ItemContainer>();
    item->MetaItem = std::move(meta);
    item->State = level;
    item->Count = count;
    slot->UploadItemContainer(item);
    FillItemPreview(widgets, slot, variant, variant == PreviewVariant::Vendor);
  }
  ItemPreviewWidgets widgets;
  MetaItemSlot* slot = nullptr;
};

// Bonuses and values are parallel lists: {2} with {500} gives attribute 2 a bonus of 500. The
// description follows the family, since a weapon's holds two numbers and the others name a text
// key. Leaving out the base list makes an item without base stats.
std::shared_ptr<MetaItemObject> Item(MetaItemArchType family, std::vector<std::int32_t> bonuses,
                                     std::vector<std::int32_t> values, std::vector<std::int32_t> base = {}) {
  auto meta = std::make_shared<MetaItemObject>(7);
  meta->MetaItemArchType = family;
  meta->CustomBonusEffects = std::move(bonuses);
  meta->CustomBonusEffectValue = std::move(values);
  meta->CustomBaseStats = std::move(base);
  meta->EnchantType = EnchantType::NotEnchanted;
  meta->Description = family == MetaItemArchType::Weapon ? "5_10" : "itemnodecr";
  return meta;
}

TEST_F(ItemPreviewTest, EachWindowShowsBonusesItsOwnWay) {
  struct Case {
    MetaItemArchType family;
    PreviewVariant variant;
    std::string shown;
  };
  // The same bonus of 500 is shown in three ways, chosen by family and window together: as its
  // grade A, as the plain number, or as an empty text. Jewelry alone gives an empty text in two
  // windows and the number in the third, so neither choice can be made from one of the two.
  const Case cases[] = {
      {MetaItemArchType::Weapon, PreviewVariant::Inventory, "A"},
      {MetaItemArchType::Weapon, PreviewVariant::Loot, "A"},
      {MetaItemArchType::Armor, PreviewVariant::Shop, "500"},
      {MetaItemArchType::Jewerly, PreviewVariant::Vendor, ""},
      {MetaItemArchType::Jewerly, PreviewVariant::Inventory, ""},
      {MetaItemArchType::Jewerly, PreviewVariant::Loot, "500"},
  };
  for (auto& c : cases) {
    Show(Item(c.family, {2}, {500}, {40, 10}), c.variant);
    EXPECT_EQ(Bonus(2), c.shown) << static_cast<int>(c.family) << "/" << static_cast<int>(c.variant);
    EXPECT_EQ(Bonus(0), "-") << "attributes without a bonus read -";
  }
}

TEST_F(ItemPreviewTest, AStackShowsItsCountAndAnItemWithoutBaseStatsShowsNoughts) {
  // Row 3 has two uses: for this stack it holds the count, and for the armor below it holds a base
  // stat.
  Show(Item(MetaItemArchType::Etc, {}, {}), PreviewVariant::Inventory, 0, 7);
  EXPECT_EQ(Row(3), "7");
  EXPECT_EQ(Row(4), "0");
  EXPECT_EQ(Row(5), "-");
  Show(Item(MetaItemArchType::Armor, {}, {}), PreviewVariant::Inventory);
  EXPECT_EQ(Row(3), "0") << "an item whose catalog gives no base values reads 0";
  EXPECT_EQ(Row(4), "0");
  EXPECT_EQ(widgets.panel->Alpha(), 1);
  // A null slot is allowed and means nothing is selected, so the panel is hidden. The check for
  // alpha 1 just before makes sure that this call is what changed it.
  FillItemPreview(widgets, nullptr, PreviewVariant::Inventory);
  EXPECT_EQ(widgets.panel->Alpha(), 0);
}

TEST_F(ItemPreviewTest, TheInfoBlockDashesWhatItIsNotGivenAndFadesAsOne) {
  auto* block = widgets.infoModul;
  block->SetsInfo({"a", "b"});
  EXPECT_EQ(Row(1), "b");
  EXPECT_EQ(Row(2), "-");
  EXPECT_EQ(Row(6), "-");
  auto* own = block->GetObject().AddComponent<engine::Sprite>();
  block->SetAlphaWidget(0);
  EXPECT_EQ(own->Alpha(), 0) << "without an authored widget the block's own one fades";
  block->thisWidget.Reset(widgets.panel);
  block->SetAlphaWidget(0);
  EXPECT_EQ(widgets.panel->Alpha(), 0);
  EXPECT_EQ(own->Alpha(), 0);
  // The block's own sprite is still at 0 from the first fade, so fading to 0 again could not tell
  // which widget was touched. Raising to 1 can: only the authored panel follows.
  block->SetAlphaWidget(1);
  EXPECT_EQ(widgets.panel->Alpha(), 1);
  EXPECT_EQ(own->Alpha(), 0) << "an authored widget is the only one that fades";
}

}  // namespace

namespace {

/// The custom-description panel over a spell catalog of one passive spell of two levels.
class CustomDescriptionTest : public UiTest {
 protected:
  // The row template is written to the test's folder and the catalog is put into the shared
  // EntityObjectsSystem before the panel is used, as the panel is handed neither of them directly,
  // only the template's path. The template's field names must match those of
  // CustomDescriptionPoint, and its object names must match the children, for the title label to
  // be found.
  void SetUp() override {
    UiTest::SetUp();
    Texts({{"effectench", "Level"}, {"effectstatench", "Effect"}, {"bb_b_alt", "By level"}, {"bb_button", "Bonus"}});
    folder.Write("content/templates/ui/test_row.json", R"({"name": "Row", "components": [{"type": "Sprite"},
      {"type": "CustomDescriptionPoint", "fields": {"tittle": {"object": "Title", "component": "Label"},
       "infox": {"object": "Info", "component": "Label"}}}],
      "children": [{"name": "Title", "components": [{"type": "Label"}]}, {"name": "Info", "components": [{"type": "Label"}]}]})");
    auto spells = std::make_shared<SpellsStorage>();
    auto spell = std::make_shared<MetaSpell>();
    for (int level = 0; level < 2; ++level) {
      MetaSpellLevel entry;
      SpellDefine segment;
      segment.tNumeric = {0};
      segment.iNumeric = {10 * (level + 1)};
      entry.SpellDefine = {segment};
      spell->metaSpellLevel.push_back(entry);
    }
    spells->Spells = {spell};
    EntityObjectsSystem::Current()->spellStorage = spells;
    auto* root = engine::Object::Create("Panel");
    panel = root->AddComponent<CustomItemInfoModul>();
    panel->rowTemplate = "templates/ui/test_row.json";
    panel->ttitlecolumn.Reset(engine::Object::Create("Column", root)->AddComponent<engine::Label>());
    item.trigger_passive_ID = 0;
  }
  std::string Title(std::size_t row) { return panel->existCDP[row]->tittle->Text(); }
  CustomItemInfoModul* panel = nullptr;
  MetaItemObject item;
};

// Layout 1 makes one row for each of the spell's two levels, and layout 0 a single row. Going from
// two rows to one puts both into the pool and takes the first back, which leaves one pooled. The
// unknown layout 5 must neither clear nor add rows.
TEST_F(CustomDescriptionTest, ARowPerLevelOrOneForTheEnchantStatsAndRowsAreReused) {
  item.trigger_passive_type_level = 1;
  panel->SetDataByMetaItemAndTriggerSpells(item);
  ASSERT_EQ(panel->existCDP.size(), 2u);
  EXPECT_EQ(Title(0), "Level 0:");
  EXPECT_EQ(Title(1), "Level 1:");
  EXPECT_EQ(panel->ttitlecolumn->Text(), "By level\n");
  auto* first = panel->existCDP[0].Get();
  item.trigger_passive_type_level = 0;
  panel->SetDataByMetaItemAndTriggerSpells(item);
  ASSERT_EQ(panel->existCDP.size(), 1u);
  EXPECT_EQ(Title(0), "Effect:");
  EXPECT_EQ(panel->existCDP[0].Get(), first) << "a pooled row comes back before a new one is made";
  EXPECT_EQ(panel->pool.size(), 1u);
  item.trigger_passive_type_level = 5;
  panel->SetDataByMetaItemAndTriggerSpells(item);
  EXPECT_EQ(panel->existCDP.size(), 1u) << "another layout keeps what was shown";
}

}  // namespace
