// Clips of the humanoid skeleton, written once per body: content/art/clips/*.json hold the clip families, made of
// key poses (composed from the shared pose library in poses.json), gaits generated from a few numbers, and
// mirrors. Attack clips take their times from content/art/attack_timings.json, the same numbers the game's
// attack data uses, so that a blade sweeps exactly while its hit boxes are on.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/recipes/humanoid_body.hpp"

namespace art {

namespace {

using json = nlohmann::json;

/// The parts of a key that poses contribute, before they are turned into a PoseKey.
struct KeyParts {
  std::map<std::string, glm::vec3> angles;
  glm::vec3 hips{0};
  glm::vec3 leftFoot{0}, rightFoot{0};
  float leftYaw = 0, rightYaw = 0, leftPitch = 0, rightPitch = 0;
  PoseKey::Hand left, right;
  float leftFollow = 0;  ///< the left hand holds the right hand's grip this far below it
};

void ApplyFollow(KeyParts& k);

PoseKey::Hand ReadHand(const json& j, PoseKey::Hand h) {
  h.set = true;
  if (j.contains("p")) h.position = V3(j["p"]);
  if (j.contains("blade")) h.blade = V3(j["blade"]);
  if (j.contains("flat")) h.flat = V3(j["flat"]);
  // An edge direction gives the flat: the cutting edge leads, the flat faces across the swing.
  if (j.contains("edge")) h.flat = glm::cross(V3(j["edge"]), glm::normalize(h.blade));
  if (j.contains("elbow")) h.elbow = V3(j["elbow"]);
  return h;
}

void ApplyParts(const json& j, KeyParts& k, bool additive) {
  for (const char* field : {"bones", "set"}) {
    if (!j.contains(field)) continue;
    for (auto& [bone, a] : j[field].items()) {
      if (additive && std::string(field) == "bones")
        k.angles[bone] += V3(a);
      else
        k.angles[bone] = V3(a);
    }
  }
  if (j.contains("add"))
    for (auto& [bone, a] : j["add"].items()) k.angles[bone] += V3(a);
  if (j.contains("hips")) k.hips += V3(j["hips"]);
  if (j.contains("feet")) {
    const json& f = j["feet"];
    if (f.contains("l")) k.leftFoot = V3(f["l"]);
    if (f.contains("r")) k.rightFoot = V3(f["r"]);
    k.leftYaw = f.value("ly", k.leftYaw);
    k.rightYaw = f.value("ry", k.rightYaw);
    k.leftPitch = f.value("lp", k.leftPitch);
    k.rightPitch = f.value("rp", k.rightPitch);
  }
  if (j.contains("l")) k.left = ReadHand(j["l"], k.left);
  if (j.contains("r")) k.right = ReadHand(j["r"], k.right);
  // Both hands on one grip: the left follows the right, `follow` metres further down the grip.
  if (j.contains("l") && j["l"].contains("follow")) k.leftFollow = j["l"]["follow"];
  if (j.contains("twoHanded")) k.leftFollow = j["twoHanded"];
}

/// Places the left hand on the right hand's grip when the key asks for it.
void ApplyFollow(KeyParts& k) {
  if (k.leftFollow <= 0 || !k.right.set) return;
  glm::vec3 blade = glm::normalize(k.right.blade);
  k.left.set = true;
  k.left.position = k.right.position - blade * k.leftFollow;
  k.left.blade = k.right.blade;
  k.left.flat = -k.right.flat;
  k.left.elbow = glm::vec3(-k.right.elbow.x, k.right.elbow.y, k.right.elbow.z);
}

class ClipReader {
 public:
  ClipReader(Context& c, const HumanoidFrame& frame) {
    poses_ = json::parse(c.ReadText(c.Recipe("clips/poses.json"))).at("poses");
    timings_ = json::parse(c.ReadText(c.Recipe("attack_timings.json")));
    const Skeleton& sk = frame.skeleton;
    leftAnkle_ = sk.bones[sk.Require("LeftFoot")].head;
    rightAnkle_ = sk.bones[sk.Require("RightFoot")].head;
    // Hand targets in the recipes are written for the male figure; other bodies scale them by height.
    scale_ = frame.height / 1.81f;
  }

  std::vector<Clip> ReadFamily(const json& family) {
    std::vector<Clip> clips;
    for (auto& j : family.at("clips")) {
      try {
        if (j.contains("mirror")) {
          const Clip* source = nullptr;
          for (auto& c : clips)
            if (c.name == j["mirror"].get<std::string>()) source = &c;
          if (!source) throw std::runtime_error("mirrors a clip not defined before it");
          clips.push_back(MirrorClip(*source, j.at("name")));
        } else if (j.contains("gait")) {
          clips.push_back(Gait(j));
        } else {
          clips.push_back(Keyed(j));
        }
      } catch (const std::exception& e) {
        throw std::runtime_error("clip " + j.value("name", std::string("?")) + ": " + e.what());
      }
    }
    return clips;
  }

 private:
  json poses_, timings_;
  glm::vec3 leftAnkle_{0}, rightAnkle_{0};
  float scale_ = 1;

  /// The swing record a clip follows: "Sword/0" is the first combo swing, "Sword/sprint" and "Sword/dodge" the
  /// sprint and dodge attacks.
  std::map<std::string, float> TimesOf(const std::string& ref) const {
    std::map<std::string, float> t;
    auto slash = ref.find('/');
    std::string family = ref.substr(0, slash);
    const json& set = timings_.at(family);
    std::string which = slash == std::string::npos ? "" : ref.substr(slash + 1);
    // The game counts a swing's time from the moment its state is current, when the clip has already run
    // through the blend into it: every named moment lies that much later in the clip.
    const json& leads = timings_.at("clipLead");
    float lead = leads.value(family, leads.at("default").get<float>());
    if (which == "backstab") {
      const json& b = set.at("timeBackstabs");
      t["hit"] = lead + b.at(0).get<float>();
      t["end"] = lead + b.at(1).get<float>();
      t["done"] = t["end"] + 0.3f;
      return t;
    }
    const json& hit = which == "sprint"  ? set.at("SprintAttack")
                      : which == "dodge" ? set.at("DodgeAttack")
                                         : set.at("ComboHits").at(std::stoi(which));
    float start = lead;
    int index = 0;
    for (auto& seg : hit.at("HSegments")) {
      std::string suffix = index == 0 ? "" : std::to_string(index + 1);
      t["hit" + suffix] = start + seg.value("CollisionTime", 0.3f);
      t["hitEnd" + suffix] = start + seg.value("EndCollisionTime", 2.0f);
      start += seg.value("Duration", 0.0f);
      t["end" + suffix] = start;
      ++index;
    }
    t["done"] = start + hit.value("ExtraTimeOut", 0.3f);
    return t;
  }

  static float TimeOf(const json& t, const std::map<std::string, float>& names) {
    if (t.is_number()) return t.get<float>();
    std::string s = t.get<std::string>();
    size_t op = s.find_first_of("+-", 1);
    std::string name = s.substr(0, op);
    auto it = names.find(name);
    if (it == names.end()) throw std::runtime_error("no time named " + name);
    float v = it->second;
    if (op != std::string::npos) v += std::stof(s.substr(op));
    return v;
  }

  /// A key's parts: the hand targets of the key before it (so a key may change only a grip's place), then
  /// its poses, then its own values.
  KeyParts Compose(const json& key, const KeyParts* previous = nullptr) const {
    KeyParts k;
    if (previous) {
      k.left = previous->left;
      k.right = previous->right;
      k.leftFollow = previous->leftFollow;
    }
    std::vector<std::string> names;
    if (key.contains("pose")) {
      if (key["pose"].is_string())
        names.push_back(key["pose"]);
      else
        names = key["pose"].get<std::vector<std::string>>();
    }
    for (auto& n : names) {
      if (!poses_.contains(n)) throw std::runtime_error("no pose named " + n);
      ApplyParts(poses_[n], k, true);
    }
    ApplyParts(key, k, true);
    ApplyFollow(k);
    return k;
  }

  PoseKey ToKey(const KeyParts& k, float time, float tension, bool ik) const {
    PoseKey p;
    p.time = time;
    p.tension = tension;
    p.angles = k.angles;
    p.hips = k.hips * scale_;
    p.feet = ik;
    p.leftFoot = leftAnkle_ + k.leftFoot * scale_;
    p.rightFoot = rightAnkle_ + glm::vec3(-k.rightFoot.x, k.rightFoot.y, k.rightFoot.z) * scale_;
    p.leftFootYaw = k.leftYaw;
    p.rightFootYaw = -k.rightYaw;
    p.leftFootPitch = k.leftPitch;
    p.rightFootPitch = k.rightPitch;
    // Hand targets are written in the figure's own axes (its left is +x) and scale with its height.
    p.leftHand = k.left;
    p.rightHand = k.right;
    p.leftHand.position *= scale_;
    p.rightHand.position *= scale_;
    return p;
  }

  Clip Keyed(const json& j) {
    Clip clip;
    clip.name = j.at("name");
    clip.loop = j.value("loop", false);
    std::map<std::string, float> names;
    if (j.contains("timing")) names = TimesOf(j["timing"]);
    clip.duration = j.contains("duration") ? TimeOf(j["duration"], names) : names.count("done") ? names["done"] : 1.0f;
    bool ik = j.value("ik", true);
    std::vector<KeyParts> parts;
    for (auto& key : j.at("keys")) {
      KeyParts k = Compose(key, parts.empty() ? nullptr : &parts.back());
      clip.keys.push_back(ToKey(k, TimeOf(key.at("t"), names), key.value("tension", 1.0f), ik));
      parts.push_back(k);
    }
    // A hand steered in some keys holds its last target in the others.
    for (int side = 0; side < 2; ++side) {
      auto hand = [&](PoseKey& k) -> PoseKey::Hand& { return side == 0 ? k.leftHand : k.rightHand; };
      bool any = std::any_of(clip.keys.begin(), clip.keys.end(), [&](PoseKey& k) { return hand(k).set; });
      if (!any) continue;
      PoseKey::Hand last;
      for (auto& k : clip.keys)
        if (hand(k).set) {
          last = hand(k);
          break;
        }
      for (auto& k : clip.keys) {
        if (hand(k).set)
          last = hand(k);
        else
          hand(k) = last;
      }
    }
    for (auto& e : j.value("events", json::array())) clip.events.push_back({TimeOf(e.at("t"), names), e.at("name")});
    std::stable_sort(clip.keys.begin(), clip.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return clip;
  }

  /// A walking or running cycle from a handful of numbers: each foot slides back on the ground while it carries
  /// the body and lifts forward while the other one does; the hips bob and sway, the arms swing against the legs.
  Clip Gait(const json& j) {
    const json& g = j.at("gait");
    Clip clip;
    clip.name = j.at("name");
    clip.loop = true;
    clip.duration = g.value("cycle", 1.0f);
    int samples = g.value("samples", 12);
    glm::vec3 dir = glm::normalize(V3(g.value("direction", json::array({0, 0, 1}))));
    float stride = g.value("stride", 0.6f), lift = g.value("lift", 0.1f), duty = g.value("duty", 0.6f);
    float bounce = g.value("bounce", 0.02f), drop = g.value("drop", 0.03f), sway = g.value("sway", 0.015f);
    float twist = g.value("twist", 6.0f), lean = g.value("lean", 4.0f), swing = g.value("armSwing", 25.0f);
    float elbow = g.value("elbow", 15.0f), toeOff = g.value("toeOff", 20.0f), heel = g.value("heel", 12.0f);
    float run = g.value("flight", false) ? -1.0f : 1.0f;
    float width = g.value("width", 0.0f);
    KeyParts base;
    if (g.contains("pose")) base = Compose(json{{"pose", g["pose"]}});
    for (int i = 0; i < samples; ++i) {
      float phase = static_cast<float>(i) / samples;
      KeyParts k = base;
      auto footAt = [&](float ph, glm::vec3& foot, float& pitch) {
        ph = ph - std::floor(ph);
        float along, up = 0;
        if (ph < duty) {
          float s = ph / duty;
          along = stride * (0.5f - s);
          pitch = s < 0.15f ? -heel * (1 - s / 0.15f) : (s > 0.75f ? toeOff * (s - 0.75f) / 0.25f : 0.0f);
          if (s > 0.75f) up = 0.03f * (s - 0.75f) / 0.25f;
        } else {
          float s = (ph - duty) / (1 - duty);
          float eased = s * s * (3 - 2 * s);
          along = stride * (-0.5f + eased);
          up = lift * std::sin(kPi * s) + 0.03f * (1 - s) * (1 - s);
          pitch = toeOff * (1 - s) * (1 - s) - heel * s * s;
        }
        foot = dir * along + glm::vec3(0, up, 0);
      };
      float rightPhase = phase, leftPhase = phase + 0.5f;
      footAt(leftPhase, k.leftFoot, k.leftPitch);
      footAt(rightPhase, k.rightFoot, k.rightPitch);
      k.leftFoot.x += width;
      k.rightFoot.x = -k.rightFoot.x + width;  // right feet are written mirrored
      float a = 2 * kPi * phase;
      k.hips += glm::vec3(sway * std::cos(a) * -1.0f, -drop - run * bounce * std::cos(2 * a), 0);
      k.angles["Hips"] += glm::vec3(0, twist * std::cos(a), 0);
      k.angles["Spine"] += glm::vec3(lean, -twist * 0.6f * std::cos(a), 0);
      k.angles["Chest"] += glm::vec3(lean * 0.4f, -twist * 0.6f * std::cos(a), 0);
      k.angles["LeftUpperArm"] += glm::vec3(-swing * std::cos(a), 0, 0);
      k.angles["RightUpperArm"] += glm::vec3(swing * std::cos(a), 0, 0);
      k.angles["LeftLowerArm"] += glm::vec3(-elbow - elbow * 0.5f * (1 + std::cos(a)), 0, 0);
      k.angles["RightLowerArm"] += glm::vec3(-elbow - elbow * 0.5f * (1 - std::cos(a)), 0, 0);
      k.angles["Head"] += glm::vec3(-lean * 0.6f, twist * 0.3f * std::cos(a), 0);
      clip.keys.push_back(ToKey(k, phase * clip.duration, 1.0f, true));
    }
    // The feet touch the ground at the start of their stance.
    clip.events.push_back({0.0f, "StepR"});
    clip.events.push_back({0.5f * clip.duration, "StepL"});
    return clip;
  }
};

void WriteClips(Context& c, const std::string& body) {
  HumanoidFrame frame = ReadHumanoidFrame(c, body);
  ClipReader reader(c, frame);
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(c.Recipe("clips")))
    if (entry.path().filename().string().rfind("humanoid_", 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    json family = json::parse(c.ReadText(file.string()));
    std::vector<Clip> clips;
    try {
      clips = reader.ReadFamily(family);
    } catch (const std::exception& e) {
      throw std::runtime_error(file.filename().string() + ": " + e.what());
    }
    GltfDocument doc;
    std::vector<int> bones;
    AddHumanoidNodes(doc, frame, body, bones);
    doc.skins.clear();  // a clips file has no mesh to skin
    AddClips(doc, frame.skeleton, bones, clips, 30.0f);
    doc.Save(c.Output("characters/clips/" + body + "_" + family.at("family").get<std::string>() + ".glb"));
  }
}

}  // namespace

void BuildHumanoidClips(Context& context) {
  for (const char* body : {"male", "female"}) WriteClips(context, body);
}

}  // namespace art
