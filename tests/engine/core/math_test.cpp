#include "engine/core/math.hpp"
#include "engine/core/bounds.hpp"
#include "engine/core/same_bits.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using engine::Bounds;
using engine::Mat4;
using engine::Quat;
using engine::SameBits;
using engine::Vec3;
using engine::Vec4;

namespace {

TEST(Slerp, AWholeBlendGivesWhatTheFullFormulaGivesToTheBit) {
  // Pairs far apart and near one another (glm's two branches), on either side of the sphere, and turns about one
  // axis, whose zeros of either sign a shortcut could round away.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  auto any = [&] { return engine::Normalized(Quat(unit(random), unit(random), unit(random), unit(random))); };
  std::vector<std::pair<Quat, Quat>> pairs;
  for (int i = 0; i < 400; ++i) {
    Quat a = any();
    pairs.emplace_back(a, any());
    pairs.emplace_back(a, engine::Normalized(a * engine::AngleAxis(unit(random) * 0.01f, engine::Vec3(0, 1, 0))));
    pairs.emplace_back(a, -a);
    Quat yaw = engine::AngleAxis(unit(random) * 180, engine::Vec3(0, 1, 0));
    Quat flat(yaw.w, i % 2 ? 0.0f : -0.0f, yaw.y, i % 3 ? -0.0f : 0.0f);
    pairs.emplace_back(flat, engine::AngleAxis(unit(random) * 180, engine::Vec3(0, 1, 0)));
    pairs.emplace_back(Quat(1, 0, 0, 0), flat);
    Quat other = engine::AngleAxis(unit(random) * 180, engine::Vec3(0, 1, 0));
    for (const Quat& to : {yaw, other}) {
      pairs.emplace_back(Quat(yaw.w, 0.0f, yaw.y, 0.0f), Quat(to.w, -0.0f, to.y, -0.0f));
      pairs.emplace_back(Quat(yaw.w, -0.0f, yaw.y, -0.0f), Quat(-to.w, 0.0f, -to.y, 0.0f));
    }
  }
  for (const auto& [a, b] : pairs) {
    Quat end = glm::dot(a, b) < 0 ? -b : b;
    Quat full = engine::Normalized(glm::slerp(a, end, 1.0f));
    ASSERT_TRUE(SameBits(engine::Slerp(a, b, 1), full)) << a.w << " " << a.x << " " << b.w << " " << b.x;
    ASSERT_TRUE(SameBits(engine::Slerp(a, b, 7), full)) << "clamped to 1";
  }
}

TEST(Bounds, ATransformedBoxIsTheBoxAroundItsEightCornersEachTransformedToTheBit) {
  // Whole turns and scales, mirrors, zeros of either sign and flat boxes: the sums a box shares among its corners
  // must round as each corner's own product with the matrix does.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1, 1);
  auto vec = [&](float scale) { return Vec3(unit(random), unit(random), unit(random)) * scale; };
  for (int i = 0; i < 2000; ++i) {
    Mat4 m =
        engine::TRS(vec(100), engine::Normalized(Quat(unit(random), unit(random), unit(random), unit(random))), vec(3));
    if (i % 3 == 0) m = m * engine::TRS(vec(1), Quat(1, 0, 0, 0), vec(0.01f));
    if (i % 5 == 0) m[i % 4][i % 3] = i % 2 ? -0.0f : 0.0f;
    if (i % 7 == 0) m[3] = Vec4(1e-3f * vec(1), 1);
    Vec3 low = vec(2), high = low + glm::abs(vec(2));
    if (i % 4 == 0) high.y = low.y;
    if (i % 6 == 0) low.x = -0.0f, high.x = 0.0f;
    Bounds box(low, high), expected;
    for (int corner = 0; corner < 8; ++corner) {
      Vec3 p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
      expected.Encapsulate(Vec3(m * Vec4(p, 1)));
    }
    Bounds got = box.Transformed(m);
    ASSERT_TRUE(SameBits(got.min, expected.min) && SameBits(got.max, expected.max)) << "case " << i;
  }
  EXPECT_TRUE(Bounds().Transformed(Mat4(1)).Empty());
}

}  // namespace
