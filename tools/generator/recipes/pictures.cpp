// Pictures: the window skin (nine-slice panels, buttons in their states, bars, slots), the icon atlas (items drawn
// from their models, spells, statuses and controls from vector shapes) and the skin-tone strip, each atlas with a
// JSON index of its sprites. Recipes: content/art/ui/*.json.

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/kit/image.hpp"
#include "tools/generator/kit/math.hpp"
#include "tools/generator/kit/raster.hpp"
#include "tools/generator/kit/scene_model.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

namespace {

using json = nlohmann::json;

// Throws if the array has fewer than two numbers; further ones are ignored.
glm::vec2 V2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

/// Packs sprites into rows of an atlas of fixed width.
class Atlas {
 public:
  explicit Atlas(int width) : width_(width) {}

  struct Placed {
    std::string name;
    Image image;
    // Position in the sheet, zero until Write lays the sprites out.
    int x = 0, y = 0;
    // Write reads just "border" from this; other keys do not reach the index.
    json extra;
  };

  // Names should be unique: the index is keyed by name, so of two equal names it keeps the one
  // added later.
  void Add(std::string name, Image image, json extra = json::object()) {
    sprites_.push_back({std::move(name), std::move(image), 0, 0, std::move(extra)});
  }

  /// Another name for a sprite already added (the roles windows ask for by name: "Button" is the skin's `button`).
  void Alias(std::string name, std::string existing) { aliases_.emplace_back(std::move(name), std::move(existing)); }

  /// Lays the sprites out (tallest first, in rows) and writes `atlases/<name>.png` with its index in the widgets'
  /// own format: a list of named rectangles, nine-slice borders as left, bottom, right, top.
  void Write(Context& c, const std::string& name) {
    // Indices are sorted instead of the sprites, so sprites_ keeps its order. The sort is stable:
    // sprites of equal height stay in the order they were added, and the same input gives the same
    // layout.
    std::vector<size_t> order(sprites_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sprites_[a].image.height > sprites_[b].image.height; });
    int x = 0, y = 0, rowHeight = 0;
    const int pad = 2;
    for (size_t i : order) {
      Placed& s = sprites_[i];
      // The padding counts toward the width. In a 1024 wide atlas with x at 900, a sprite of 122
      // still fits (900 + 122 + 2 = 1024), while one of 123 starts a new row. Sprites must be at
      // least 2 pixels narrower than the atlas.
      if (x + s.image.width + pad > width_) {
        x = 0;
        y += rowHeight + pad;
        rowHeight = 0;
      }
      s.x = x;
      s.y = y;
      x += s.image.width + pad;
      // With the tallest sprites first, the first one in a row already sets its height, and little
      // space is lost below the others.
      rowHeight = std::max(rowHeight, s.image.height);
    }
    // The height is rounded up to a power of two: rows ending at 260 give a sheet of 512. An empty
    // atlas gets height 1.
    int height = 1;
    while (height < y + rowHeight) height *= 2;
    Image sheet(width_, height);
    // The map sorts by name, so the index lists sprites alphabetically whatever their place in the
    // sheet.
    std::map<std::string, json> entries;
    for (auto& s : sprites_) {
      sheet.Draw(s.image, s.x, s.y);
      json entry = {{"name", s.name}, {"x", s.x}, {"y", s.y}, {"width", s.image.width}, {"height", s.image.height}};
      if (s.extra.contains("border")) {
        const json& b = s.extra["border"];  // recipes write left, top, right, bottom
        // A recipe border of [8, 10, 12, 14] is written as [8, 14, 12, 10].
        entry["border"] = json::array({b.at(0), b.at(3), b.at(2), b.at(1)});
      }
      entries[s.name] = entry;
    }
    // An alias copies the rectangle and adds no pixels. Since it joins the entries at once, a
    // later alias may refer to an earlier one; an alias with the name of a sprite replaces that
    // sprite's entry.
    for (auto& [alias, existing] : aliases_) {
      auto found = entries.find(existing);
      if (found == entries.end()) throw std::runtime_error("no sprite " + existing + " for the alias " + alias);
      json entry = found->second;
      entry["name"] = alias;
      entries[alias] = entry;
    }
    json sprites = json::array();
    for (auto& [spriteName, entry] : entries) sprites.push_back(entry);
    sheet.SavePng(c.Output("atlases/" + name + ".png"));
    // The image is named without a folder because the index is written next to it.
    json doc = {{"image", name + ".png"}, {"width", width_}, {"height", height}, {"sprites", sprites}};
    std::string text = doc.dump(1) + "\n";
    WriteFile(c.Output("atlases/" + name + ".json"), std::vector<uint8_t>(text.begin(), text.end()));
  }

 private:
  int width_;
  std::vector<Placed> sprites_;
  std::vector<std::pair<std::string, std::string>> aliases_;
};

// The clamp matters to callers whose t runs past the ends. The panel border, for instance, divides
// by 35% of the height, so everything lower down simply stays at the plain edge colour.
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }

/// The skin's painters. Sizes are in pixels of the 1920x1080 design screen.
class SkinPainter {
 public:
  explicit SkinPainter(Context& c) : c_(c) {}

  /// A dark panel with a fine warm border and a faint inner line; `state` dims or lights it.
  Image Panel(const json& p) {
    glm::vec2 size = V2(p.at("size"));
    float radius = p.value("radius", 6.0f), border = p.value("border", 2.0f);
    glm::vec4 top = c_.ColourOf(p.value("top", std::string("panel_light")));
    glm::vec4 bottom = c_.ColourOf(p.value("bottom", std::string("panel")));
    glm::vec4 edge = c_.ColourOf(p.value("edge", std::string("border")));
    glm::vec4 glow = c_.ColourOf(p.value("glow", std::string("border_bright")));
    float alpha = p.value("alpha", 1.0f);
    std::string state = p.value("state", "normal");
    // Swapping the gradient puts the darker end on top with the default colours, so the panel
    // reads as pushed in; the shade at the end of this method adds to it.
    if (state == "pressed") std::swap(top, bottom);
    if (state == "disabled") {
      auto grey = [](glm::vec4 c) {
        float l = (c.r + c.g + c.b) / 3.0f;
        // The plain average of the channels, darkened, with alpha kept: (0.6, 0.4, 0.2) becomes
        // 0.28 in all three.
        return glm::vec4(glm::vec3(l) * 0.7f, c.a);
      };
      top = grey(top);
      bottom = grey(bottom);
      edge = grey(edge);
      glow = grey(glow);
    }
    if (state == "hover") {
      top = Mix(top, edge, 0.15f);
      glow = Mix(glow, glm::vec4(1), 0.2f);
    }
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    Image img(w, h);
    // Half a pixel is held back on each side so that the outline lies inside the image.
    glm::vec2 centre = size * 0.5f, half = size * 0.5f - 0.5f;
    img.FillShape([&](glm::vec2 q) { return sdf::Box(q, centre, half, radius); },
                  [&](glm::vec2 q) {
                    glm::vec4 c = Mix(top, bottom, q.y / size.y);
                    // A little grain keeps large panels from looking flat.
                    float n = Noise3(glm::vec3(q * 0.35f, 1.0f), 5) * 0.015f;
                    // The recipe's alpha replaces that of the two gradient colours, so
                    // translucency is set in one place and affects the face, not the border.
                    return glm::vec4(glm::vec3(c) * (1 + n), alpha);
                  });
    // The border: a fine warm line, brighter along its top edge.
    img.FillShape(
        [&](glm::vec2 q) {
          float d = sdf::Box(q, centre, half, radius);
          // Distances are negative inside the box, so this selects the band from the outline to
          // `border` pixels inward. With a border of 2, d = 0 and d = -2 give 0, its two rims, and
          // d = -1 gives -1, its middle. The line thus never grows past the panel.
          return std::abs(d + border * 0.5f) - border * 0.5f;
        },
        [&](glm::vec2 q) { return Mix(glow, edge, q.y / (size.y * 0.35f)); });
    if (p.value("inner", true)) {
      // With the defaults the inset is 5 and the corner radius would be 6 - 5 = 1. The lower limit
      // of 1 keeps the radius from going negative when the border is wide or the corners are
      // sharp.
      float inset = border + 3;
      img.FillShape(
          [&](glm::vec2 q) {
            float d = sdf::Box(q, centre, half - inset, std::max(1.0f, radius - inset));
            return std::abs(d) - 0.5f;
          },
          [&](glm::vec2) { return glm::vec4(glm::vec3(edge) * 0.45f, 0.55f); });
    }
    if (p.value("corners", false)) {
      // Small warm studs at the corners, a touch of metalwork.
      for (glm::vec2 k : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
        // Each sign pair in k picks one corner. With a border of 2 the stud's centre lies 7 pixels
        // in from the outline on both axes, clear of the border.
        glm::vec2 at = centre + k * (half - glm::vec2(border + 5));
        img.FillShape([&](glm::vec2 q) { return sdf::Circle(q, at, 2.6f); }, [&](glm::vec2) { return glow; });
      }
    }
    if (p.contains("tick")) {
      // A check mark across the middle, for boxes that are ticked.
      glm::vec4 tick = c_.ColourOf(p.at("tick").get<std::string>());
      // The points are fractions of the size, and y runs downward, so b is the low corner of the
      // mark: a short stroke down from a, then a long one up to c.
      glm::vec2 a = size * glm::vec2(0.24f, 0.52f), b = size * glm::vec2(0.43f, 0.72f),
                c = size * glm::vec2(0.78f, 0.3f);
      float width = std::min(size.x, size.y) * 0.07f;
      // The smaller of the two distances joins both strokes into one shape, so the corner where
      // they meet is painted once.
      img.FillShape([&](glm::vec2 q) { return std::min(sdf::Segment(q, a, b, width), sdf::Segment(q, b, c, width)); },
                    [&](glm::vec2) { return tick; });
    }
    // This comes last so that the shadow also falls on the studs and the tick. It runs from a
    // quarter black at the top to nothing at the bottom and is inset to leave the border bright.
    if (state == "pressed")
      img.FillShape([&](glm::vec2 q) { return sdf::Box(q, centre, half - (border + 1.0f), radius); },
                    [&](glm::vec2 q) { return glm::vec4(0, 0, 0, 0.25f * (1 - q.y / size.y)); });
    return img;
  }

  /// A horizontal bar: the empty track, or a fill with a lit top half.
  Image Bar(const json& p) {
    glm::vec2 size = V2(p.at("size"));
    glm::vec4 colour = c_.ColourOf(p.at("colour"));
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    Image img(w, h);
    glm::vec2 centre = size * 0.5f, half = size * 0.5f - 0.5f;
    // Half the height as the radius gives fully rounded ends unless the recipe sets its own.
    float r = p.value("radius", size.y * 0.5f);
    img.FillShape([&](glm::vec2 q) { return sdf::Box(q, centre, half, r); },
                  [&](glm::vec2 q) {
                    float t = q.y / size.y;
                    // The brightness falls from 1.25 at the top to about 1.03 just above 45% of
                    // the height, then drops at once to 0.85. That step is what looks like a lit
                    // upper half.
                    float light = t < 0.45f ? 1.25f - t * 0.5f : 0.85f;
                    return glm::vec4(glm::vec3(colour) * light, colour.a);
                  });
    return img;
  }

  /// A round button or knob with a rim.
  Image Round(const json& p) {
    float d = p.at("size");
    glm::vec4 fill = c_.ColourOf(p.value("fill", std::string("panel_light")));
    glm::vec4 rim = c_.ColourOf(p.value("rim", std::string("border")));
    float alpha = p.value("alpha", 1.0f);
    std::string state = p.value("state", "normal");
    int n = static_cast<int>(d);
    Image img(n, n);
    glm::vec2 centre(d * 0.5f);
    float radius = d * 0.5f - 1;
    img.FillShape([&](glm::vec2 q) { return sdf::Circle(q, centre, radius); },
                  [&](glm::vec2 q) {
                    // t runs from -1 at the top to 1 at the bottom. A normal button goes from 1.35
                    // down to 0.85, a pressed one from 0.65 up to 0.95, so the light seems to turn
                    // round when it is pushed.
                    float t = (q.y - centre.y) / radius;
                    float light = state == "pressed" ? 0.8f + 0.15f * t : 1.1f - 0.25f * t;
                    return glm::vec4(glm::vec3(fill) * light, alpha);
                  });
    float width = p.value("rimWidth", 2.5f);
    // The ring is centred half its width inside the disc, so its outer side meets the disc's edge.
    // Its alpha is fixed at 1: a see-through button keeps a solid rim.
    img.FillShape([&](glm::vec2 q) { return std::abs(sdf::Circle(q, centre, radius - width * 0.5f)) - width * 0.5f; },
                  [&](glm::vec2) { return glm::vec4(glm::vec3(state == "pressed" ? rim * 1.3f : rim), 1.0f); });
    return img;
  }

 private:
  // Held by reference, so the painter must not outlive the context.
  Context& c_;
};

/// Vector icons: a list of shapes drawn on a square canvas of 100 units.
class IconPainter {
 public:
  IconPainter(Context& c, int size) : c_(c), size_(size) {}

  Image Draw(const json& shapes, const json& frame) {
    // Shapes are drawn at twice the size and averaged down at the end, which smooths their edges.
    // For a 96 pixel icon the canvas is 192 wide and k is 1.92, so unit 50 falls on canvas pixel
    // 96.
    int ss = 2;
    Image img(size_ * ss, size_ * ss);
    float k = size_ * ss / 100.0f;
    if (!frame.is_null()) Background(img, frame, k);
    // Shapes are painted in the order of the list, later ones over earlier ones and over the
    // frame.
    for (auto& s : shapes) Shape(img, s, k);
    return img.Downsampled();
  }

  void Background(Image& img, const json& f, float k) {
    glm::vec4 top = c_.ColourOf(f.value("top", std::string("panel_light")));
    glm::vec4 bottom = c_.ColourOf(f.value("bottom", std::string("night")));
    glm::vec4 edge = c_.ColourOf(f.value("edge", std::string("border")));
    glm::vec2 centre(50 * k), half(47 * k);
    bool round = f.value("round", false);
    // The face and the border share this outline, so a round frame gets a round border without a
    // second case.
    auto shape = [&](glm::vec2 q) {
      return round ? sdf::Circle(q, centre, half.x) : sdf::Box(q, centre, half, 10 * k);
    };
    img.FillShape(shape, [&](glm::vec2 q) {
      // The gradient is centred at (50, 40) in icon units, a little above the middle, and reaches
      // the bottom colour 70 units away.
      float t = glm::length(q - centre * glm::vec2(1, 0.8f)) / (70 * k);
      return Mix(top, bottom, t);
    });
    img.FillShape([&](glm::vec2 q) { return std::abs(shape(q) + 1.5f * k) - 1.5f * k; },
                  [&](glm::vec2) { return edge; });
  }

  void Shape(Image& img, const json& s, float k) {
    glm::vec4 fill = c_.ColourOf(s.value("fill", std::string("text")));
    // Without a second colour both ends are equal and the gradient below comes out flat.
    glm::vec4 fill2 = s.contains("fill2") ? c_.ColourOf(s["fill2"]) : fill;
    float alpha = s.value("alpha", 1.0f);
    // By default the gradient runs straight down from unit 20 to unit 80.
    glm::vec2 g0 = s.contains("from") ? V2(s["from"]) * k : glm::vec2(0, 20 * k);
    glm::vec2 g1 = s.contains("to") ? V2(s["to"]) * k : glm::vec2(0, 80 * k);
    auto paint = [&](glm::vec2 q) {
      glm::vec2 d = g1 - g0;
      // Projects the point on the line from g0 to g1: 0 at the start, 1 at the end, with Mix
      // holding the end colours beyond. If both ends coincide, the lower limit prevents a division
      // by zero and t is 0, the first colour.
      float t = glm::dot(q - g0, d) / std::max(glm::dot(d, d), 1e-6f);
      glm::vec4 c = Mix(fill, fill2, t);
      return glm::vec4(glm::vec3(c), c.a * alpha);
    };
    std::string type = s.at("shape");
    // The distance functions are called after their branch has ended, so they capture points and
    // radii by value; references to those locals would dangle.
    std::function<float(glm::vec2)> dist;
    if (type == "circle") {
      glm::vec2 c = V2(s.at("c")) * k;
      float r = s.at("r").get<float>() * k;
      dist = [=](glm::vec2 q) { return sdf::Circle(q, c, r); };
    } else if (type == "ring") {
      glm::vec2 c = V2(s.at("c")) * k;
      float r = s.at("r").get<float>() * k, w = s.value("w", 4.0f) * k;
      // The band extends half of w to either side of r, so the outer radius is r + w / 2.
      dist = [=](glm::vec2 q) { return std::abs(sdf::Circle(q, c, r)) - w * 0.5f; };
    } else if (type == "rect") {
      glm::vec2 lo = V2(s.at("min")) * k, hi = V2(s.at("max")) * k;
      float r = s.value("radius", 0.0f) * k;
      dist = [=](glm::vec2 q) { return sdf::Box(q, (lo + hi) * 0.5f, (hi - lo) * 0.5f, r); };
    } else if (type == "poly") {
      std::vector<glm::vec2> pts;
      for (auto& p : s.at("points")) pts.push_back(V2(p) * k);
      dist = [pts](glm::vec2 q) { return sdf::Polygon(q, pts); };
    } else if (type == "line") {
      std::vector<glm::vec2> pts;
      for (auto& p : s.at("points")) pts.push_back(V2(p) * k);
      float w = s.value("w", 4.0f) * k;
      dist = [pts, w](glm::vec2 q) {
        // The nearest segment wins, which joins the pieces into one stroke. With fewer than two
        // points the loop does not run and the distance stays huge, so nothing is drawn.
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, sdf::Segment(q, pts[i], pts[i + 1], w * 0.5f));
        return d;
      };
    } else if (type == "star") {
      glm::vec2 c = V2(s.at("c")) * k;
      float r = s.at("r").get<float>() * k, inner = s.value("inner", 0.45f);
      int n = s.value("points", 5);
      float turn = Radians(s.value("rotate", -90.0f));
      std::vector<glm::vec2> pts;
      // Outer and inner points alternate, 2n in all. With five points they are 36 degrees apart,
      // and the inner ones lie at 0.45 of the radius by default. Since y runs downward, the
      // starting angle of -90 degrees puts the first tip at the top.
      for (int i = 0; i < n * 2; ++i) {
        float a = turn + kPi * i / n;
        float rr = i % 2 ? r * inner : r;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * rr);
      }
      dist = [pts](glm::vec2 q) { return sdf::Polygon(q, pts); };
    } else {
      throw std::runtime_error("unknown icon shape " + type);
    }
    // A soft edge fades over `soft` units: glows, smoke and sparks for particles.
    float soft = s.value("soft", 0.0f) * k;
    // Shrinking the distances stretches the edge: with a soft width of 8 pixels, a point 8 pixels
    // outside counts as just 0.5 outside. The separate branch for hard shapes avoids dividing by
    // zero.
    if (soft > 0)
      img.FillShape([&](glm::vec2 q) { return dist(q) / soft * 0.5f; }, paint);
    else
      img.FillShape(dist, paint);
  }

 private:
  Context& c_;
  int size_;
};

void BuildSkin(Context& c) {
  json spec = json::parse(c.ReadText(c.Recipe("ui/skin.json")));
  SkinPainter painter(c);
  Atlas atlas(spec.value("atlasWidth", 1024));
  for (auto& [name, s] : spec.at("sprites").items()) {
    std::string kind = s.at("kind");
    // Any kind other than "panel" or "bar" is painted as a round button.
    Image img = kind == "panel" ? painter.Panel(s) : kind == "bar" ? painter.Bar(s) : painter.Round(s);
    json extra = json::object();
    // The slice widths travel as the sprite's "border", the one key Atlas::Write looks for.
    if (s.contains("slice")) extra["border"] = s["slice"];
    atlas.Add(name, std::move(img), extra);
  }
  json aliases = spec.value("aliases", json::object());
  // Aliases are resolved when the atlas is written, so an unknown target raises its error there
  // and not here.
  for (auto& [alias, existing] : aliases.items()) atlas.Alias(alias, existing.get<std::string>());
  atlas.Write(c, "skin");
}

/// Item icons: a generated model drawn against a transparent ground at three-quarter view, on the icon frame.
Image ModelIcon(Context& c, const json& entry, int size, IconPainter& frame, const json& frameSpec) {
  SceneModel scene = SceneModel::Load(c.Generated(entry.at("file")));
  PoseOptions pose;
  for (auto& h : entry.value("hide", json::array())) pose.hidden.push_back(h);
  // A tint without a named material goes to the one called "Hair".
  if (entry.contains("tint"))
    pose.materialColours[entry.value("material", std::string("Hair"))] = c.ColourOf(entry["tint"]);
  glm::vec3 turn(entry.value("turn", json::array({0, 0, 0}))[0].get<float>(),
                 entry.value("turn", json::array({0, 0, 0}))[1].get<float>(),
                 entry.value("turn", json::array({0, 0, 0}))[2].get<float>());
  // The turn is part of the pose, so the bounds below are measured on the turned model. A recipe's
  // box therefore has to be given in turned coordinates as well.
  pose.root = glm::mat4_cast(EulerXYZ(turn));
  auto tris = scene.Triangles(pose);
  glm::vec3 low, high;
  TriangleBounds(tris, low, high);
  if (entry.contains("box")) {
    // Frame part of the model only, such as one of a pair of gloves.
    auto& b = entry["box"];
    // The first entry is the low corner and the second the high one; they replace the measured
    // bounds.
    low = glm::vec3(b[0][0], b[0][1], b[0][2]);
    high = glm::vec3(b[1][0], b[1][1], b[1][2]);
  }
  glm::vec3 from =
      entry.contains("from") ? glm::vec3(entry["from"][0], entry["from"][1], entry["from"][2]) : glm::vec3(0, 0.15f, 1);
  View view = FrameBox(low, high, from, 20.0f, 1.0f, entry.value("margin", 1.15f));
  Lighting light;
  // The background must stay off, or it would cover the icon frame drawn beneath the picture.
  light.background = false;
  light.sunDirection = glm::vec3(-0.4f, 0.8f, 0.7f);
  Image picture(size, size);
  Render(tris, view, light, picture, 3);
  // An empty shape list makes the painter return the bare frame. The painter must have been made
  // with the same size as the picture for the two to line up; BuildIcons uses one size for both.
  Image icon = frame.Draw(json::array(), frameSpec);
  icon.Draw(picture, 0, 0);
  return icon;
}

void BuildIcons(Context& c) {
  json spec = json::parse(c.ReadText(c.Recipe("ui/icons.json")));
  int size = spec.value("size", 96);
  IconPainter painter(c, size);
  Atlas atlas(spec.value("atlasWidth", 1024));
  json frames = spec.at("frames");
  for (auto& [name, icon] : spec.at("icons").items()) {
    try {
      // An icon that names no frame gets a null one, which makes the painter skip the background.
      // An unknown frame name throws, and the handler below adds the icon's name to the message.
      json frame = icon.contains("frame") ? frames.at(icon["frame"].get<std::string>()) : json();
      // A model file takes precedence: shapes in the same entry are then not read.
      Image img =
          icon.contains("file") ? ModelIcon(c, icon, size, painter, frame) : painter.Draw(icon.at("shapes"), frame);
      atlas.Add(name, std::move(img));
    } catch (const std::exception& e) {
      throw std::runtime_error("icon " + name + ": " + e.what());
    }
  }
  json aliases = spec.value("aliases", json::object());
  for (auto& [alias, existing] : aliases.items()) atlas.Alias(alias, existing.get<std::string>());
  atlas.Write(c, "icons");
}

/// The strip of skin tones the appearance record picks from; it holds half the tone, which the body's material
/// doubles.
void BuildSkinTones(Context& c) {
  json spec = json::parse(c.ReadText(c.Recipe("ui/skin_tones.json")));
  std::vector<glm::vec4> stops;
  for (auto& s : spec.at("tones")) stops.push_back(c.ColourOf(s));
  int w = spec.value("width", 64), h = spec.value("height", 8);
  Image img(w, h);
  for (int x = 0; x < w; ++x) {
    // Samples at pixel centres. With 64 pixels and five tones, t goes from about 0.03 to 3.97, so
    // the ends of the strip are almost exactly the first and last tone. At least two tones are
    // required.
    float t = (x + 0.5f) / w * (stops.size() - 1);
    // The limit keeps i + 1 within the list: with five tones, i is at most 3.
    size_t i = std::min(stops.size() - 2, static_cast<size_t>(t));
    glm::vec4 col = glm::mix(stops[i], stops[i + 1], t - static_cast<float>(i));
    for (int y = 0; y < h; ++y) img.At(x, y) = glm::vec4(glm::vec3(col) * 0.5f, 1.0f);
  }
  img.SavePng(c.Output("ui/skin_tones.png"));
}

}  // namespace

/// The icon atlas; it draws the generated models, so it runs after them.
void BuildIconAtlas(Context& c) { BuildIcons(c); }

/// Particle sprites: white or lightly coloured shapes with soft edges, for the engine to tint and fade.
void BuildParticles(Context& c) {
  json spec = json::parse(c.ReadText(c.Recipe("ui/particles.json")));
  IconPainter painter(c, spec.value("size", 64));
  Atlas atlas(spec.value("atlasWidth", 512));
  // The null frame leaves out the background, so a particle consists of its shapes alone.
  for (auto& [name, p] : spec.at("particles").items()) atlas.Add(name, painter.Draw(p.at("shapes"), json()));
  atlas.Write(c, "particles");
}

// The icon atlas is left out because it has to wait for the generated models. The three steps here
// read recipes only and do not depend on each other's order.
void BuildPictures(Context& c) {
  BuildSkin(c);
  BuildSkinTones(c);
  BuildParticles(c);
}

}  // namespace art
