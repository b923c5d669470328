#pragma once
// A small software renderer: flat-shaded triangles with vertex colours, a warm sun and a cool sky, depth fog.
// It draws the previews, the item icons, the splash pictures and the video frames.

#include <vector>

#include "tools/generator/kit/image.hpp"

namespace art {

struct RenderTriangle {
  glm::vec3 p[3];
  glm::vec3 colour{1};  ///< linear
  float emission = 0;   ///< 0 lit normally, 1 shows its colour unlit (glows, fire)
  bool doubleSided = false;
};

struct View {
  glm::vec3 eye{0, 1.5f, 4}, target{0, 1, 0}, up{0, 1, 0};
  float fovDegrees = 30;
  bool orthographic = false;
  float orthoHeight = 2;  ///< world units shown from bottom to top in orthographic views
  float nearPlane = 0.05f, farPlane = 400;
};

struct Lighting {
  glm::vec3 sunDirection{0.45f, 0.75f, 0.5f};  ///< toward the sun
  glm::vec3 sunColour{1.15f, 0.92f, 0.70f};
  glm::vec3 fillDirection{-0.6f, 0.3f, -0.5f};
  glm::vec3 fillColour{0.18f, 0.24f, 0.34f};
  glm::vec3 skyColour{0.30f, 0.36f, 0.46f};
  glm::vec3 groundColour{0.12f, 0.11f, 0.10f};
  glm::vec3 fogColour{0.13f, 0.16f, 0.21f};
  float fogStart = 30, fogEnd = 140;
  glm::vec3 backgroundTop{0.05f, 0.06f, 0.09f}, backgroundBottom{0.16f, 0.19f, 0.24f};
  bool background = true;  ///< false leaves the background transparent (icons)
};

/// Draws the triangles into `target`, which gives the size; `supersample` smooths the edges.
void Render(const std::vector<RenderTriangle>& triangles, const View& view, const Lighting& lighting, Image& target,
            int supersample = 2);

/// A view that frames the box from the given direction (toward the eye from the box centre).
View FrameBox(glm::vec3 low, glm::vec3 high, glm::vec3 direction, float fovDegrees, float aspect, float margin = 1.1f);

}  // namespace art
