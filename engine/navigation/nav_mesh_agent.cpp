#include "engine/navigation/nav_mesh_agent.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/navigation/navigation_world.hpp"
#include "engine/scene/object.hpp"

namespace engine {

namespace {

constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 64;
/// A hand move farther than this from where the corridor can slide counts as a teleport.
constexpr float kTeleport = 0.5f;
/// The agent counts as arrived this near the end of its path, whatever its stopping distance.
constexpr float kArrived = 0.01f;

std::vector<NavMeshAgent*>& Agents() {
  static std::vector<NavMeshAgent*> agents;
  return agents;
}

/// Moves on at every change of the list of agents, so that a pass over a copy of it knows the copy still holds.
std::uint64_t& AgentsVersion() {
  static std::uint64_t version = 0;
  return version;
}

/// The agents of one pass of `UpdateAll` by cell of the ground, for the keeping apart: an agent meets only those
/// within its reach, and the cells around it hold every one of them. Each agent sits in the cell of where it stood
/// when the pass began; one that has since left its cell is a stray, which every look takes in. Those met are
/// taken in the order of the list of agents, as a walk over all of them takes them, so that the push sums alike.
struct Cells {
  /// What the keeping apart reads of an agent, kept side by side for a pass: taken when the pass begins and again
  /// as each agent has moved, so that each reads as the agent itself would.
  struct Seen {
    Vec3 position{0};
    float radius = 0, height = 0;
    std::int32_t priority = 0;
    bool placed = false;
  };
  bool byCells = true;
  /// `seen` holds the pass's agents, and `self` is the place of the one moving.
  bool seeing = false;
  int self = -1;
  std::vector<Seen> seen;  // by place in the pass
  bool active = false;
  std::uint64_t version = 0;
  float size = 1;
  float minX = 0, minZ = 0;
  int columns = 0, rows = 0;
  float widest = 0;
  std::vector<int> cellOf;   // by place in the pass
  std::vector<int> starts;   // by cell, into `members`; one more than the cells
  std::vector<int> members;  // places in the pass, cell by cell
  std::vector<int> strays;   // places of agents that left their cell
  std::vector<int> met;      // the places of one look

  int Column(float x) const { return std::clamp(static_cast<int>(std::floor((x - minX) / size)), 0, columns - 1); }
  int Row(float z) const { return std::clamp(static_cast<int>(std::floor((z - minZ) / size)), 0, rows - 1); }
};

Cells& PassCells() {
  static Cells cells;
  return cells;
}

bool& KnownAnswers() {
  static bool keep = true;
  return keep;
}

bool& CornersOnce() {
  static bool once = true;
  return once;
}

/// The goals last found on the mesh, for every agent: the mobs sent after one fighter all ask in a frame for the
/// polygon nearest the same point, and the mesh answers the same question alike. Each entry holds what was asked,
/// to the bit, on the mesh of which generation, and what was found; the oldest gives way to a new one. (Each agent
/// also keeps its own last goal, which a crowd chasing many targets would push out of here.)
struct KnownGoals {
  struct Ask {
    Vec3 point{0}, reach{0};
    std::uint64_t generation = 0;
  };
  // Compared to the bit: no padding between the fields.
  static_assert(sizeof(Ask) == 2 * sizeof(Vec3) + sizeof(std::uint64_t));
  struct Known {
    Ask ask;
    std::uint32_t ref = 0;
    Vec3 found{0};
  };
  /// Few enough to look through in a moment, beside a search of the mesh.
  static constexpr std::size_t kKept = 16;
  std::array<Known, kKept> known{};
  std::size_t count = 0, next = 0;

  const Known* Find(const Ask& ask) const {
    for (std::size_t i = 0; i < count; ++i)
      if (std::memcmp(&known[i].ask, &ask, sizeof ask) == 0) return &known[i];
    return nullptr;
  }
  void Keep(const Known& entry) {
    known[next] = entry;
    next = (next + 1) % kKept;
    count = std::max(count, next == 0 ? kKept : next);
  }
};

KnownGoals& Goals() {
  static KnownGoals goals;
  return goals;
}

const float* Data(const Vec3& v) { return &v.x; }
Vec3 Flat(Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

namespace navigation_detail {

struct AgentState {
  NavMeshAgent& agent;
  dtPathCorridor corridor;
  bool placed = false;
  std::uint64_t generation = 0;
  Vec3 position{0};
  /// Where the agent last put its object (feet), to tell the agent's own writes from moves by hand.
  Vec3 written{std::numeric_limits<float>::quiet_NaN()};
  Vec3 velocity{0};
  Vec3 desired{0};
  bool hasDestination = false;
  Vec3 requested{0};
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  bool stopped = false;

  /// The mesh answers the same question alike, so an agent sent again and again to a target that stands still (a
  /// mob following a fighter, every frame) keeps the last goal found and the last path planned, with what each was
  /// asked, to the bit, on the mesh of that generation; the goals found are also kept for all agents (`KnownGoals`).
  struct PathAsk {
    dtPolyRef start = 0, goal = 0;
    Vec3 from{0}, to{0};
    std::uint64_t generation = 0;
  };
  // Compared to the bit: no padding between the fields.
  static_assert(sizeof(PathAsk) == 2 * sizeof(dtPolyRef) + 2 * sizeof(Vec3) + sizeof(std::uint64_t));
  bool goalKnown = false;
  KnownGoals::Known goal;
  bool pathKnown = false;
  PathAsk pathAsked;
  bool pathFailed = false;
  std::vector<dtPolyRef> pathFound;

  explicit AgentState(NavMeshAgent& owner) : agent(owner) { corridor.init(kMaxPath); }

  /// `Nearest` for the goal, unless this agent asked the same last time, or another not long ago.
  std::uint32_t Goal(const Vec3& point, const Vec3& reach, Vec3* on) {
    if (!KnownAnswers()) return Nearest(point, reach, on);
    KnownGoals::Ask ask{point, reach, NavMesh::Generation()};
    if (!(goalKnown && std::memcmp(&ask, &goal.ask, sizeof ask) == 0)) {
      if (const KnownGoals::Known* known = Goals().Find(ask)) {
        goal = *known;
      } else {
        goal = {ask, 0, Vec3(0)};
        goal.ref = Nearest(point, reach, &goal.found);
        Goals().Keep(goal);
      }
      goalKnown = true;
    }
    if (goal.ref) *on = goal.found;
    return goal.ref;
  }

  /// Detour's path search between two points on their polygons, unless it was asked the same last time; the
  /// polygons into `polys`, their count into `count`, false when the search failed.
  bool Search(dtNavMeshQuery& query, dtPolyRef start, dtPolyRef goal, const Vec3& from, const Vec3& to,
              dtPolyRef* polys, int* count) {
    PathAsk ask{start, goal, from, to, NavMesh::Generation()};
    if (KnownAnswers() && pathKnown && std::memcmp(&ask, &pathAsked, sizeof ask) == 0) {
      std::copy(pathFound.begin(), pathFound.end(), polys);
      *count = static_cast<int>(pathFound.size());
      return !pathFailed;
    }
    *count = 0;
    pathFailed = dtStatusFailed(query.findPath(start, goal, Data(from), Data(to), &Filter(), polys, count, kMaxPath));
    if (pathFailed) *count = 0;
    pathFound.assign(polys, polys + *count);
    pathAsked = ask;
    pathKnown = true;
    return !pathFailed;
  }

  static const Vec3& PositionOf(const NavMeshAgent& other) { return other.state_->position; }

  Object& Body() const { return agent.GetObject(); }
  Vec3 Feet() const { return Body().Position() - Vec3(0, agent.baseOffset_, 0); }
  bool HasPath() const { return placed && hasDestination && status != NavMeshPathStatus::PathInvalid; }

  void Check() {
    if (generation != NavMesh::Generation()) {
      placed = false;
      generation = NavMesh::Generation();
    }
  }

  bool Place(const Vec3& point) {
    Check();
    Vec3 on;
    std::uint32_t ref = Nearest(point, Reach(), &on);
    if (!ref) {
      placed = false;
      return false;
    }
    corridor.reset(ref, Data(on));
    position = on;
    placed = true;
    return true;
  }

  void Plan() {
    dtNavMeshQuery* query = Query();
    if (!placed || !hasDestination || !query) return;
    status = NavMeshPathStatus::PathInvalid;
    Vec3 goal;
    std::uint32_t goalRef = Goal(requested, Reach() * 4.0f, &goal);
    dtPolyRef polys[kMaxPath];
    int count = 0;
    if (!goalRef || !Search(*query, corridor.getFirstPoly(), goalRef, position, goal, polys, &count) || count == 0) {
      corridor.reset(corridor.getFirstPoly(), Data(position));
      return;
    }
    bool complete = polys[count - 1] == goalRef;
    if (!complete) query->closestPointOnPoly(polys[count - 1], Data(goal), &goal.x, nullptr);
    corridor.setCorridor(Data(goal), polys, count);
    status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  }

  /// Brings the agent to `point`, sliding along the mesh; a move the mesh cannot follow (or, unless `blocked`, one
  /// through a wall) places the agent afresh and plans its path again.
  void MoveTo(const Vec3& point, bool blocked) {
    Check();
    if (!placed) {
      if (Place(point)) Plan();
      return;
    }
    dtNavMeshQuery* query = Query();
    if (!query || !IsFinite(point)) return;
    bool slid = corridor.movePosition(Data(point), query, &Filter());
    Vec3 reached(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
    if (!blocked && (!slid || glm::length(Flat(reached - point)) > kTeleport)) {
      Vec3 on;
      if (std::uint32_t ref = Nearest(point, Reach(), &on)) {
        corridor.reset(ref, Data(on));
        position = on;
        Plan();
        return;
      }
    }
    position = reached;
  }

  void Write() {
    Body().SetPosition(position + Vec3(0, agent.baseOffset_, 0));
    written = Feet();
  }

  int Corners(float* corners, int max) const {
    dtNavMeshQuery* query = Query();
    if (!HasPath() || !query) return 0;
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    return const_cast<dtPathCorridor&>(corridor).findCorners(corners, flags, refs, std::min(max, kMaxCorners), query,
                                                             &Filter());
  }

  static float LengthOf(const Vec3& from, const float* corners, int count) {
    float length = 0;
    Vec3 at = from;
    for (int i = 0; i < count; ++i) {
      Vec3 next(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
      length += Distance(at, next);
      at = next;
    }
    return length;
  }

  static Vec3 SteeringOf(const Vec3& from, const float* corners, int count) {
    for (int i = 0; i < count; ++i) {
      Vec3 corner(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
      if (glm::length(Flat(corner - from)) > 1e-3f || i == count - 1) return corner;
    }
    return from;
  }

  static constexpr int kSteeringCorners = 4;

  float Remaining() const {
    if (!HasPath()) return std::numeric_limits<float>::infinity();
    float corners[kMaxCorners * 3];
    int count = Corners(corners, kMaxCorners);
    return LengthOf(position, corners, count);
  }

  Vec3 Steering() const {
    float corners[3 * kSteeringCorners];
    int count = Corners(corners, kSteeringCorners);
    return SteeringOf(position, corners, count);
  }

  /// Of the first `count` points of the straight path, the corners that the corridor's own search for that many
  /// gives: those at the start too near the agent dropped, and those after a link off the mesh; the first corner
  /// into `first`. This repeats, step for step, the pruning that Detour's `dtPathCorridor::findCorners` applies to
  /// its straight path (its 1 cm and its cut after a link), so that one search can serve both readings; should the
  /// library's own pruning change, this must follow it, or the two readings part from `Remaining` and `Steering`.
  int Pruned(const float* points, const unsigned char* flags, int count, int* first) const {
    constexpr float kNear = 0.01f;
    const float* at = corridor.getPos();
    int start = 0;
    while (start < count && !(flags[start] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           !(dtVdist2DSqr(&points[start * 3], at) > dtSqr(kNear)))
      ++start;
    int end = count;
    for (int i = start; i < count; ++i)
      if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
        end = i + 1;
        break;
      }
    *first = start;
    return end - start;
  }

  /// `Remaining` and `Steering` from one search of the straight path: the search for a few points gives the first
  /// points of the search for many, so both are read from the longer one.
  void RemainingAndSteering(float* remaining, Vec3* steering) const {
    dtNavMeshQuery* query = Query();
    if (!CornersOnce() || !HasPath() || !query) {
      *remaining = Remaining();
      if (HasPath()) *steering = Steering();
      return;
    }
    float points[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int count = 0;
    query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                            points, flags, refs, &count, kMaxCorners);
    int first = 0;
    int corners = Pruned(points, flags, count, &first);
    *remaining = LengthOf(position, points + first * 3, corners);
    corners = Pruned(points, flags, std::min(count, kSteeringCorners), &first);
    *steering = SteeringOf(position, points + first * 3, corners);
  }

  static Cells::Seen SeenOf(const NavMeshAgent& other) {
    return {other.state_->position, other.radius_, other.height_, other.avoidancePriority_, other.state_->placed};
  }

  /// How nearby agents turn this one aside, as a velocity: away from those it crowds, and to its right round those
  /// ahead of it, so that two agents meeting head on pass each other.
  Vec3 Separation(const Vec3& heading) const {
    if (agent.avoidance_ == ObstacleAvoidance::None) return Vec3(0);
    float lookAhead = 0.5f * static_cast<float>(agent.avoidance_);
    Vec3 right(heading.z, 0, -heading.x);
    Vec3 push{0};
    bool byCells = PassCells().byCells;
    // Whether the other may be within reach: of a priority this one gives way to, at its height, and not far beyond
    // reach by the squares, with room for their rounding, so that the root decides every near one (the full look,
    // with the cells switched off, takes every root).
    auto mayMeet = [&](const Cells::Seen& other) {
      if (!other.placed || other.priority > agent.avoidancePriority_) return false;
      if (std::fabs(position.y - other.position.y) > std::max(agent.height_, other.height)) return false;
      Vec3 apart = Flat(position - other.position);
      float reach = agent.radius_ + other.radius + lookAhead;
      return !byCells || glm::dot(apart, apart) < reach * reach * 1.0001f;
    };
    // The push of one that may be met.
    auto pushBy = [&](const Cells::Seen& other) {
      Vec3 apart = Flat(position - other.position);
      float reach = agent.radius_ + other.radius + lookAhead;
      float distance = glm::length(apart);
      if (distance >= reach) return;
      // Exactly on top of each other: step to the right.
      Vec3 away = distance > 1e-4f ? apart / distance : right;
      float closeness = (reach - distance) / reach;
      float share = other.priority == agent.avoidancePriority_ ? 0.5f : 1.0f;
      push += away * (agent.speed_ * share * closeness);
      if (glm::dot(-away, heading) > 0) push += right * (agent.speed_ * std::min(1.0f, 2 * closeness));
    };
    auto meet = [&](const Cells::Seen& other) {
      if (mayMeet(other)) pushBy(other);
    };
    Cells& cells = PassCells();
    if (!cells.seeing || cells.version != AgentsVersion()) {
      for (NavMeshAgent* other : Agents())
        if (other != &agent) meet(SeenOf(*other));
      return push;
    }
    auto meetAt = [&](int place) {
      if (place != cells.self) meet(cells.seen[place]);
    };
    if (!cells.active) {
      for (int place = 0; place < static_cast<int>(cells.seen.size()); ++place) meetAt(place);
      return push;
    }
    // Farther off than this on the ground, no agent is within reach; a little more, for the rounding of the sums.
    float far = (agent.radius_ + cells.widest + lookAhead) * 1.001f + 1e-3f;
    auto& met = cells.met;
    met.clear();
    int west = cells.Column(position.x - far), east = cells.Column(position.x + far);
    int low = cells.Row(position.z - far), high = cells.Row(position.z + far);
    // Only those that may be met need their order: the push sums in the order of the list.
    auto take = [&](int place) {
      if (place != cells.self && mayMeet(cells.seen[place])) met.push_back(place);
    };
    for (int row = low; row <= high; ++row)
      for (int column = west; column <= east; ++column) {
        int cell = row * cells.columns + column;
        for (int i = cells.starts[cell]; i < cells.starts[cell + 1]; ++i) take(cells.members[i]);
      }
    for (int place : cells.strays) take(place);
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    for (int place : met) pushBy(cells.seen[place]);
    return push;
  }

  void Update(float seconds) {
    Check();
    if (!placed) {
      if (!Place(Feet())) return;
      Plan();
      if (agent.updatePosition_) Write();
    } else if (agent.updatePosition_ && !(glm::length(Feet() - written) <= 1e-4f)) {
      MoveTo(Feet(), false);  // moved by hand
    }
    if (!placed || !(seconds > 0)) return;
    if (HasPath() && !corridor.isValid(8, Query(), &Filter())) Plan();

    float remaining = 0;
    Vec3 steer{0};
    RemainingAndSteering(&remaining, &steer);
    bool arrived = !HasPath() || remaining <= std::max(agent.stoppingDistance_, kArrived);
    if (stopped || arrived) {
      desired = Vec3(0);
      velocity = Vec3(0);
      if (arrived && HasPath() && agent.updatePosition_) Write();
      return;
    }
    Vec3 heading = Normalized(Flat(steer - position));
    float speed = agent.speed_;
    if (agent.autoBraking_ && agent.acceleration_ > 0) {
      float braking = speed * speed / (2 * agent.acceleration_);
      float left = remaining - agent.stoppingDistance_;
      if (left < braking) speed *= std::max(std::sqrt(std::max(left, 0.0f) / braking), 0.05f);
    }
    desired = heading * speed;
    Vec3 wanted = ClampMagnitude(desired + Separation(heading), agent.speed_);
    velocity = agent.acceleration_ > 0 ? MoveTowards(velocity, wanted, agent.acceleration_ * seconds) : wanted;
    Vec3 step = velocity * seconds;
    if (glm::length(step) > remaining) step = Normalized(step) * remaining;
    Vec3 from = position;
    MoveTo(position + step, true);
    if (agent.updateRotation_) {
      Vec3 face = Flat(steer - from);
      if (glm::length(face) > 1e-4f) {
        Quat toward = LookRotation(face);
        Body().SetRotation(RotateTowards(Body().Rotation(), toward, agent.angularSpeed_ * seconds));
      }
    }
    if (agent.updatePosition_) Write();
  }
};

}  // namespace navigation_detail

using navigation_detail::AgentState;

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<AgentState>(*this)) {}

NavMeshAgent::~NavMeshAgent() {
  if (std::erase(Agents(), this)) ++AgentsVersion();
}

void NavMeshAgent::OnEnable() {
  if (std::find(Agents().begin(), Agents().end(), this) == Agents().end()) {
    Agents().push_back(this);
    ++AgentsVersion();
  }
  auto& state = *state_;
  if (state.Place(state.Feet())) {
    state.Plan();
    if (updatePosition_) state.Write();
  }
}

void NavMeshAgent::OnDisable() {
  if (std::erase(Agents(), this)) ++AgentsVersion();
  state_->placed = false;
  state_->velocity = Vec3(0);
}

namespace {

const Vec3& AgentPosition(const NavMeshAgent& agent) { return AgentState::PositionOf(agent); }

/// Takes what the keeping apart reads of each agent of the pass.
void See(Cells& cells, const std::vector<NavMeshAgent*>& agents, std::uint64_t version) {
  cells.seen.resize(agents.size());
  for (std::size_t i = 0; i < agents.size(); ++i) cells.seen[i] = AgentState::SeenOf(*agents[i]);
  cells.version = version;
  cells.seeing = true;
}

/// Sorts the agents of a pass into cells of the ground by where they stand, a cell as wide as the farthest reach
/// of any pair of them.
void FillCells(Cells& cells, const std::vector<NavMeshAgent*>& agents, std::uint64_t version) {
  cells.active = false;
  cells.strays.clear();
  // A walk over a few agents costs less than sorting them into cells.
  constexpr std::size_t kFewest = 64;
  if (agents.size() < kFewest) return;
  float minX = std::numeric_limits<float>::infinity(), minZ = minX, maxX = -minX, maxZ = -minX, widest = 0;
  int farthestLook = 0;
  for (NavMeshAgent* agent : agents) {
    const Vec3& at = AgentPosition(*agent);
    if (!IsFinite(at)) return;
    minX = std::min(minX, at.x);
    maxX = std::max(maxX, at.x);
    minZ = std::min(minZ, at.z);
    maxZ = std::max(maxZ, at.z);
    widest = std::max(widest, agent->Radius());
    farthestLook = std::max(farthestLook, static_cast<int>(agent->Avoidance()));
  }
  // At most a few cells an agent, wider ones where the agents stand far apart.
  constexpr int kMostPerSide = 128;
  float size = std::max(2 * widest + 0.5f * static_cast<float>(farthestLook), 0.5f);
  float room = std::sqrt((maxX - minX) * (maxZ - minZ) / (4.0f * static_cast<float>(agents.size())));
  size = std::max({size, room, (maxX - minX) / kMostPerSide, (maxZ - minZ) / kMostPerSide});
  cells.size = size;
  cells.minX = minX;
  cells.minZ = minZ;
  cells.columns = std::min(kMostPerSide, static_cast<int>((maxX - minX) / size) + 1);
  cells.rows = std::min(kMostPerSide, static_cast<int>((maxZ - minZ) / size) + 1);
  cells.widest = widest;
  std::size_t count = static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows);
  cells.starts.assign(count + 1, 0);
  cells.cellOf.resize(agents.size());
  for (std::size_t i = 0; i < agents.size(); ++i) {
    const Vec3& at = AgentPosition(*agents[i]);
    int cell = cells.Row(at.z) * cells.columns + cells.Column(at.x);
    cells.cellOf[i] = cell;
    ++cells.starts[cell + 1];
  }
  for (std::size_t cell = 0; cell < count; ++cell) cells.starts[cell + 1] += cells.starts[cell];
  cells.members.resize(agents.size());
  cells.met.clear();
  // `met` lends its room as the fill counters of the cells.
  cells.met.assign(cells.starts.begin(), cells.starts.end() - 1);
  for (std::size_t i = 0; i < agents.size(); ++i) cells.members[cells.met[cells.cellOf[i]]++] = static_cast<int>(i);
  cells.met.clear();
  cells.version = version;
  cells.active = true;
}

}  // namespace

void NavMeshAgent::UpdateAll(float deltaTime) {
  // A copy, since agents may come and go in their updates; it takes the memory of the last one.
  static std::vector<NavMeshAgent*> spare;
  std::vector<NavMeshAgent*> agents;
  agents.swap(spare);
  agents.assign(Agents().begin(), Agents().end());
  std::uint64_t version = AgentsVersion();
  Cells& cells = PassCells();
  if (cells.byCells) {
    See(cells, agents, version);
    FillCells(cells, agents, version);
  }
  for (std::size_t i = 0; i < agents.size(); ++i) {
    NavMeshAgent* agent = agents[i];
    // While the list is as it was, every agent of the copy is still in it (and alive).
    bool listed = AgentsVersion() == version || std::find(Agents().begin(), Agents().end(), agent) != Agents().end();
    if (!listed || !agent->IsActiveAndEnabled()) continue;
    cells.self = static_cast<int>(i);
    agent->state_->Update(deltaTime);
    if (cells.seeing && AgentsVersion() == version) cells.seen[i] = AgentState::SeenOf(*agent);
    if (cells.active && AgentsVersion() == version) {
      const Vec3& now = agent->state_->position;
      if (cells.Row(now.z) * cells.columns + cells.Column(now.x) != cells.cellOf[i])
        cells.strays.push_back(static_cast<int>(i));
    }
  }
  cells.seeing = false;
  cells.self = -1;
  cells.active = false;
  agents.clear();
  spare.swap(agents);
}

void NavMeshAgent::SetSeparationByCells(bool byCells) { PassCells().byCells = byCells; }

void NavMeshAgent::SetKeepsKnownAnswers(bool keep) { KnownAnswers() = keep; }

void NavMeshAgent::SetFindsCornersOnce(bool once) { CornersOnce() = once; }

bool NavMeshAgent::SetDestination(const Vec3& target) {
  auto& state = *state_;
  if (!IsFinite(target)) return false;
  state.requested = target;
  state.hasDestination = true;
  state.status = NavMeshPathStatus::PathInvalid;
  state.Check();
  if (!state.placed && !(IsActiveAndEnabled() && state.Place(state.Feet()))) return false;
  state.Plan();
  return state.status != NavMeshPathStatus::PathInvalid;
}

Vec3 NavMeshAgent::Destination() const {
  if (state_->HasPath()) {
    const float* target = state_->corridor.getTarget();
    return {target[0], target[1], target[2]};
  }
  return state_->requested;
}

bool NavMeshAgent::HasPath() const { return state_->HasPath(); }

NavMeshPathStatus NavMeshAgent::PathStatus() const {
  return state_->HasPath() ? state_->status : NavMeshPathStatus::PathInvalid;
}

NavMeshPath NavMeshAgent::Path() const {
  NavMeshPath path;
  if (!state_->HasPath()) return path;
  path.status = state_->status;
  path.corners.push_back(state_->position);
  float corners[kMaxCorners * 3];
  int count = state_->Corners(corners, kMaxCorners);
  for (int i = 0; i < count; ++i) path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
  return path;
}

float NavMeshAgent::RemainingDistance() const { return state_->Remaining(); }

Vec3 NavMeshAgent::SteeringTarget() const { return state_->HasPath() ? state_->Steering() : NextPosition(); }

void NavMeshAgent::ResetPath() {
  auto& state = *state_;
  state.hasDestination = false;
  state.status = NavMeshPathStatus::PathInvalid;
  state.velocity = Vec3(0);
  if (state.placed) state.corridor.reset(state.corridor.getFirstPoly(), Data(state.position));
}

bool NavMeshAgent::IsStopped() const { return state_->stopped; }

void NavMeshAgent::SetStopped(bool stopped) {
  state_->stopped = stopped;
  if (stopped) state_->velocity = Vec3(0);
}

bool NavMeshAgent::IsOnNavMesh() const {
  state_->Check();
  return IsActiveAndEnabled() && state_->placed;
}

bool NavMeshAgent::Warp(const Vec3& position) {
  auto& state = *state_;
  if (!IsActiveAndEnabled() || !state.Place(position)) return false;
  state.velocity = Vec3(0);
  state.Plan();
  state.Write();
  return true;
}

Vec3 NavMeshAgent::NextPosition() const {
  state_->Check();
  return state_->placed ? state_->position : state_->Feet();
}

void NavMeshAgent::SetNextPosition(const Vec3& position) {
  if (!IsActiveAndEnabled()) return;
  auto& state = *state_;
  state.MoveTo(position, false);
  if (state.placed && updatePosition_) state.Write();
}

void NavMeshAgent::Move(const Vec3& offset) {
  auto& state = *state_;
  state.Check();
  if (!IsActiveAndEnabled() || !state.placed) return;
  state.MoveTo(state.position + offset, true);
  if (updatePosition_) state.Write();
}

Vec3 NavMeshAgent::Velocity() const { return state_->velocity; }
Vec3 NavMeshAgent::DesiredVelocity() const { return state_->desired; }

void NavMeshAgent::SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = std::max(degreesPerSecond, 0.0f); }
void NavMeshAgent::SetAcceleration(float acceleration) { acceleration_ = std::max(acceleration, 0.0f); }
void NavMeshAgent::SetStoppingDistance(float metres) { stoppingDistance_ = std::max(metres, 0.0f); }
void NavMeshAgent::SetRadius(float radius) { radius_ = std::max(radius, 0.0f); }
void NavMeshAgent::SetHeight(float height) { height_ = std::max(height, 0.0f); }
void NavMeshAgent::SetAvoidancePriority(int priority) { avoidancePriority_ = std::clamp(priority, 0, 99); }

void NavMeshAgent::Fields(FieldVisitor& v) {
  v("speed", speed_);
  v("angularSpeed", angularSpeed_);
  v("acceleration", acceleration_);
  v("stoppingDistance", stoppingDistance_);
  v("autoBraking", autoBraking_);
  v("radius", radius_);
  v("height", height_);
  v("baseOffset", baseOffset_);
  v("obstacleAvoidanceType", avoidance_);
  v("avoidancePriority", avoidancePriority_);
  v("updatePosition", updatePosition_);
  v("updateRotation", updateRotation_);
}

TARNMAIN_COMPONENT(NavMeshAgent);

}  // namespace engine
