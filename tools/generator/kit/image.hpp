#pragma once
// Pictures: a linear-light RGBA canvas with the few drawing operations that icons and window skins need, and
// PNG output in sRGB.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace art {

class Image {
 public:
  Image() = default;
  Image(int width, int height, glm::vec4 fill = glm::vec4(0));

  int width = 0, height = 0;
  std::vector<glm::vec4> pixels;  ///< linear RGB, straight alpha; row 0 is the top

  glm::vec4& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const glm::vec4& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  /// Composites a colour over the pixel with the given coverage.
  void Blend(int x, int y, glm::vec4 colour, float coverage = 1.0f);

  /// Fills every pixel whose centre gives a signed distance below zero; edges are smoothed over one pixel.
  /// `paint` gives the colour at a point (pixel units).
  void FillShape(const std::function<float(glm::vec2)>& distance, const std::function<glm::vec4(glm::vec2)>& paint,
                 int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
  void FillRect(glm::vec2 low, glm::vec2 high, glm::vec4 colour);
  /// Copies `source` with its top-left corner at (x, y), compositing over what is there.
  void Draw(const Image& source, int x, int y);
  /// Half the size, averaging each 2x2 block (for supersampled drawings).
  Image Downsampled() const;
  /// A box-filtered copy at the given size.
  Image Resized(int newWidth, int newHeight) const;

  /// sRGB bytes, four per pixel.
  std::vector<uint8_t> ToSrgbBytes() const;
  std::vector<uint8_t> ToPng() const;
  void SavePng(const std::string& path) const;
};

/// A colour written as "#rrggbb" or "#rrggbbaa" in sRGB, returned in linear light.
glm::vec4 ParseColour(const std::string& text);

/// Signed distances for shapes drawn with Image::FillShape (pixel units, negative inside).
namespace sdf {
float Circle(glm::vec2 p, glm::vec2 centre, float radius);
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner = 0);
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
/// A closed polygon (any winding).
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);
}  // namespace sdf

}  // namespace art
