/*
 * Checks the small value helpers: text splitting, number and Base64 conversion, GUIDs, random
 * draws, vector math, curves and gradients. Most tests run a table of inputs and expected results
 * through one function, with the edge cases among the rows. Two kinds of state outlast a call and
 * are set by the tests that rely on them: the process's locale, which is put back, and the random
 * generator, which is seeded or scripted before its draws and which GUIDs draw from too.
 */
#include "engine/core/text.hpp"

#include <gtest/gtest.h>

#include <clocale>

#include "engine/core/curve.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"

using namespace engine;

// A text with n separators gives n + 1 pieces, so the empty text gives one empty piece and "a__b_"
// gives four. This is what lets Join restore the text exactly.
TEST(Text, SplitKeepsEmptyPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {""}}, {"a", {"a"}}, {"a_b", {"a", "b"}}, {"_", {"", ""}}, {"a__b_", {"a", "", "b", ""}},
  };
  for (auto& c : cases) EXPECT_EQ(text::Split(c.text, '_'), c.pieces) << c.text;
  EXPECT_EQ(text::Join(text::Split("1,,3", ','), ","), "1,,3");
}

// In "****" the first three stars match and the fourth is left over, giving "x*". A replacement
// that contains the placeholder is not searched again, and an empty placeholder leaves the text
// alone.
TEST(Text, ReplaceFillsEveryPlaceholderLeftToRightAndNeverInWhatItPutIn) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  } cases[] = {
      {"lvl ***", "***", "3", "lvl 3"},   {"*** and ***", "***", "Ann", "Ann and Ann"}, {"****", "***", "x", "x*"},
      {"a***b", "***", "***!", "a***!b"}, {"no mark", "***", "x", "no mark"},           {"a_1", "", "x", "a_1"},
  };
  for (auto& c : cases) EXPECT_EQ(text::Replace(c.text, c.from, c.to), c.result) << c.text;
}

TEST(Text, NumbersIgnoreTheLocale) {
  // A locale whose decimal mark is a comma (./check installs it), or the test would show nothing.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
  // The digits are significant ones, not decimals: 123456789 at 7 digits rounds to 1.234568E+08,
  // and 0.1f, slightly above 0.1 as a double, comes out as 0.1.
  struct Case {
    double value;
    int digits;
    const char* text;
  } general[] = {
      {0.1f, 7, "0.1"}, {1e-5, 7, "1E-05"}, {123456789.0, 7, "1.234568E+08"}, {-2.5, 7, "-2.5"}, {0, 7, "0"}};
  for (auto& c : general) EXPECT_EQ(text::FromFloatG(c.value, c.digits), c.text);
  EXPECT_EQ(text::FromFloatFixed(2.5, 2), "2.50");
  // A negative number that rounds to zero loses its minus sign.
  EXPECT_EQ(text::FromFloatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(text::FromFloat(0.1f), "0.1");
  EXPECT_EQ(text::ToFloat(" 1.5 ").value(), 1.5f);
  EXPECT_FALSE(text::ToFloat("1,5"));
  EXPECT_FALSE(text::ToInt("12a"));
  EXPECT_EQ(text::ToInt("-0").value(), 0);
  EXPECT_EQ(text::ToInt("+7").value(), 7);
  EXPECT_FALSE(text::ToInt("99999999999"));
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_ALL, "C");
}

TEST(Text, Base64RoundTripsAndRefusesGarbage) {
  // The last text starts with a zero byte, so its length of 3 is given; without it the string
  // would end up empty.
  for (std::string bytes : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)})
    EXPECT_EQ(text::FromBase64(text::ToBase64(bytes)).value(), bytes);
  EXPECT_EQ(text::ToBase64("ab"), "YWI=");
  // In turn: missing padding, padding inside the text, a character outside the alphabet, padding
  // alone, and more data after padding.
  for (const char* bad : {"YWI", "Y=I=", "YW*=", "====", "YWI=YWI="}) EXPECT_FALSE(text::FromBase64(bad)) << bad;
}

TEST(Text, GuidsAreLowerCaseVersionFourAndFollowTheSeed) {
  Random::Seed(5);
  std::string first = text::NewGuid();
  EXPECT_TRUE(text::IsGuid(first)) << first;
  // Groups of 8 and 4 digits, each with its dash, take places 0 to 13, so place 14 is the version
  // digit.
  EXPECT_EQ(first[14], '4');
  EXPECT_NE(first, text::NewGuid());
  Random::Seed(5);
  EXPECT_EQ(first, text::NewGuid());
}

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
  Random::Seed(1);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int value = Random::Range(0, 4);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 4);
    sawLow |= value == 0;
    sawHigh |= value == 3;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty or reversed integer range gives its first bound.
  EXPECT_EQ(Random::Range(0, 0), 0);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, RealDrawsIncludeBothEndsInEitherOrder) {
  // The scripted numbers are used up in order as fractions of the way from the first bound to the
  // second: 0 gives 3, 1 gives 2.75, and 0.5 of 0 to 1000 gives 500.
  Random::Script({0.0f, 1.0f, 0.5f});
  EXPECT_EQ(Random::Range(3.0f, 2.75f), 3.0f);
  EXPECT_EQ(Random::Range(3.0f, 2.75f), 2.75f);
  EXPECT_EQ(Random::Range(0, 1000), 500);
  for (int i = 0; i < 1000; ++i) {
    float value = Random::Range(3.0f, 2.75f);
    ASSERT_LE(value, 3.0f);
    ASSERT_GE(value, 2.75f);
  }
}

TEST(Math, TruncationIsDefinedEverywhere) {
  EXPECT_EQ(TruncToInt(2.9f), 2);
  EXPECT_EQ(TruncToInt(-2.9f), -2);
  EXPECT_EQ(TruncToInt(std::nanf("")), 0);
  EXPECT_EQ(TruncToInt(1e20f), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  EXPECT_EQ(TruncToInt(-1e20f), -2147483647 - 1);
}

TEST(Math, AnglesFollowTheLeftHandedConventions) {
  auto near = [](Vec3 a, Vec3 b) { return Distance(a, b) < 1e-4f; };
  EXPECT_TRUE(near(Euler(0, 90, 0) * axis::kForward, axis::kRight));
  EXPECT_TRUE(near(Euler(90, 0, 0) * axis::kForward, -axis::kUp));
  EXPECT_TRUE(near(Euler(0, 0, 90) * axis::kRight, axis::kUp));
  // Different angles can describe one rotation, so the directions they turn forward to are
  // compared, not the angles.
  for (Vec3 angles : {Vec3(10, 20, 30), Vec3(350, 200, 5), Vec3(0, 0, 0), Vec3(45, 270, 180)}) {
    Vec3 back = EulerAngles(Euler(angles));
    EXPECT_TRUE(near(Euler(back) * axis::kForward, Euler(angles) * axis::kForward));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0);
      EXPECT_LT(back[i], 360);
    }
  }
  EXPECT_TRUE(near(EulerAngles(Euler(10, 20, 30)), Vec3(10, 20, 30)));
  EXPECT_EQ(Angle(Vec3(0), axis::kUp), 0);
  EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_TRUE(near(LookRotation(Vec3(0)) * axis::kForward, axis::kForward));
}

TEST(Curve, HermiteKeysClampAtBothEnds) {
  // Rises by 10 per unit of time, from 10 at time 1 to 30 at time 3, so time 2.5 gives 25.
  Curve ramp = Curve::Linear(1, 10, 3, 30);
  Curve bump({{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}});  // keys given out of order are sorted
  struct Case {
    const Curve* curve;
    float time, value;
  };
  for (const Case& c :
       {Case{&ramp, 0, 10}, Case{&ramp, 1, 10}, Case{&ramp, 2, 20}, Case{&ramp, 2.5f, 25}, Case{&ramp, 9, 30},
        Case{&bump, 0.5f, 0.5f}, Case{&bump, 1, 1}, Case{&bump, 1.5f, 0.5f}, Case{&bump, -1, 0}})
    EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f) << c.time;
  EXPECT_EQ(Curve().Evaluate(1), 0);
  EXPECT_EQ(Curve::Constant(4).Evaluate(100), 4);
}

TEST(Gradient, BlendsOrStepsColourAndAlphaApart) {
  Gradient gradient;
  gradient.colorKeys = {{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}};
  // Alpha has its own key times. Before its first key at 0.5 it holds 1, and at 0.75, halfway to
  // the key at 1, it is 0.5.
  gradient.alphaKeys = {{0.5f, 1}, {1, 0}};
  Color middle = gradient.Evaluate(0.5f);
  EXPECT_NEAR(middle.r, 0.5f, 1e-6f);
  EXPECT_NEAR(middle.b, 0.5f, 1e-6f);
  EXPECT_EQ(middle.a, 1);
  EXPECT_NEAR(gradient.Evaluate(0.75f).a, 0.5f, 1e-6f);
  EXPECT_EQ(gradient.Evaluate(-2), Color(1, 0, 0, 1)) << "times are clamped to 0..1";
  EXPECT_EQ(gradient.Evaluate(3), Color(0, 0, 1, 0));
  gradient.fixed = true;
  EXPECT_EQ(gradient.Evaluate(0.25f), Color(0, 0, 1, 1)) << "a fixed gradient takes the next key's colour";
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Gradient, KeysGivenOutOfOrderBlendAsSorted) {
  Gradient shuffled;
  shuffled.colorKeys = {{1, Color(0, 0, 1)}, {0.2f, Color(1, 0, 0)}, {0.6f, Color(0, 1, 0)}};
  shuffled.alphaKeys = {{0.8f, 0}, {0.4f, 1}};
  Gradient sorted = shuffled;
  // The two swaps turn the times 1, 0.2, 0.6 into 0.2, 1, 0.6 and then 0.2, 0.6, 1.
  std::swap(sorted.colorKeys[0], sorted.colorKeys[1]);
  std::swap(sorted.colorKeys[1], sorted.colorKeys[2]);
  std::swap(sorted.alphaKeys[0], sorted.alphaKeys[1]);
  for (bool fixed : {false, true}) {
    shuffled.fixed = sorted.fixed = fixed;
    for (float time : {0.0f, 0.2f, 0.3f, 0.5f, 0.6f, 0.7f, 0.9f, 1.0f}) {
      Color got = shuffled.Evaluate(time), want = sorted.Evaluate(time);
      EXPECT_NEAR(got.r, want.r, 1e-6f) << time << (fixed ? " fixed" : "");
      EXPECT_NEAR(got.g, want.g, 1e-6f) << time;
      EXPECT_NEAR(got.b, want.b, 1e-6f) << time;
      EXPECT_NEAR(got.a, want.a, 1e-6f) << time;
    }
  }
  shuffled.fixed = false;
  EXPECT_NEAR(shuffled.Evaluate(0.4f).g, 0.5f, 1e-6f) << "halfway from the red key to the green one";
  // Halfway between the alpha keys at 0.4 and 0.8, which hold 1 and 0.
  EXPECT_NEAR(shuffled.Evaluate(0.6f).a, 0.5f, 1e-6f);
}
