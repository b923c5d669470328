/*
 * Draws world-space triangles into an image on the CPU, using a depth buffer as large as the
 * supersampled canvas. Render takes one triangle at a time: it drops hidden backs, picks one
 * colour for the whole face with ShadeFace, cuts it with ClipNear, projects what is left and fills
 * the pixels that pass the depth test. Depth, not list order, decides which face shows, except for
 * ties. FrameBox builds a View that fits a box, ready to pass to Render.
 */
#include "tools/generator/kit/raster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/math.hpp"

namespace art {

namespace {

struct ClipVertex {
  glm::vec4 clip;
  glm::vec3 world;
};

/// Keeps the part of a polygon in front of the near plane (z >= -w in clip space).
std::vector<ClipVertex> ClipNear(const std::vector<ClipVertex>& in) {
  std::vector<ClipVertex> out;
  for (size_t i = 0; i < in.size(); ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % in.size()];
    float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
    if (da >= 0) out.push_back(a);
    // An edge that changes sides adds its crossing point. With da = 3 and db = -1, t is 3 / 4, the
    // spot where z + w is zero. A triangle can therefore come out with four corners, or with none.
    if ((da >= 0) != (db >= 0)) {
      float t = da / (da - db);
      out.push_back({glm::mix(a.clip, b.clip, t), glm::mix(a.world, b.world, t)});
    }
  }
  return out;
}

glm::vec3 ShadeFace(glm::vec3 normal, glm::vec3 colour, float emission, const Lighting& l) {
  float up = normal.y * 0.5f + 0.5f;
  glm::vec3 ambient = glm::mix(l.groundColour, l.skyColour, up);
  glm::vec3 light = ambient + l.sunColour * std::max(0.0f, glm::dot(normal, glm::normalize(l.sunDirection))) +
                    l.fillColour * std::max(0.0f, glm::dot(normal, glm::normalize(l.fillDirection)));
  return glm::mix(colour * light, colour, std::clamp(emission, 0.0f, 1.0f));
}

}  // namespace

void Render(const std::vector<RenderTriangle>& triangles, const View& view, const Lighting& lighting, Image& target,
            int supersample) {
  int ss = std::max(1, supersample);
  int w = target.width * ss, h = target.height * ss;
  Image canvas(w, h);
  std::vector<float> depth(static_cast<size_t>(w) * h, std::numeric_limits<float>::infinity());
  for (int y = 0; y < h; ++y) {
    float t = static_cast<float>(y) / std::max(1, h - 1);
    glm::vec4 bg = lighting.background ? glm::vec4(glm::mix(lighting.backgroundTop, lighting.backgroundBottom, t), 1)
                                       : glm::vec4(0);
    for (int x = 0; x < w; ++x) canvas.At(x, y) = bg;
  }
  float aspect = static_cast<float>(w) / static_cast<float>(h);
  glm::mat4 viewM = glm::lookAt(view.eye, view.target, view.up);
  glm::mat4 proj = view.orthographic
                       ? glm::ortho(-view.orthoHeight * 0.5f * aspect, view.orthoHeight * 0.5f * aspect,
                                    -view.orthoHeight * 0.5f, view.orthoHeight * 0.5f, view.nearPlane, view.farPlane)
                       : glm::perspective(Radians(view.fovDegrees), aspect, view.nearPlane, view.farPlane);
  glm::mat4 viewProj = proj * viewM;
  glm::vec3 forward = glm::normalize(view.target - view.eye);

  for (const RenderTriangle& tri : triangles) {
    glm::vec3 n = glm::cross(tri.p[1] - tri.p[0], tri.p[2] - tri.p[0]);
    float len = glm::length(n);
    // The length of the cross product is twice the area, so this drops slivers before the division
    // by len.
    if (len < 1e-14f) continue;
    n /= len;
    glm::vec3 toEye = view.orthographic ? -forward : view.eye - tri.p[0];
    bool back = glm::dot(n, toEye) < 0;
    if (back && !tri.doubleSided) continue;
    if (back) n = -n;
    glm::vec3 centre = (tri.p[0] + tri.p[1] + tri.p[2]) / 3.0f;
    glm::vec3 colour = ShadeFace(n, tri.colour, tri.emission, lighting);
    float distance = glm::length(centre - view.eye);
    float fog = Smoothstep(lighting.fogStart, lighting.fogEnd, distance);
    colour = glm::mix(colour, lighting.fogColour, fog * 0.85f);

    std::vector<ClipVertex> poly;
    for (int k = 0; k < 3; ++k) poly.push_back({viewProj * glm::vec4(tri.p[k], 1.0f), tri.p[k]});
    // Clipping has to come before the divide by w, which would break down or mirror points level
    // with or behind the eye.
    poly = ClipNear(poly);
    if (poly.size() < 3) continue;
    std::vector<glm::vec3> screen;
    for (auto& v : poly) {
      glm::vec3 ndc = glm::vec3(v.clip) / v.clip.w;
      // NDC y points up while rows count down, so y = 1 lands on row 0.
      screen.emplace_back((ndc.x * 0.5f + 0.5f) * w, (1.0f - (ndc.y * 0.5f + 0.5f)) * h, ndc.z);
    }
    // A clipped triangle stays convex, so a fan from corner 0 covers it; four corners give two
    // triangles.
    for (size_t k = 1; k + 1 < screen.size(); ++k) {
      glm::vec3 a = screen[0], b = screen[k], c = screen[k + 1];
      float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (std::abs(area) < 1e-9f) continue;
      int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
      int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
      int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
      int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
      float inv = 1.0f / area;
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          float px = x + 0.5f, py = y + 0.5f;
          // Barycentric weights: dividing by the signed area makes them positive inside for both
          // windings. With a = (0, 0), b = (0, 4) and c = (4, 0) the area is -16, and the point
          // (1, 1) gets 0.5, 0.25 and 0.25.
          float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
          float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
          float w2 = 1.0f - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          float z = w0 * a.z + w1 * b.z + w2 * c.z;
          float& d = depth[static_cast<size_t>(y) * w + x];
          // At equal depth the pixel drawn first stays.
          if (z >= d || z < -1.0f) continue;
          d = z;
          canvas.At(x, y) = glm::vec4(colour, 1.0f);
        }
      }
    }
  }
  while (canvas.width > target.width) canvas = canvas.Downsampled();
  if (canvas.width != target.width || canvas.height != target.height)
    canvas = canvas.Resized(target.width, target.height);
  target = std::move(canvas);
}

View FrameBox(glm::vec3 low, glm::vec3 high, glm::vec3 direction, float fovDegrees, float aspect, float margin) {
  View v;
  glm::vec3 centre = (low + high) * 0.5f;
  glm::vec3 back = glm::normalize(direction);
  glm::vec3 up(0, 1, 0);
  // Looking almost straight up or down, the cross product with +y would shrink to nothing, so -z
  // takes over as up.
  if (std::abs(glm::dot(back, up)) > 0.99f) up = glm::vec3(0, 0, -1);
  glm::vec3 right = glm::normalize(glm::cross(up, back));
  glm::vec3 camUp = glm::cross(back, right);
  // A margin above 1 narrows the tangents used for fitting, while the view keeps the full angle;
  // the difference is the space left round the box.
  float tanY = std::tan(Radians(fovDegrees) * 0.5f) / margin, tanX = tanY * aspect;
  // The nearest distance along `back` from which every corner of the box is inside the frustum.
  float distance = 0;
  for (int i = 0; i < 8; ++i) {
    glm::vec3 corner((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
    glm::vec3 c = corner - centre;
    float along = glm::dot(c, back);
    // A corner 1 unit toward the eye and 2 to the side, with tanX = 0.5, needs 1 + 2 / 0.5 = 5.
    // From there it lies 4 units deep, where the half-width is exactly 2.
    distance = std::max(distance, along + std::abs(glm::dot(c, right)) / tanX);
    distance = std::max(distance, along + std::abs(glm::dot(c, camUp)) / tanY);
  }
  float radius = glm::length(high - low) * 0.5f;
  v.target = centre;
  v.eye = centre + back * distance;
  v.up = up;
  v.fovDegrees = fovDegrees;
  // The floor keeps the near plane positive when the eye is close to the box or within its
  // bounding sphere.
  v.nearPlane = std::max(0.01f, (distance - radius) * 0.5f);
  v.farPlane = distance + radius * 4;
  return v;
}

}  // namespace art
