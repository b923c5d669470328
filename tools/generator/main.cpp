// tarnmain-generate CONTENT_DIR OUTPUT_DIR: makes the starter meshes, clips, pictures, sounds and videos from the
// recipes in CONTENT_DIR/art. tarnmain-generate --preview MODEL OUT.png [options]: draws a model for a look.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/kit/image.hpp"
#include "tools/generator/kit/math.hpp"
#include "tools/generator/kit/raster.hpp"
#include "tools/generator/kit/scene_model.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace {

// In the two modes --times differs: plain generation reads it as a switch that prints how long
// each recipe took, while --preview expects a comma-separated list of seconds after it.
constexpr const char* kUsage =
    "usage: tarnmain-generate CONTENT_DIR OUTPUT_DIR [--only RECIPE]... [--times]\n"
    "       tarnmain-generate --preview MODEL.glb OUT.png [--clips FILE] [--clip NAME] [--time SECONDS]\n"
    "           [--sheet FRAMES | --times T1,T2,...] [--view front|back|left|right|three|top|all] [--size WxH]\n"
    "           [--morph NAME=WEIGHT] [--attach FILE@NODE] [--with FILE] [--hide NODE] [--focus NODE --radius METRES]\n"
    "       tarnmain-generate --gallery OUT.png CELL_PIXELS MODEL...\n";

// Turns the "colours" object of palette.json into a map from name to colour. A missing object or a
// value that is not a string throws, which ends the run before a recipe has started.
std::map<std::string, glm::vec4> ReadPalette(const art::Context& context) {
  auto doc = nlohmann::json::parse(context.ReadText(context.Recipe("palette.json")));
  std::map<std::string, glm::vec4> palette;
  for (auto& [name, value] : doc.at("colours").items()) palette[name] = art::ParseColour(value.get<std::string>());
  return palette;
}

// Runs the chosen recipes phase by phase and returns the exit code, 1 if one of them failed. A
// failure is printed and counted but stops nothing, so one run shows the errors of all the recipes
// it started. An empty `only` means every recipe.
int Generate(const std::string& content, const std::string& output, const std::vector<std::string>& only,
             bool verbose) {
  auto start = std::chrono::steady_clock::now();
  art::Context context(content, output);
  // The palette has to be in place before the first recipe starts, because the recipe threads look
  // colours up without a lock.
  context.SetPalette(ReadPalette(context));
  std::filesystem::create_directories(output);
  int failures = 0;
  for (int phase = 0; phase < 3; ++phase) {
    std::vector<std::pair<const art::Recipe*, std::future<std::string>>> running;
    for (const art::Recipe& recipe : art::AllRecipes()) {
      if (recipe.phase != phase) continue;
      if (!only.empty() && std::find(only.begin(), only.end(), recipe.name) == only.end()) continue;
      // Each recipe gets a thread of its own. An exception is turned into its message there, so
      // that the loop below can print it with the recipe's name; an empty string stands for
      // success.
      running.emplace_back(&recipe, std::async(std::launch::async, [&context, &recipe, verbose]() -> std::string {
        auto begin = std::chrono::steady_clock::now();
        try {
          recipe.run(context);
        } catch (const std::exception& e) {
          return e.what();
        }
        if (verbose)
          fmt::print("  {}: {:.1f} s\n", recipe.name,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        return {};
      }));
    }
    // Waiting for every result here is what separates the phases: a recipe of phase 1 can read
    // files that phase 0 wrote, since none of phase 0 is still running.
    for (auto& [recipe, result] : running) {
      std::string error = result.get();
      if (!error.empty()) {
        fmt::print(stderr, "tarnmain-generate: {}: {}\n", recipe->name, error);
        ++failures;
      }
    }
  }
  auto written = context.Written();
  // Paths were recorded in whatever order the threads asked for them, so sorting is needed for the
  // manifest to have the same bytes on each run.
  std::sort(written.begin(), written.end());
  nlohmann::json manifest = written;
  std::string text = manifest.dump(1) + "\n";
  // A run limited by --only knows just its own files, so it leaves the manifest of the last full
  // run alone.
  if (only.empty()) art::WriteFile(output + "/manifest.json", std::vector<uint8_t>(text.begin(), text.end()));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fmt::print("tarnmain-generate: {} files in {:.1f} s\n", written.size(), seconds);
  return failures ? 1 : 0;
}

glm::vec3 ViewDirection(const std::string& name) {
  if (name == "back") return {0, 0.15f, -1};
  if (name == "left") return {1, 0.1f, 0};
  if (name == "right") return {-1, 0.1f, 0};
  if (name == "top") return {0, 1, 0.05f};
  if (name == "three") return {-0.7f, 0.3f, 1};
  if (name == "threeleft") return {0.7f, 0.3f, 1};
  return {0, 0.12f, 1};
}

// Reads the options, poses the model with its attachments and worn pieces, and draws one cell for
// each time or view into a single PNG. Too few arguments give the usage text and 2; a bad option
// or clip name throws and main turns it into 1.
int Preview(int argc, char** argv) {
  if (argc < 4) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  std::string modelPath = argv[2], outPath = argv[3];
  art::SceneModel model = art::SceneModel::Load(modelPath);
  std::vector<art::SceneModel> extra;
  extra.reserve(16);
  art::PoseOptions pose;
  std::string view = "three", focus;
  int width = 900, height = 900, sheet = 1;
  float radius = 0.3f;
  std::vector<std::pair<std::string, std::string>> attachments;
  std::vector<float> explicitTimes;
  std::vector<std::string> withFiles;
  for (int i = 4; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value that follows an option and moves `i` onto it, so the loop does not read the
    // value as an option.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++i];
    };
    if (a == "--clips") {
      extra.push_back(art::SceneModel::Load(next()));
      pose.clips = &extra.back();
    } else if (a == "--clip") {
      pose.clip = next();
    } else if (a == "--time") {
      pose.time = std::stof(next());
    } else if (a == "--times") {
      std::string list = next();
      for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(',', start);
        // For the last entry `comma` is npos and the count is far too large, which substr cuts to
        // the rest of the string. "0,0.5" gives 0 and then 0.5.
        explicitTimes.push_back(std::stof(list.substr(start, comma - start)));
        start = comma == std::string::npos ? list.size() : comma + 1;
      }
    } else if (a == "--sheet") {
      sheet = std::max(1, std::stoi(next()));
    } else if (a == "--view") {
      view = next();
    } else if (a == "--size") {
      std::string s = next();
      auto x = s.find('x');
      // Without an "x" the position is npos, and npos + 1 wraps to 0, so both numbers come from
      // the whole text: "512" gives 512 by 512.
      width = std::stoi(s.substr(0, x));
      height = std::stoi(s.substr(x + 1));
    } else if (a == "--morph") {
      std::string s = next();
      auto eq = s.find('=');
      // A morph named without "=" gets the full weight of 1.
      pose.morphs[s.substr(0, eq)] = eq == std::string::npos ? 1.0f : std::stof(s.substr(eq + 1));
    } else if (a == "--attach") {
      std::string s = next();
      auto at = s.find('@');
      attachments.emplace_back(s.substr(0, at), s.substr(at + 1));
    } else if (a == "--with") {
      withFiles.push_back(next());
    } else if (a == "--hide") {
      pose.hidden.push_back(next());
    } else if (a == "--focus") {
      focus = next();
    } else if (a == "--radius") {
      radius = std::stof(next());
    } else {
      throw std::runtime_error("unknown option " + a);
    }
  }
  for (auto& [file, node] : attachments) {
    extra.push_back(art::SceneModel::Load(file));
    pose.attachments.push_back({&extra.back(), node, glm::mat4(1.0f)});
  }
  // Without --clips the model's own clips are used. The duration lookup below relies on this
  // pointer being set.
  if (pose.clips == nullptr) pose.clips = &model;
  // Pieces worn over the model (wear, hair) share its skeleton's names and follow the same pose.
  std::vector<const art::SceneModel*> worn;
  for (auto& file : withFiles) {
    extra.push_back(art::SceneModel::Load(file));
    worn.push_back(&extra.back());
  }
  // Gathers the triangles of the model and of the worn pieces in one pose. The pieces keep the
  // clip, time and morphs but lose the attachments, which would otherwise be drawn once more for
  // each piece, and the hidden list, which applies to the main model alone.
  auto posed = [&](const art::PoseOptions& o) {
    auto tris = model.Triangles(o);
    for (auto* w : worn) {
      art::PoseOptions wo = o;
      wo.attachments.clear();
      wo.hidden.clear();
      auto t = w->Triangles(wo);
      tris.insert(tris.end(), t.begin(), t.end());
    }
    return tris;
  };
  // A clip with no length counts as missing, and the error lists the names that can be used.
  float duration = pose.clip.empty() ? 0 : pose.clips->ClipDuration(pose.clip);
  if (!pose.clip.empty() && duration <= 0) {
    std::string names;
    for (auto& n : pose.clips->ClipNames()) names += " " + n;
    throw std::runtime_error("no clip " + pose.clip + "; clips:" + names);
  }
  // With "all" the cells are four views of one moment, given by --time; otherwise they are one
  // view at several moments.
  std::vector<std::string> views =
      view == "all" ? std::vector<std::string>{"front", "left", "back", "three"} : std::vector<std::string>{view};
  // A list of times sets the number of cells and overrides --sheet.
  if (!explicitTimes.empty()) sheet = static_cast<int>(explicitTimes.size());
  int frames = views.size() > 1 ? static_cast<int>(views.size()) : sheet;
  std::vector<float> times;
  for (int f = 0; f < frames; ++f) {
    // A sheet spreads its times over the whole clip, both ends included: 5 cells of a 2 second
    // clip show 0, 0.5, 1, 1.5 and 2. Dividing by sheet - 1 is fine because this branch needs
    // sheet > 1.
    if (!explicitTimes.empty() && views.size() == 1)
      times.push_back(explicitTimes[f]);
    else if (sheet > 1 && views.size() == 1)
      times.push_back(duration * static_cast<float>(f) / static_cast<float>(sheet - 1));
    else
      times.push_back(pose.time);
  }
  // One framing for every cell, so that motion shows against a fixed camera.
  glm::vec3 low(1e30f), high(-1e30f);
  // The box grows to hold the pose at every time, so a limb that swings out in one cell stays
  // inside the picture in all of them.
  for (float t : times) {
    art::PoseOptions o = pose;
    o.time = t;
    glm::vec3 l, h;
    art::TriangleBounds(posed(o), l, h);
    low = glm::min(low, l);
    high = glm::max(high, h);
  }
  if (!focus.empty()) {
    // The focus box is centred on the node as it stands at --time, and is shared by all cells, so
    // the node can move within the frame.
    glm::vec3 c = glm::vec3(model.NodeWorld(pose, focus)[3]);
    low = c - glm::vec3(radius);
    high = c + glm::vec3(radius);
  }
  // Up to 8 cells stay in one row; more make a grid that is close to square. 10 cells give 4
  // columns, and (10 + 3) / 4 = 3 rows.
  int columns = frames <= 8 ? frames : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(frames))));
  int rows = (frames + columns - 1) / columns;
  art::Image out(width * columns, height * rows, glm::vec4(0.05f, 0.06f, 0.09f, 1.0f));
  for (int f = 0; f < frames; ++f) {
    art::PoseOptions o = pose;
    o.time = times[f];
    std::string v = views.size() > 1 ? views[f] : views[0];
    art::View camera =
        art::FrameBox(low, high, ViewDirection(v), 28.0f, static_cast<float>(width) / static_cast<float>(height), 1.0f);
    art::Lighting light;
    art::Image cell(width, height);
    art::Render(posed(o), camera, light, cell, 2);
    out.Draw(cell, (f % columns) * width, (f / columns) * height);
  }
  out.SavePng(outPath);
  fmt::print("preview: {} ({} cells)\n", outPath, frames);
  return 0;
}

/// --gallery OUT.png CELL_PIXELS MODEL...: each model drawn from the front three-quarter view, side by side.
int Gallery(int argc, char** argv) {
  if (argc < 5) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  std::string out = argv[2];
  int cell = std::stoi(argv[3]);
  int count = argc - 4;
  // At most six models a row, with the row count rounded up: 8 models take 2 rows.
  int columns = std::min(count, 6);
  int rows = (count + columns - 1) / columns;
  art::Image sheet(cell * columns, cell * rows, glm::vec4(0.05f, 0.06f, 0.09f, 1.0f));
  for (int i = 0; i < count; ++i) {
    art::SceneModel model = art::SceneModel::Load(argv[4 + i]);
    art::PoseOptions pose;
    // A default pose has no clip set. Each model is framed by its own bounds, so sizes cannot be
    // compared between cells.
    auto triangles = model.Triangles(pose);
    glm::vec3 low, high;
    art::TriangleBounds(triangles, low, high);
    art::View camera = art::FrameBox(low, high, ViewDirection("three"), 28.0f, 1.0f, 1.05f);
    art::Image image(cell, cell);
    art::Render(triangles, camera, art::Lighting{}, image, 2);
    sheet.Draw(image, (i % columns) * cell, (i / columns) * cell);
  }
  sheet.SavePng(out);
  return 0;
}

}  // namespace

// Picks the mode from the first argument. Exit codes are 0 for success, 1 for a failure and 2 for
// wrong usage; exceptions from all three modes end here as one line on stderr.
int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::string(argv[1]) == "--preview") return Preview(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--gallery") return Gallery(argc, argv);
    if (argc < 3) {
      fmt::print(stderr, "{}", kUsage);
      return 2;
    }
    std::vector<std::string> only;
    bool verbose = false;
    for (int i = 3; i < argc; ++i) {
      if (std::string(argv[i]) == "--only" && i + 1 < argc) only.push_back(argv[++i]);
      if (std::string(argv[i]) == "--times") verbose = true;
    }
    return Generate(argv[1], argv[2], only, verbose);
  } catch (const std::exception& e) {
    fmt::print(stderr, "tarnmain-generate: {}\n", e.what());
    return 1;
  }
}
