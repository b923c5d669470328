/*
 * Turns a named atlas entry into quads covering the widget's rectangle. The setters store a value
 * and call `MarkChanged`; `Fill` then builds the geometry from the stored state. Sliced, tiled and
 * filled shapes express positions inside the picture as fractions from its bottom left, which
 * `UvRect::At` turns into atlas coordinates. `IsValid` guards both `Fill` and `MakePixelPerfect`,
 * which use the entry from `GetSprite` without a null test of their own.
 */
#include "engine/widgets/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/widget_mesh.hpp"

namespace engine {

TARNMAIN_COMPONENT(Sprite);

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

void Sprite::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  // The visitor works on a copy, so the atlas is looked up again only when the visit really
  // changed the name.
  std::string atlas = atlasName_;
  v("atlas", atlas);
  if (atlas != atlasName_) SetAtlas(atlas);
  v("sprite", spriteName_);
  v("type", type_);
  v("fillDirection", fillDirection_);
  v("fillAmount", fillAmount_);
  v("invertFill", invertFill_);
  v("fillCenter", fillCenter_);
}

void Sprite::SetAtlas(std::shared_ptr<SpriteAtlas> atlas) {
  atlas_ = std::move(atlas);
  // The name follows the atlas, so a null pointer clears both.
  atlasName_ = atlas_ ? atlas_->Name() : "";
  MarkChanged();
}

void Sprite::SetAtlas(const std::string& nameOrPath) {
  // The name is kept whatever the lookup gives; `IsValid` stays false as long as there is no
  // atlas.
  atlasName_ = nameOrPath;
  atlas_ = nameOrPath.empty() ? nullptr : SpriteAtlas::Find(nameOrPath);
  MarkChanged();
}

void Sprite::SetSpriteName(std::string name) {
  if (name == spriteName_) return;
  spriteName_ = std::move(name);
  MarkChanged();
}

bool Sprite::IsValid() const { return atlas_ && !spriteName_.empty() && atlas_->HasSprite(spriteName_); }

void Sprite::SetType(SpriteType type) {
  type_ = type;
  MarkChanged();
}
void Sprite::SetFillDirection(FillDirection direction) {
  fillDirection_ = direction;
  MarkChanged();
}
void Sprite::SetFillAmount(float amount) {
  float clamped = Clamp01(amount);
  // An unchanged amount marks nothing, so a progress bar may set it every frame at little cost.
  if (clamped == fillAmount_) return;
  fillAmount_ = clamped;
  MarkChanged();
}
void Sprite::SetInvertFill(bool invert) {
  invertFill_ = invert;
  MarkChanged();
}
void Sprite::SetFillCenter(bool fill) {
  fillCenter_ = fill;
  MarkChanged();
}

void Sprite::MakePixelPerfect() {
  if (!IsValid()) return;
  auto* info = atlas_->GetSprite(spriteName_);
  SetSize({static_cast<float>(info->width), static_cast<float>(info->height)});
}

namespace {

struct UvRect {
  Vec2 min, max;  // min at the bottom left of the sprite
  // `max` may lie below `min` on an axis; the interpolation works the same either way.
  Vec2 At(const Vec2& f) const { return min + (max - min) * f; }
};

/// The point where a ray from `pivot` at `angle` (radians, 0 up, clockwise) leaves the unit square.
Vec2 RayToSquare(const Vec2& pivot, float angle) {
  // Sine for x and cosine for y make angle 0 point up and a quarter turn point right.
  Vec2 direction{std::sin(angle), std::cos(angle)};
  float t = 1e9f;
  // Each test keeps the nearest side the ray can hit. The small threshold matters: for a pivot on
  // the bottom edge and a level ray, rounding may leave a tiny negative y, which would otherwise
  // give t = 0 and collapse the point onto the pivot.
  if (direction.x > 1e-6f) t = std::min(t, (1 - pivot.x) / direction.x);
  if (direction.x < -1e-6f) t = std::min(t, -pivot.x / direction.x);
  if (direction.y > 1e-6f) t = std::min(t, (1 - pivot.y) / direction.y);
  if (direction.y < -1e-6f) t = std::min(t, -pivot.y / direction.y);
  return glm::clamp(pivot + direction * t, Vec2(0), Vec2(1));
}

}  // namespace

void Sprite::Fill(WidgetMesh& mesh) {
  if (!IsValid()) return;
  const auto* info = atlas_->GetSprite(spriteName_);
  mesh.texture = WidgetMesh::Texture::Atlas;
  mesh.atlas = atlas_.get();
  float aw = static_cast<float>(atlas_->Width()), ah = static_cast<float>(atlas_->Height());
  // Atlas rows run from the top, so the sprite's bottom has the larger v. A sprite at y 32, 32
  // high, in an atlas 128 high runs from v 0.5 at its bottom to 0.25 at its top.
  UvRect uv{{static_cast<float>(info->x) / aw, static_cast<float>(info->y + info->height) / ah},
            {static_cast<float>(info->x + info->width) / aw, static_cast<float>(info->y) / ah}};
  Vec4 r = LocalRect();
  Vec2 min{r.x, r.y}, size{r.z, r.w};
  Color c = GetColor();
  c.a = 1;  // the alpha is applied with the tree's

  switch (type_) {
    case SpriteType::Simple: mesh.Quad(min, min + size, uv.min, uv.max, c); return;
    case SpriteType::Sliced: {
      // The border is read as left, bottom, right, top, in sprite pixels.
      Vec4 b = info->border;
      // Corners keep their pixel size, shrunk evenly when the rectangle is smaller than the two of them.
      float sx = std::min(1.0f, b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.0f);
      float sy = std::min(1.0f, b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.0f);
      float xs[4] = {min.x, min.x + b.x * sx, min.x + size.x - b.z * sx, min.x + size.x};
      float ys[4] = {min.y, min.y + b.y * sy, min.y + size.y - b.w * sy, min.y + size.y};
      // The picture is cut at the unshrunk border, so a shrunk corner still shows the whole
      // corner.
      float us[4] = {0, b.x / static_cast<float>(info->width), 1 - b.z / static_cast<float>(info->width), 1};
      float vs[4] = {0, b.y / static_cast<float>(info->height), 1 - b.w / static_cast<float>(info->height), 1};
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
          if (x == 1 && y == 1 && !fillCenter_) continue;
          // A missing border or a middle squeezed to nothing leaves empty cells, which are not
          // drawn.
          if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
          mesh.Quad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, uv.At({us[x], vs[y]}), uv.At({us[x + 1], vs[y + 1]}), c);
        }
      }
      return;
    }
    case SpriteType::Tiled: {
      // At least 1, because a step of zero would never end the loops below.
      float tw = std::max(1.0f, static_cast<float>(info->width)), th = std::max(1.0f, static_cast<float>(info->height));
      for (float y = 0; y < size.y; y += th) {
        for (float x = 0; x < size.x; x += tw) {
          // The last tile is cropped, not squeezed: a width of 100 with tiles of 40 gives 40, 40
          // and 20, the last showing the left half of the picture.
          float w = std::min(tw, size.x - x), h = std::min(th, size.y - y);
          mesh.Quad(min + Vec2(x, y), min + Vec2(x + w, y + h), uv.min, uv.At({w / tw, h / th}), c);
        }
      }
      return;
    }
    case SpriteType::Filled: break;
  }

  float amount = fillAmount_;
  if (amount <= 0) return;
  // The same fractions cut the rectangle and the picture, so a partial fill crops without
  // stretching. Horizontal, inverted, at 0.25 draws 0.75..1 of both.
  auto part = [&](Vec2 f0, Vec2 f1) { mesh.Quad(min + size * f0, min + size * f1, uv.At(f0), uv.At(f1), c); };
  switch (fillDirection_) {
    case FillDirection::Horizontal: invertFill_ ? part({1 - amount, 0}, {1, 1}) : part({0, 0}, {amount, 1}); return;
    case FillDirection::Vertical: invertFill_ ? part({0, 1 - amount}, {1, 1}) : part({0, 0}, {1, amount}); return;
    default: break;
  }
  if (amount >= 1) {
    part({0, 0}, {1, 1});
    return;
  }
  // These defaults serve `Radial360`. `Radial180` sweeps from left over the top to right,
  // `Radial90` from up to right.
  Vec2 pivot{0.5f, 0.5f};
  float start = 0, sweep = 2 * kPi;
  if (fillDirection_ == FillDirection::Radial180) {
    pivot = {0.5f, 0};
    start = -kPi / 2;
    sweep = kPi;
  } else if (fillDirection_ == FillDirection::Radial90) {
    pivot = {0, 0};
    sweep = kPi / 2;
  }
  // A fan of thin triangles from the pivot, clockwise (counter-clockwise when inverted).
  int segments = std::max(2, static_cast<int>(std::ceil(48 * amount * sweep / (2 * kPi))));
  float total = sweep * amount;
  for (int i = 0; i < segments; ++i) {
    // Both angles come from the index, not a running sum, so one segment's end is exactly the next
    // one's start and no gap opens.
    float a0 = total * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = total * static_cast<float>(i + 1) / static_cast<float>(segments);
    if (invertFill_) {
      // Inverted, the fan starts at the far end of the sweep and runs back: `Radial90` at 0.5
      // covers 90 down to 45 degrees.
      a0 = start + sweep - a0;
      a1 = start + sweep - a1;
    } else {
      a0 += start;
      a1 += start;
    }
    Vec2 p0 = RayToSquare(pivot, a0), p1 = RayToSquare(pivot, a1);
    // The mesh takes four points, so the pivot is given twice to make a triangle.
    Vec2 points[4] = {min + size * pivot, min + size * pivot, min + size * p0, min + size * p1};
    Vec2 uvs[4] = {uv.At(pivot), uv.At(pivot), uv.At(p0), uv.At(p1)};
    mesh.Quad(points, uvs, c);
  }
}

}  // namespace engine
