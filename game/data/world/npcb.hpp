#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"
#include "game/data/world/transform_values.hpp"

/// The points of one patrol route, walked forward then backward.
class PatrolPoint {
 public:
  PatrolPoint() = default;
  explicit PatrolPoint(std::vector<engine::Vec3> points) : PatrolPoints(std::move(points)) {}
  std::vector<engine::Vec3> PatrolPoints;
  void Fields(engine::FieldVisitor& v) { v("PatrolPoints", PatrolPoints); }
};

/// One NPC layout: parallel arrays, entry i is placed NPC i (GUID: its key followed by i).
class NPCBData {
 public:
  std::vector<std::int32_t> Team;
  std::vector<bool> Brain;
  std::vector<std::string> NPCKey;
  std::vector<TransformValues> npcPosition;
  std::vector<bool> CanRespawn;
  std::vector<float> RespTime;
  std::vector<bool> canPatrol;
  std::vector<PatrolPoint> PatrolPoints;

  void Fields(engine::FieldVisitor& v) {
    v("Team", Team);
    v("Brain", Brain);
    v("NPCKey", NPCKey);
    v("npcPosition", npcPosition);
    v("CanRespawn", CanRespawn);
    v("RespTime", RespTime);
    v("canPatrol", canPatrol);
    v("PatrolPoints", PatrolPoints);
  }
};

/// The NPC layouts, one per scene build.
class NPCB {
 public:
  std::vector<NPCBData> NPCBdata;
  void Fields(engine::FieldVisitor& v) { v("NPCBdata", NPCBdata); }
};
