// Every attack of the game's data against the clip that shows it: the strike a player sees (the frame in which
// the blade, fist or point travels fastest, or the clip's own strike event) must come while the attack's hit
// window is open, counted as the game counts it, from the moment the attack's state is current.

#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>
#include <tiny_gltf.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

std::filesystem::path Generated() { return TARNMAIN_GENERATED_DIR; }
std::filesystem::path Content() { return TARNMAIN_CONTENT_DIR; }

json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

/// The clips frames are 1/30 s apart; a strike may lie one frame beside the window.
constexpr float kTolerance = 1.0f / 30.0f;
/// How far in front of the wielder a strike begins, in metres.
constexpr float kReachStart = 0.25f;
/// The physics step at which a swing looks for its state.
constexpr float kPhysicsStep = 0.02f;

/// A clips file, posed at any time of one of its animations.
class ClipFile {
 public:
  explicit ClipFile(const std::filesystem::path& path) {
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    loaded_ = loader.LoadBinaryFromFile(&m_, &err, &warn, path.string());
    parents_.assign(m_.nodes.size(), -1);
    for (size_t i = 0; i < m_.nodes.size(); ++i)
      for (int c : m_.nodes[i].children) parents_[c] = static_cast<int>(i);
  }
  bool Loaded() const { return loaded_; }

  const tinygltf::Animation* Find(const std::string& clip) const {
    for (auto& a : m_.animations)
      if (a.name == clip) return &a;
    return nullptr;
  }
  int Node(const std::string& name) const {
    for (size_t i = 0; i < m_.nodes.size(); ++i)
      if (m_.nodes[i].name == name) return static_cast<int>(i);
    return -1;
  }
  float Length(const tinygltf::Animation& a) const {
    float length = 0;
    for (auto& s : a.samplers) length = std::max(length, static_cast<float>(m_.accessors[s.input].maxValues[0]));
    return length;
  }
  /// The time of the clip's first event of that name.
  std::optional<float> Event(const tinygltf::Animation& a, const std::string& name) const {
    if (!a.extras.Has("events")) return std::nullopt;
    const auto& events = a.extras.Get("events");
    for (size_t i = 0; i < events.ArrayLen(); ++i) {
      const auto& e = events.Get(static_cast<int>(i));
      if (e.Get("name").Get<std::string>() == name) return static_cast<float>(e.Get("time").GetNumberAsDouble());
    }
    return std::nullopt;
  }

  /// Where a point given in a node's own frame lies in the file's root frame at time t of the clip.
  glm::vec3 PointAt(const tinygltf::Animation& a, float t, int node, glm::vec3 local) const {
    glm::vec4 p(local, 1);
    for (int n = node; n >= 0; n = parents_[n]) p = LocalMatrix(a, t, n) * p;
    return glm::vec3(p);
  }

 private:
  tinygltf::Model m_;
  std::vector<int> parents_;
  bool loaded_ = false;

  const float* Floats(int accessor) const {
    const auto& acc = m_.accessors[accessor];
    const auto& view = m_.bufferViews[acc.bufferView];
    return reinterpret_cast<const float*>(m_.buffers[view.buffer].data.data() + view.byteOffset + acc.byteOffset);
  }

  /// The channel's value at t, linear between its keys; false when the node has no such channel.
  bool Sample(const tinygltf::Animation& a, int node, const std::string& path, float t, float* out, int n) const {
    for (auto& ch : a.channels) {
      if (ch.target_node != node || ch.target_path != path) continue;
      const auto& s = a.samplers[ch.sampler];
      const float* times = Floats(s.input);
      const float* values = Floats(s.output);
      size_t count = m_.accessors[s.input].count;
      size_t k = 0;
      while (k + 1 < count && times[k + 1] <= t) ++k;
      size_t next = std::min(k + 1, count - 1);
      float span = times[next] - times[k];
      float w = span > 0 ? std::clamp((t - times[k]) / span, 0.0f, 1.0f) : 0.0f;
      if (n == 4) {
        glm::quat q0(values[k * 4 + 3], values[k * 4], values[k * 4 + 1], values[k * 4 + 2]);
        glm::quat q1(values[next * 4 + 3], values[next * 4], values[next * 4 + 1], values[next * 4 + 2]);
        glm::quat q = glm::slerp(q0, q1, w);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
      } else {
        for (int i = 0; i < n; ++i) out[i] = values[k * n + i] * (1 - w) + values[next * n + i] * w;
      }
      return true;
    }
    return false;
  }

  glm::mat4 LocalMatrix(const tinygltf::Animation& a, float t, int node) const {
    const auto& n = m_.nodes[node];
    float tr[3] = {0, 0, 0}, rot[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n.translation.size(); ++i) tr[i] = static_cast<float>(n.translation[i]);
    for (size_t i = 0; i < n.rotation.size(); ++i) rot[i] = static_cast<float>(n.rotation[i]);
    Sample(a, node, "translation", t, tr, 3);
    Sample(a, node, "rotation", t, rot, 4);
    glm::mat4 m = glm::mat4_cast(glm::quat(rot[3], rot[0], rot[1], rot[2]));
    m[3] = glm::vec4(tr[0], tr[1], tr[2], 1);
    return m;
  }
};

/// One animation of a clips file under the generated folder, with its file; `clip` is null, and the test has a
/// failure saying why, when the file does not load or has no animation of that name.
struct LoadedClip {
  LoadedClip(const std::string& file, const std::string& name)
      : clips(Generated() / file), clip(clips.Loaded() ? clips.Find(name) : nullptr) {
    if (!clips.Loaded())
      ADD_FAILURE() << file << " does not load";
    else if (!clip)
      ADD_FAILURE() << file << " has no clip " << name;
  }
  ClipFile clips;
  const tinygltf::Animation* clip;
};

/// The clip an animator gives one of its motions: "file#clip", relative to the generated folder.
std::pair<std::string, std::string> MotionClip(const json& animator, const std::string& motion) {
  // A family's graph changes some clips of the graph it is based on.
  if (!animator.at("clips").contains(motion) && animator.contains("base"))
    return MotionClip(ReadJson(Content() / animator["base"].get<std::string>()), motion);
  const json& clip = animator.at("clips").at(motion);
  std::string ref = clip.is_string() ? clip.get<std::string>() : clip.at("clip").get<std::string>();
  auto hash = ref.find('#');
  return {ref.substr(0, hash), ref.substr(hash + 1)};
}

/// The motion a state of the graph plays.
std::string MotionOf(const json& graph, const std::string& state) {
  for (auto& s : graph.at("layers").at(0).at("states"))
    if (s.at("name") == state) return s.at("motion");
  ADD_FAILURE() << "no state " << state;
  return state;
}

/// How long the graph blends into a state from anywhere: the clip runs that long before the state is current.
float BlendInto(const json& graph, const std::string& state) {
  for (auto& t : graph.at("layers").at(0).at("anyState"))
    if (t.at("to") == state) return t.value("duration", 0.0f);
  ADD_FAILURE() << "nothing leads into " << state;
  return 0;
}

/// What travels in a family's strikes, in the hand anchors' frame (+y along the grip): the held weapon's tip, or
/// the fist itself.
struct Striker {
  std::vector<std::string> anchors;
  glm::vec3 tip{0};
};

Striker StrikerOf(const std::string& animator) {
  auto tipOf = [](const char* weapon) {
    ClipFile file(Generated() / "weapons" / (std::string(weapon) + ".glb"));
    EXPECT_TRUE(file.Loaded()) << weapon;
    return file.PointAt(tinygltf::Animation{}, 0, file.Node("BladeTip"), glm::vec3(0));
  };
  if (animator.find("fist") != std::string::npos) return {{"RightHandAnchor", "LeftHandAnchor"}, glm::vec3(0)};
  if (animator.find("dual") != std::string::npos) return {{"RightHandAnchor", "LeftHandAnchor"}, tipOf("sword")};
  if (animator.find("dagger") != std::string::npos) return {{"RightHandAnchor"}, tipOf("dagger")};
  if (animator.find("twohanded") != std::string::npos) return {{"RightHandAnchor"}, tipOf("greatsword")};
  if (animator.find("spear") != std::string::npos) return {{"RightHandAnchor"}, tipOf("spear")};
  return {{"RightHandAnchor"}, tipOf("sword")};
}

/// The clip time of the frame in which the striker travels fastest through the space in front of the wielder (the
/// middle of that frame).
float FastestTravel(const ClipFile& file, const tinygltf::Animation& clip, const Striker& striker) {
  float best = -1, when = 0;
  float length = file.Length(clip);
  for (const auto& anchor : striker.anchors) {
    int node = file.Node(anchor);
    EXPECT_GE(node, 0) << anchor;
    if (node < 0) return 0;
    glm::vec3 last = file.PointAt(clip, 0, node, striker.tip);
    for (float t = kTolerance; t <= length + 1e-4f; t += kTolerance) {
      glm::vec3 p = file.PointAt(clip, t, node, striker.tip);
      // Only travel through the space in front of the wielder (a model faces +z) can strike anything there.
      float travel = p.z > kReachStart && last.z > kReachStart ? glm::length(p - last) : 0.0f;
      if (travel > best) best = travel, when = t - kTolerance / 2;
      last = p;
    }
  }
  return when;
}

struct Window {
  float open, close;
};

/// The windows of an attack record's segments, in the record's own time.
std::vector<Window> Windows(const json& hit) {
  std::vector<Window> windows;
  float start = 0;
  for (auto& s : hit.at("HSegments")) {
    windows.push_back({start + s.value("CollisionTime", 0.0f), start + s.value("EndCollisionTime", 0.0f)});
    start += s.value("Duration", 0.0f);
  }
  return windows;
}

/// Checks that the strike at clip time `strike` falls in the record's first window, `lead` seconds into the clip.
void ExpectStrikeInWindow(const std::string& what, float strike, float lead, const json& hit) {
  Window w = Windows(hit).front();
  float open = w.open + lead, close = w.close + lead;
  EXPECT_TRUE(strike >= open - kTolerance && strike <= close + kTolerance)
      << what << ": strikes at " << strike << " s of its clip, the hit window is open from " << open << " to " << close
      << " s";
}

const std::vector<std::pair<const char*, const char*>>& Attacks() {
  static const std::vector<std::pair<const char*, const char*>> attacks = {{"Attack1", "ComboHits/0"},
                                                                           {"Attack2", "ComboHits/1"},
                                                                           {"Attack3", "ComboHits/2"},
                                                                           {"SprintAttack", "SprintAttack"},
                                                                           {"DodgeAttack", "DodgeAttack"}};
  return attacks;
}

const json* Record(const json& set, const std::string& where) {
  auto slash = where.find('/');
  if (slash == std::string::npos) return set.contains(where) ? &set[where] : nullptr;
  const json& list = set.at(where.substr(0, slash));
  size_t index = std::stoul(where.substr(slash + 1));
  return index < list.size() ? &list[index] : nullptr;
}

TEST(AttackClips, EveryWeaponKindStrikesWhileItsHitWindowIsOpen) {
  json data = ReadJson(Content() / "data" / "attack_info.json");
  json graph = ReadJson(Content() / "animators" / "humanoid.json");
  const json& animators = data.at("AnimationWeaponMoveSet");
  const json& sets = data.at("AttacksInfo");
  ASSERT_EQ(animators.size(), sets.size());
  for (size_t kind = 0; kind < sets.size(); ++kind) {
    std::string animatorPath = animators[kind];
    json animator = ReadJson(Content() / animatorPath);
    bool bow = animatorPath.find("bow") != std::string::npos;
    Striker striker = StrikerOf(animatorPath);
    for (auto& [state, where] : Attacks()) {
      const json* hit = Record(sets[kind], where);
      if (!hit) continue;
      auto [path, name] = MotionClip(animator, state);
      for (const char* body : {"male", "female"}) {
        std::string file = path;
        if (auto at = file.find("male_"); at != std::string::npos && file.compare(at - 1, 1, "/") == 0)
          file.replace(at, 4, body);
        const auto& [clips, clip] = LoadedClip(file, name);
        ASSERT_TRUE(clip);
        std::string what = "kind " + std::to_string(kind) + " " + state + " (" + body + " " + name + ")";
        // The bow's shot counts from the press; a swing waits for its state, entered through a blend.
        float lead = bow ? 0.0f : BlendInto(graph, state) + kPhysicsStep;
        std::optional<float> loose = clips.Event(*clip, "Loose");
        if (bow) {
          ASSERT_TRUE(loose) << what << " has no Loose";
          ExpectStrikeInWindow(what, *loose, lead, *hit);
        } else {
          ExpectStrikeInWindow(what, FastestTravel(clips, *clip, striker), lead, *hit);
        }
        // The clip carries on to the end of the swing's recovery, not far past it.
        float swing = Windows(*hit).size() == 1 ? (*hit)["HSegments"][0].value("Duration", 0.0f) : 0.0f;
        if (swing > 0) {
          float end = lead + swing + hit->value("ExtraTimeOut", 0.0f);
          EXPECT_NEAR(clips.Length(*clip), end, 0.15f) << what << " lasts " << clips.Length(*clip) << " s";
        }
      }
    }
  }
}

/// A creature's strike is the clip's own moment: the jaws closing or the tail swinging through.
std::optional<float> CreatureStrike(const ClipFile& file, const tinygltf::Animation& clip) {
  for (const char* name : {"Bite", "Swipe"})
    if (auto t = file.Event(clip, name)) return t;
  return std::nullopt;
}

TEST(AttackClips, CreaturesBiteAndSwipeWhileTheirHitWindowIsOpen) {
  json data = ReadJson(Content() / "data" / "attack_info.json");
  json npcs = ReadJson(Content() / "data" / "npc_constructor.json");
  json graph = ReadJson(Content() / "animators" / "humanoid.json");
  const std::vector<std::pair<std::string, std::string>> creatures = {{"Wolf", "animators/wolf.json"},
                                                                      {"Wyvern", "animators/wyvern.json"}};
  for (auto& [key, animatorPath] : creatures) {
    const json* npc = nullptr;
    for (auto& n : npcs.at("NPC"))
      if (n.at("Key") == key) npc = &n;
    ASSERT_TRUE(npc) << key;
    json animator = ReadJson(Content() / animatorPath);
    // Without a weapon or attack data of its own, a creature fights with the bare hands' records.
    const json& set = npc->value("CustomAttackInfo", false) ? npc->at("customAttackInfo") : data["AttacksInfo"][0];
    std::vector<std::tuple<std::string, std::string, const json*>> attacks;
    for (auto& [state, where] : Attacks())
      if (const json* hit = Record(set, where)) attacks.emplace_back(state, state, hit);
    // Sealed specials play their own state.
    if (npc->contains("specialInfo"))
      for (auto& hit : npc->at("specialInfo").at("ComboHits"))
        attacks.emplace_back("SealedAttack", MotionOf(graph, "SealedAttack"), &hit);
    for (auto& [state, motion, hit] : attacks) {
      auto [path, name] = MotionClip(animator, motion);
      const auto& [clips, clip] = LoadedClip(path, name);
      ASSERT_TRUE(clip);
      std::string what = key + " " + state + " (" + name + ")";
      std::optional<float> strike = CreatureStrike(clips, *clip);
      ASSERT_TRUE(strike) << what << " has no strike event";
      ExpectStrikeInWindow(what, *strike, BlendInto(graph, state) + kPhysicsStep, *hit);
    }
  }
}

TEST(AttackClips, BackstabsStrikeAndStrikeHomeWhenTheBladeGoesIn) {
  json data = ReadJson(Content() / "data" / "attack_info.json");
  json graph = ReadJson(Content() / "animators" / "humanoid.json");
  const json& sets = data.at("AttacksInfo");
  for (size_t kind = 0; kind < sets.size(); ++kind) {
    json animator = ReadJson(Content() / data["AnimationWeaponMoveSet"][kind].get<std::string>());
    float in = sets[kind].at("timeBackstabs").at(0);
    // The giver's blade goes in and the receiver jolts at the same moment of the data.
    for (auto [state, event] : {std::pair{"BackstabGive", "Stab"}, std::pair{"BackstabReceive", "Stabbed"}}) {
      auto [path, name] = MotionClip(animator, MotionOf(graph, state));
      const auto& [clips, clip] = LoadedClip(path, name);
      ASSERT_TRUE(clip);
      std::optional<float> at = clips.Event(*clip, event);
      ASSERT_TRUE(at) << name << " has no " << event;
      EXPECT_NEAR(*at - BlendInto(graph, state) - kPhysicsStep, in, kTolerance)
          << "kind " << kind << " " << name << ": the blade goes in at " << in << " s of the data";
    }
  }
}

/// The clip file of the male body's `path` as the `body` ("male" or "female") has it.
std::string OnBody(std::string path, const char* body) {
  path.replace(path.find("male_"), 4, body);
  return path;
}

TEST(AttackClips, TheShieldSweepsAsideWhileAParryHolds) {
  json balance = ReadJson(Content() / "data" / "character_balance.json");
  json graph = ReadJson(Content() / "animators" / "humanoid.json");
  json animator = ReadJson(Content() / "animators" / "humanoid_sword.json");
  auto [path, name] = MotionClip(animator, MotionOf(graph, "Parry"));
  for (const char* body : {"male", "female"}) {
    std::string file = OnBody(path, body);
    const auto& [clips, clip] = LoadedClip(file, name);
    ASSERT_TRUE(clip);
    // The shield on the left forearm is the striker; a parry is counted from its state, as a swing is.
    json window = {
        {"HSegments",
         {{{"CollisionTime", balance.at("ParryStartTime")}, {"EndCollisionTime", balance.at("ParryEndTime")}}}}};
    ExpectStrikeInWindow(std::string(body) + " " + name,
                         FastestTravel(clips, *clip, {{"LeftHandAnchor"}, glm::vec3(0)}),
                         BlendInto(graph, "Parry") + kPhysicsStep, window);
  }
}

TEST(AttackClips, ARevivedBodyIsUpWhenItMayMoveAgain) {
  json balance = ReadJson(Content() / "data" / "character_balance.json");
  json graph = ReadJson(Content() / "animators" / "humanoid.json");
  float blend = -1;
  for (auto& state : graph.at("layers").at(0).at("states"))
    if (state.at("name") == "Death")
      for (auto& t : state.at("transitions"))
        if (t.at("to") == "Revival") blend = t.value("duration", 0.0f);
  ASSERT_GE(blend, 0) << "no way from Death to Revival";
  auto [path, name] = MotionClip(graph, MotionOf(graph, "Revival"));
  for (const char* body : {"male", "female"}) {
    std::string file = OnBody(path, body);
    const auto& [clips, clip] = LoadedClip(file, name);
    ASSERT_TRUE(clip);
    // The body is held for ResTime after the call; rising for longer, it would slide while still getting up.
    EXPECT_NEAR(clips.Length(*clip), balance.at("ResTime").get<float>() + blend, 0.15f)
        << body << " " << name << " lasts " << clips.Length(*clip) << " s";
  }
}

}  // namespace
