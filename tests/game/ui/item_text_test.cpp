/*
 * Feeds compact description strings to the UI's text builder and compares the result with the
 * small text table set up here.
 */
#include <gtest/gtest.h>

#include "game/ui/framework/ui_singleton.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

class ItemTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Texts({{"itemcc", "Crit chance"},
           {"itemcp", "Crit power"},
           {"itemnodecr", "Nothing special"},
           {"itemregen", "Heals #A every #B s"},
           {"itemfullset", "Full set:"},
           {"hp", "Health"},
           {"mp", "Mana"},
           {"sharp", "Sharp"}});
  }
};

TEST_F(ItemTextTest, DescriptionSourcesBecomeText) {
  struct Case {
    bool first;
    std::string source, text;
  };
  // With the flag false, the two numbers are crit chance and crit power. With it true, "_"
  // separates entries and ":" introduces values, which fill #A and #B in order or follow the
  // entry's text. A comma follows a valued entry, but none follows a bare key such as "sharp".
  const Case cases[] = {
      {false, "12_40", "Crit chance 12\nCrit power 40"},
      {true, "itemnodecr", "Nothing special"},
      {true, "itemregen:5:3", "Heals 5 every 3 s\n"},
      {true, "hp:10_mp:5", "Health 10, Mana 5\n"},
      {true, "sharp_hp:10", "SharpHealth 10\n"},
      {true, "hp:10_itemfullset:1_mp:5", "Health 10, Full set:\nMana 5\n"},
  };
  for (auto& c : cases) EXPECT_EQ(UISingleton::SetDescription(c.first, c.source), c.text) << c.source;
}

}  // namespace
