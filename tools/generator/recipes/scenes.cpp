// Stills and short videos of staged scenes (content/art/scenes.json): ground, props, scattered rocks and trees,
// posed figures with their weapons, a camera path, the palette's warm sun and cool fog. They read the models the
// first phase wrote, so a scene shows exactly what the game loads.

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/kit/raster.hpp"
#include "tools/generator/kit/scene_model.hpp"
#include "tools/generator/kit/video.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

namespace {

using json = nlohmann::json;

// Renders staged scenes to PNG pictures and videos. BuildScenes reads the scene list, has
// Stage::Ground build the still triangles of each scene once, and calls Stage::Frame for every
// picture or video frame; Frame adds the posed figures, sets camera and light, renders and darkens
// the corners. Frames run on several threads that share one Stage, whose only changing state is
// the model cache behind Model. The ground must be built before the frames that use it, and the
// scene data must outlive the Stage, which only refers to it.
class Stage {
 public:
  Stage(Context& c, const json& scenes) : c_(c), scenes_(scenes) {}

  /// A model, read once; safe to call from several threads (map entries never move).
  const SceneModel& Model(const std::string& file) {
    // The lock covers both the lookup and the load, so two threads asking for the same new file
    // cannot load it twice. Other callers wait while a file is read. If loading throws, nothing is
    // stored and a later call tries again.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = models_.find(file);
    if (it == models_.end()) it = models_.emplace(file, SceneModel::Load(c_.Generated(file))).first;
    return it->second;
  }

  // Scales first, then turns about y, then moves, so `at` is where the model's origin ends up
  // whatever its scale.
  glm::mat4 Place(const json& j) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), j.contains("at") ? V3(j["at"]) : glm::vec3(0));
    m = glm::rotate(m, Radians(j.value("yaw", 0.0f)), glm::vec3(0, 1, 0));
    float s = j.value("scale", 1.0f);
    return glm::scale(m, glm::vec3(s));
  }

  /// The still parts of a scene: ground tiles, placed props and scattered ones.
  std::vector<RenderTriangle> Ground(const json& scene) {
    std::vector<RenderTriangle> out;
    auto add = [&](const std::string& file, glm::mat4 m) {
      PoseOptions o;
      o.root = m;
      auto t = Model(file).Triangles(o);
      out.insert(out.end(), t.begin(), t.end());
    };
    if (scene.contains("ground")) {
      const json& g = scene["ground"];
      int nx = g.at("count")[0], nz = g.at("count")[1];
      float size = g.value("size", 8.0f);
      std::vector<std::string> tiles = g.at("tiles").get<std::vector<std::string>>();
      // The seed is the ground entry's own text, so changing any value in it, even the tile size,
      // deals the tiles anew.
      Random pick(HashText(g.dump()));
      for (int x = 0; x < nx; ++x)
        for (int z = 0; z < nz; ++z) {
          // Centres the grid on the origin: three tiles of size 8 sit at -8, 0 and 8, two tiles at
          // -4 and 4.
          glm::vec3 at((x - (nx - 1) * 0.5f) * size, 0, (z - (nz - 1) * 0.5f) * size);
          add(tiles[static_cast<size_t>(pick.Integer(0, static_cast<int>(tiles.size())))],
              glm::translate(glm::mat4(1.0f), at));
        }
    }
    for (auto& p : scene.value("props", json::array())) add(p.at("file"), Place(p));
    for (auto& s : scene.value("scatter", json::array())) {
      Random r(s.value("seed", 1u));
      glm::vec2 lo(s["area"][0][0].get<float>(), s["area"][0][1].get<float>());
      glm::vec2 hi(s["area"][1][0].get<float>(), s["area"][1][1].get<float>());
      float keepOut = s.value("clear", 0.0f);
      for (int i = 0; i < s.at("count").get<int>(); ++i) {
        glm::vec3 at(r.Range(lo.x, hi.x), 0, r.Range(lo.y, hi.y));
        float yaw = r.Range(0, 360), scale = r.Range(s.value("scale", json::array({1, 1}))[0].get<float>(),
                                                     s.value("scale", json::array({1, 1}))[1].get<float>());
        // Keeps a circle around the scene's origin free. A rejected item is not tried again, so
        // `count` is an upper limit. The file is drawn only after this test, so changing `clear`
        // can also change the items that follow.
        if (glm::length(glm::vec2(at.x, at.z)) < keepOut) continue;
        glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), Radians(yaw), glm::vec3(0, 1, 0)),
                                 glm::vec3(scale));
        add(s.at("files")[static_cast<size_t>(r.Integer(0, static_cast<int>(s["files"].size())))], m);
      }
    }
    return out;
  }

  /// A figure at a time: its clip sequence (looped), its place, its attachments.
  std::vector<RenderTriangle> Figure(const json& f, float time) {
    const SceneModel& model = Model(f.at("model"));
    PoseOptions o;
    o.root = Place(f);
    if (f.contains("clips")) {
      o.clips = &Model(f["clips"]);
      float total = 0;
      std::vector<std::pair<std::string, float>> seq;
      for (auto& step : f.at("play")) {
        std::string clip = step.at(0);
        // A step without a length plays its clip once through.
        float length = step.size() > 1 ? step[1].get<float>() : o.clips->ClipDuration(clip);
        seq.emplace_back(clip, length);
        total += length;
      }
      // Wraps the time into one round of the whole sequence. With walk held for 2 s and a strike
      // of 1.2 s, the round is 3.2 s, so time 5.5 becomes 2.3, which is 0.3 s into the strike.
      float t = total > 0 ? std::fmod(time + f.value("offset", 0.0f), total) : 0;
      for (auto& [clip, length] : seq) {
        if (t <= length) {
          o.clip = clip;
          float d = o.clips->ClipDuration(clip);
          // A step longer than its clip repeats the clip: a 0.8 s walk at 1.8 s into its step
          // shows 0.2 s. The tiny addition lets a time equal to the duration show the last pose
          // instead of jumping back to the first.
          o.time = d > 0 ? std::fmod(t, d + 1e-6f) : 0;
          break;
        }
        t -= length;
      }
    }
    // Needs a name of its own, since items() only refers to the object and a temporary would be
    // gone before the loop ran.
    json morphs = f.value("morphs", json::object());
    for (auto& [name, w] : morphs.items()) o.morphs[name] = w;
    if (f.contains("skin")) o.materialColours["Skin"] = c_.ColourOf(f["skin"]);
    if (f.contains("eyes")) o.materialColours["Eyes"] = c_.ColourOf(f["eyes"]);
    for (auto& a : f.value("attach", json::array()))
      o.attachments.push_back({&Model(a.at(0)), a.at(1), glm::mat4(1.0f)});
    for (auto& h : f.value("hide", json::array())) o.hidden.push_back(h);
    auto out = model.Triangles(o);
    // Worn pieces share the body's bone names and follow the same pose.
    PoseOptions worn = o;
    // The worn pieces keep the clip, time, place, morphs and colours. Attachments are dropped, or
    // each worn piece would draw the weapon again, and names hidden on the body do not hide
    // anything on the clothes.
    worn.attachments.clear();
    worn.hidden.clear();
    for (auto& w : f.value("wear", json::array())) {
      auto t = Model(w).Triangles(worn);
      out.insert(out.end(), t.begin(), t.end());
    }
    return out;
  }

  static View CameraAt(const json& cam, float time, float aspect) {
    const json& path = cam.at("path");
    // Finds the last key at or before the time, stopping at the first later one, so the keys must
    // be in rising order of `t`. Before the first key the first one is used.
    size_t i = 0;
    while (i + 1 < path.size() && path[i + 1].at("t").get<float>() <= time) ++i;
    size_t j = std::min(i + 1, path.size() - 1);
    float t0 = path[i].at("t"), t1 = path[j].at("t");
    // Eases between two keys, so the camera slows down at each. With keys at 0, 2 and 5, time 3 is
    // a third of the way through the second stretch and gives about 0.26. After the last key, or
    // between keys of equal time, u is 0 and the view holds.
    float u = j != i && t1 > t0 ? Smoothstep(t0, t1, time) : 0.0f;
    View v;
    v.eye = glm::mix(V3(path[i].at("eye")), V3(path[j].at("eye")), u);
    v.target = glm::mix(V3(path[i].at("target")), V3(path[j].at("target")), u);
    v.fovDegrees = cam.value("fov", 40.0f);
    v.nearPlane = 0.1f;
    v.farPlane = 300.0f;
    (void)aspect;
    return v;
  }

  // Starts from the renderer's default lighting and replaces only what the scene names.
  Lighting Light(const json& scene) {
    Lighting l;
    if (scene.contains("fog")) l.fogColour = glm::vec3(c_.ColourOf(scene["fog"]));
    l.fogStart = scene.value("fogStart", l.fogStart);
    l.fogEnd = scene.value("fogEnd", l.fogEnd);
    if (scene.contains("sky")) {
      l.backgroundTop = glm::vec3(c_.ColourOf(scene["sky"][0]));
      l.backgroundBottom = glm::vec3(c_.ColourOf(scene["sky"][1]));
    }
    if (scene.contains("sun")) l.sunDirection = V3(scene["sun"]);
    // Scales the sky, ground and fill light together and leaves the sun alone, so it sets how deep
    // the shadows look.
    float ambient = scene.value("ambient", 1.0f);
    l.skyColour *= ambient;
    l.groundColour *= ambient;
    l.fillColour *= ambient;
    // `sunPower` is read only together with `sunColour`; without a colour the default sun stays.
    if (scene.contains("sunColour"))
      l.sunColour = glm::vec3(c_.ColourOf(scene["sunColour"])) * scene.value("sunPower", 1.2f);
    return l;
  }

  Image Frame(const json& shot, const std::vector<RenderTriangle>& still, float time, int w, int h) {
    // The still triangles are shared by all frames of a scene, so each frame adds its figures to a
    // copy.
    std::vector<RenderTriangle> tris = still;
    for (auto& f : shot.value("figures", json::array())) {
      auto t = Figure(f, time);
      tris.insert(tris.end(), t.begin(), t.end());
    }
    const json& scene = scenes_.at(shot.at("scene").get<std::string>());
    Image img(w, h);
    Render(tris, CameraAt(shot.at("camera"), time, static_cast<float>(w) / h), Light(scene), img,
           shot.value("smooth", 2));
    if (shot.value("vignette", true)) Vignette(img);
    return img;
  }

  static void Vignette(Image& img) {
    glm::vec2 c(img.width * 0.5f, img.height * 0.5f);
    float r = glm::length(c);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // Distance from the centre as a share of the way to a corner. The centre keeps its full
        // colour and a corner drops to 1 - 0.55 = 0.45; alpha is left as it is.
        float d = glm::length(glm::vec2(x, y) - c) / r;
        img.At(x, y) *= glm::vec4(glm::vec3(1.0f - 0.55f * d * d), 1.0f);
      }
  }

  const json& Scene(const std::string& name) const { return scenes_.at(name); }

 private:
  Context& c_;
  const json& scenes_;
  std::map<std::string, SceneModel> models_;
  std::mutex mutex_;
};

}  // namespace

void BuildScenes(Context& c) {
  json spec = json::parse(c.ReadText(c.Recipe("scenes.json")));
  Stage stage(c, spec.at("scenes"));
  std::map<std::string, std::vector<RenderTriangle>> grounds;
  // Called only from the launching thread, so the map needs no lock. Running tasks may go on
  // reading a ground while another is added, because map entries stay where they are.
  auto groundOf = [&](const std::string& name) -> const std::vector<RenderTriangle>& {
    auto it = grounds.find(name);
    if (it == grounds.end()) it = grounds.emplace(name, stage.Ground(stage.Scene(name))).first;
    return it->second;
  };
  json pictures = spec.value("pictures", json::object()), videos = spec.value("videos", json::object());
  // hardware_concurrency may return 0 when the number is unknown, and the clamp turns that into
  // one worker. Without it the video loop would never advance.
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // Stills render side by side; each video renders its frames in batches across the workers and encodes them
  // in order, so the file is the same whatever the number of workers.
  std::vector<std::pair<std::string, std::future<void>>> stills;
  for (auto& [name, shot] : pictures.items()) {
    const auto& ground = groundOf(shot.at("scene"));
    // The name and shot are copied into the task because the loop moves on while it runs. Every
    // picture starts at once; the worker count limits only the video batches.
    stills.emplace_back(
        name, std::async(std::launch::async, [&, name = name, shot = shot]() {
          int w = shot.at("size")[0], h = shot.at("size")[1];
          stage.Frame(shot, ground, shot.value("time", 0.0f), w, h).SavePng(c.Output("pictures/" + name + ".png"));
        }));
  }
  for (auto& [name, done] : stills) {
    try {
      // get() passes on an exception from the task. If one is thrown here, the remaining futures
      // wait for their tasks as they are destroyed, and they go before the stage and the grounds
      // those tasks use.
      done.get();
    } catch (const std::exception& e) {
      throw std::runtime_error("picture " + name + ": " + e.what());
    }
  }
  for (auto& [name, shot] : videos.items()) {
    try {
      int w = shot.at("size")[0], h = shot.at("size")[1], fps = shot.value("fps", 24);
      float seconds = shot.at("seconds");
      VideoWriter video(c.Output("video/" + name + ".mp4"), w, h, fps);
      const auto& ground = groundOf(shot.at("scene"));
      // Rounds, so that a product such as 59.9999 does not lose a frame. For 2.5 s at 24 frames
      // per second this gives 60 frames, the last at 59 / 24 s, just short of the end.
      int frames = static_cast<int>(std::lround(seconds * fps));
      // With 8 workers, 60 frames make seven full batches and one of 4. A batch ends before the
      // next begins, so no more than `workers` finished images wait in memory.
      for (int start = 0; start < frames; start += static_cast<int>(workers)) {
        std::vector<std::future<Image>> batch;
        for (int f = start; f < std::min(frames, start + static_cast<int>(workers)); ++f)
          batch.push_back(std::async(std::launch::async, [&, &shot = shot, f]() {
            return stage.Frame(shot, ground, static_cast<float>(f) / fps, w, h);
          }));
        // The futures are read in the order they were started, whichever frame finishes first.
        for (auto& frame : batch) video.Add(frame.get());
      }
      video.Finish();
    } catch (const std::exception& e) {
      throw std::runtime_error("video " + name + ": " + e.what());
    }
  }
}

}  // namespace art
