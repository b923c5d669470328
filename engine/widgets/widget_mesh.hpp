#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class SpriteAtlas;
class RawImage;

/// Toolkit internals: the quads one widget draws, in its object's local units, before they are placed on the
/// screen and batched. Every quad is four vertices: bottom left, top left, top right, bottom right (a triangle is a
/// quad with two equal vertices).
struct WidgetMesh {
  enum class Texture { None, White, Atlas, Glyphs, Raw };

  struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
  };

  /// Window pixels per design pixel, for text rasterised at the size it is shown.
  float density = 1;
  Texture texture = Texture::None;
  SpriteAtlas* atlas = nullptr;
  RawImage* raw = nullptr;
  std::vector<Vertex> vertices;

  void Quad(const Vec2& min, const Vec2& max, const Vec2& uvMin, const Vec2& uvMax, const Color& color) {
    vertices.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, color});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
    vertices.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, color});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
  }
  void Quad(const Vec2 (&p)[4], const Vec2 (&uv)[4], const Color& color) {
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], color});
  }
  int QuadCount() const { return static_cast<int>(vertices.size() / 4); }
};

}  // namespace engine
