#include "engine/core/math.hpp"
#include "engine/core/same_bits.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using engine::Quat;
using engine::SameBits;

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

}  // namespace
