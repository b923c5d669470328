#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// Pixels on the CPU: RGBA, 8 bits a channel, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
  /// The pixel at (x, y) from the top-left, each coordinate clamped into the picture; clear for an empty one.
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  /// Reads a PNG (or any picture stb_image reads) from memory; false with `error` for a broken one.
  static bool Decode(std::string_view bytes, Image& image, std::string& error);
  /// Reads a PNG as the content generator writes its pictures (8-bit RGBA, not interlaced, every row unfiltered,
  /// the deflate stream all stored blocks) by copying its rows straight into place: no inflating, no unfiltering
  /// and no buffers of a decoder's own. False for any other PNG (`Decode` tries this first).
  static bool DecodeStored(std::string_view bytes, Image& image);
  /// Writes a PNG file, making its folder; false with `error`.
  bool SavePng(const std::string& file, std::string* error = nullptr) const;
};

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

/// A picture the GPU can sample. Its pixels stay readable on the CPU (`GetPixel`); it is uploaded on first use and
/// again after `Apply`. The quality setting's texture limit drops that many mip levels at upload (never below 1x1 at
/// 4 pixels a side). Works without a GL context: only the upload waits until there is one.
class Texture {
 public:
  Texture();
  explicit Texture(Image image);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  /// A PNG by content path ("textures/skin.png"); an unreadable one is an error naming the file.
  static std::shared_ptr<Texture> LoadResource(const std::string& path, std::string& error);
  /// A 1x1 white texture, the default of every texture property.
  static std::shared_ptr<Texture> White();

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// The pixel at (x, y), y from the bottom as texture coordinates run; both clamped into the picture.
  Color GetPixel(int x, int y) const;
  /// The pixel at uv 0..1, clamped, nearest.
  Color GetPixelBilinear(float u, float v) const;
  void SetPixel(int x, int y, const Color& color);
  const Image& GetImage() const { return image_; }
  /// Replaces every pixel (and the size); uploaded again on next use.
  void SetImage(Image image);
  /// Uploads the CPU pixels again on next use.
  void Apply();

  TextureFilter filter = TextureFilter::Trilinear;
  TextureWrap wrap = TextureWrap::Repeat;
  /// Mip maps are made at upload.
  bool mipmaps = true;

  /// The GL texture name, uploading first when needed; 0 without a GL context. For the widget toolkit's batches.
  std::uint32_t NativeHandle();
  /// The context is ending: frees every texture's GPU copy while it still can; each uploads again on its next use.
  static void ReleaseAll();

 private:
  void Upload();
  void Release();

  Image image_;
  std::string name_;
  std::uint32_t handle_ = 0;
  std::uint64_t uploadedVersion_ = 0;
  std::uint64_t version_ = 1;
  int uploadedLimit_ = -1;
};

/// A colour and depth target that a camera draws into and that can then be sampled like a texture. Made on the GPU
/// at first use; without a GL context it only keeps its size.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;
  ~RenderTexture();

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Changes the size; the GPU side is made again.
  void Resize(int width, int height);
  /// The GL colour texture; 0 without a context.
  std::uint32_t ColorHandle();
  /// The GL framebuffer; 0 without a context.
  std::uint32_t FramebufferHandle();
  /// What was drawn last, read back (rows from the top); empty without a context.
  Image ReadPixels();
  /// The context is ending: frees every target's GPU side while it still can; each is made again on its next use.
  static void ReleaseAll();

 private:
  void Create();
  void Release();

  int width_;
  int height_;
  std::uint32_t framebuffer_ = 0;
  std::uint32_t color_ = 0;
  std::uint32_t depth_ = 0;
};

}  // namespace engine
