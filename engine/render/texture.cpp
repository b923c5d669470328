/*
 * Decodes, edits and saves RGBA pictures on the CPU and keeps GL copies of them, along with render
 * targets that can be read back. Decoding first tries to copy the rows of a PNG made of stored
 * blocks and otherwise falls back to stb_image. GL objects are made lazily: asking for a handle
 * uploads or creates whatever is absent or out of date. Textures and targets register while they
 * live, so ReleaseAll can free their GL names before the context ends. Images hold the top row
 * first while GL starts at the bottom, so rows are flipped at that border.
 */
#include "engine/render/texture.hpp"

#include <GLES3/gl3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/assets/content.hpp"
#include "engine/core/live_set.hpp"
#include "engine/core/log.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/quality.hpp"

namespace engine {
namespace {

// The set is built on first use. The shared white texture registers here while it is being made,
// so this set is finished earlier and outlives it at exit, when its destructor still calls Remove.
LiveSet<Texture>& LiveTextures() {
  static LiveSet<Texture> textures;
  return textures;
}

LiveSet<RenderTexture>& LiveTargets() {
  static LiveSet<RenderTexture> targets;
  return targets;
}

std::uint8_t ToByte(float channel) { return static_cast<std::uint8_t>(Clamp01(channel) * 255.0f + 0.5f); }

/// Each side halved by averaging 2x2 blocks (an odd last row or column is folded into its neighbour).
Image Halved(const Image& source) {
  Image half;
  half.width = std::max(1, source.width / 2);
  half.height = std::max(1, source.height / 2);
  half.rgba.resize(static_cast<std::size_t>(half.width) * half.height * 4);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp lets a side of one pixel average with itself: at width 1, columns 0 and 1
            // both read column 0.
            int sx = std::min(x * 2 + dx, source.width - 1), sy = std::min(y * 2 + dy, source.height - 1);
            sum += source.rgba[(static_cast<std::size_t>(sy) * source.width + sx) * 4 + c];
          }
        half.rgba[(static_cast<std::size_t>(y) * half.width + x) * 4 + c] = static_cast<std::uint8_t>(sum / 4);
      }
    }
  }
  return half;
}

}  // namespace

Color Image::Pixel(int x, int y) const {
  // This test must come before the clamps, as std::clamp is undefined when the upper bound (here
  // -1) lies below the lower.
  if (Empty()) return Color::Clear();
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, const Color& color) {
  // Writes outside the picture are dropped, where Pixel clamps its reads. An empty picture is
  // covered too, since no x is below a width of 0.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a first byte of 128 or more would not
  // fit when shifted by 24. Bytes 0, 0, 1, 2 give 258.
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

/// The data of the IDAT chunks of a PNG, read as one stream across them.
class PictureData {
 public:
  // `at` is the offset of a chunk's length field. With left_ at 0, the first Take opens that
  // chunk.
  PictureData(const std::uint8_t* file, std::size_t size, std::size_t at) : file_(file), size_(size), next_(at) {}

  /// Copies `count` bytes to `out` (or skips them when `out` is null); false past the last IDAT chunk.
  bool Take(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
      // A chunk of length 0 leaves left_ at 0, copies nothing and makes the next turn open the
      // following chunk.
      if (left_ == 0 && !NextChunk()) return false;
      std::size_t part = std::min(count, left_);
      if (out) {
        std::memcpy(out, file_ + at_, part);
        out += part;
      }
      at_ += part;
      left_ -= part;
      count -= part;
    }
    return true;
  }

 private:
  bool NextChunk() {
    // A chunk has 12 bytes besides its data: length, type and CRC, 4 each. Checking them first
    // keeps the subtraction in the length test below from wrapping around.
    if (next_ + 12 > size_) return false;
    std::size_t length = BigEndian32(file_ + next_);
    if (std::memcmp(file_ + next_ + 4, "IDAT", 4) != 0 || length > size_ - next_ - 12) return false;
    at_ = next_ + 8;
    left_ = length;
    next_ = at_ + length + 4;  // past the CRC
    return true;
  }

  const std::uint8_t* file_;
  std::size_t size_, next_, at_ = 0, left_ = 0;
};

}  // namespace

bool Image::DecodeStored(std::string_view bytes, Image& image) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* file = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t size = bytes.size();
  // The 25 bytes are the whole IHDR chunk, 13 of data and 12 around it, so the header reads below
  // stay inside the file.
  if (size < 8 + 25 || std::memcmp(file, kSignature, 8) != 0) return false;
  const std::uint8_t* header = file + 8;
  if (BigEndian32(header) != 13 || std::memcmp(header + 4, "IHDR", 4) != 0) return false;
  std::uint32_t width = BigEndian32(header + 8), height = BigEndian32(header + 12);
  // 8 bits, RGBA, deflate, the one filter method, no interlace.
  static constexpr std::uint8_t kPlain[5] = {8, 6, 0, 0, 0};
  // The side limit is tested before the pixels are allocated and bounds them to 16384 * 16384 * 4
  // bytes, which is 1 GiB. Larger pictures are left to stb_image.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || std::memcmp(header + 16, kPlain, 5) != 0)
    return false;
  // The chunks between the header and the pixels are skipped.
  std::size_t at = 8 + 25;
  // Each step advances by at least 12, so the walk ends. If it finds no IDAT chunk, the first Take
  // below fails.
  while (at + 12 <= size && std::memcmp(file + at + 4, "IDAT", 4) != 0) {
    std::size_t length = BigEndian32(file + at);
    if (length > size - at - 12) return false;
    at += length + 12;
  }
  PictureData data(file, size, at);
  std::uint8_t zlib[2];
  // The zlib header must name deflate (low four bits 8), be a multiple of 31 as a 16-bit number
  // and ask for no preset dictionary. For example, 0x78 0x01 is 30721 = 31 * 991.
  if (!data.Take(zlib, 2) || (zlib[0] & 0x0F) != 8 || (zlib[0] * 256 + zlib[1]) % 31 != 0 || (zlib[1] & 0x20))
    return false;

  std::size_t row = std::size_t(width) * 4;
  std::vector<std::uint8_t> rgba(row * height);
  // Starting with a "full" row makes the first data byte count as a filter byte, the same way as
  // at every later row start.
  std::size_t rows = 0, inRow = row;  // rows begun, and bytes of the last one copied
  for (bool last = false; !last;) {
    std::uint8_t block[5];
    // A stored block starts with a flag byte, then its length and the length's complement, two
    // bytes each. Its data is whole bytes, so the next block header starts on a byte boundary too
    // and no bit reader is needed.
    if (!data.Take(block, 5) || (block[0] & 0x06) != 0) return false;  // a compressed block
    last = block[0] & 1;
    std::size_t length = block[1] | block[2] << 8;
    // Length bytes 05 00 need complement bytes FA FF: 0x0005 ^ 0xFFFA = 0xFFFF.
    if ((length ^ (block[3] | block[4] << 8)) != 0xFFFF) return false;
    while (length > 0) {
      if (inRow == row) {
        // The next row's filter byte.
        std::uint8_t filter;
        // Data beyond the last row is refused before anything is written, which keeps the copy
        // below inside rgba.
        if (rows == height || !data.Take(&filter, 1) || filter != 0) return false;
        ++rows;
        inRow = 0;
        --length;
        continue;
      }
      // Blocks and rows end independently, so each copy stops at whichever comes first. A row
      // 16384 pixels wide takes 65537 bytes with its filter byte, more than the 65535 one block
      // can hold.
      std::size_t part = std::min(length, row - inRow);
      if (!data.Take(rgba.data() + (rows - 1) * row + inRow, part)) return false;
      inRow += part;
      length -= part;
    }
  }
  if (rows != height || inRow != row) return false;
  // The output is touched only once every row is complete, so a false return leaves `image` as it
  // was for the fallback in Decode.
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba = std::move(rgba);
  return true;
}

bool Image::Decode(std::string_view bytes, Image& image, std::string& error) {
  if (DecodeStored(bytes, image)) return true;
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds; `channels` reports the
  // file's own count and is not used for the size.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = reason ? reason : "not a picture";
    return false;
  }
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool Image::SavePng(const std::string& file, std::string* error) const {
  if (Empty()) {
    if (error) *error = "the picture is empty";
    return false;
  }
  std::error_code ec;
  auto folder = std::filesystem::path(file).parent_path();
  // With `ec` passed, a folder that cannot be made does not throw; the write below then fails and
  // reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

Texture::Texture() { LiveTextures().Add(this); }

Texture::Texture(Image image) : image_(std::move(image)) { LiveTextures().Add(this); }

Texture::~Texture() {
  // Leaves the set first, so ReleaseAll cannot reach a texture that is being destroyed.
  LiveTextures().Remove(this);
  Release();
}

void Texture::ReleaseAll() {
  LiveTextures().ForEach([](Texture& texture) { texture.Release(); });
}

std::shared_ptr<Texture> Texture::LoadResource(const std::string& path, std::string& error) {
  std::string readError;
  auto file = Content::Map(path, &readError);
  if (!file) {
    error = readError.empty() ? "cannot read " + path : readError;
    return nullptr;
  }
  Image image;
  std::string decodeError;
  if (!Image::Decode(file->Bytes(), image, decodeError)) {
    error = path + ": " + decodeError;
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(std::move(image));
  texture->SetName(path);
  return texture;
}

std::shared_ptr<Texture> Texture::White() {
  // One texture is shared by all callers, so a change to its pixels or settings shows everywhere
  // it is used.
  static auto white = [] {
    Image image;
    image.width = image.height = 1;
    image.rgba = {255, 255, 255, 255};
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->SetName("white");
    texture->mipmaps = false;
    return texture;
  }();
  return white;
}

Color Texture::GetPixel(int x, int y) const {
  // Texture rows count from the bottom; the image keeps them from the top.
  if (image_.Empty()) return Color::Clear();
  // At height 4, y = 0 reads image row 3 and y = 3 reads row 0.
  y = std::clamp(y, 0, image_.height - 1);
  return image_.Pixel(x, image_.height - 1 - y);
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (image_.Empty()) return Color::Clear();
  // Scaling by the size minus one puts 0 and 1 on the centres of the edge pixels: at width 5, u =
  // 0.3 gives 1.2 + 0.5, so column 1.
  return GetPixel(TruncToInt(Clamp01(u) * static_cast<float>(image_.width - 1) + 0.5f),
                  TruncToInt(Clamp01(v) * static_cast<float>(image_.height - 1) + 0.5f));
}

void Texture::SetPixel(int x, int y, const Color& color) {
  // Only y needs a test before the flip; Image::SetPixel checks x. The version is left alone, so
  // many writes can share one upload after Apply.
  if (image_.Empty() || y < 0 || y >= image_.height) return;
  image_.SetPixel(x, image_.height - 1 - y, color);
}

void Texture::SetImage(Image image) {
  image_ = std::move(image);
  Apply();
}

void Texture::Apply() { ++version_; }

std::uint32_t Texture::NativeHandle() {
  if (!Graphics::HasContext()) return 0;
  int limit = mipmaps ? Quality::TextureLimit() : 0;
  // The limit is compared as well as the version, so a changed quality setting uploads again by
  // itself. Changes to filter or wrap reach GL with the next upload.
  if (handle_ == 0 || uploadedVersion_ != version_ || uploadedLimit_ != limit) Upload();
  return handle_;
}

void Texture::Upload() {
  if (handle_ == 0) glGenTextures(1, &handle_);
  int limit = mipmaps ? Quality::TextureLimit() : 0;
  const Image* source = &image_;
  Image reduced;
  // Halved returns a finished picture before `reduced` is overwritten, so `source` may already
  // point at it. A 64x8 picture with a limit of 2 stops after one step, at 32x4.
  for (int level = 0; level < limit && source->width > 4 && source->height > 4; ++level) {
    reduced = Halved(*source);
    source = &reduced;
  }
  glBindTexture(GL_TEXTURE_2D, handle_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // An empty picture still gets one transparent texel, so the handle can be sampled.
  if (source->Empty()) {
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  } else {
    // GL's first row is the bottom one; the image keeps the top first, so flip while uploading.
    std::vector<std::uint8_t> flipped(source->rgba.size());
    std::size_t row = static_cast<std::size_t>(source->width) * 4;
    for (int y = 0; y < source->height; ++y)
      std::copy_n(&source->rgba[static_cast<std::size_t>(y) * row], row,
                  &flipped[static_cast<std::size_t>(source->height - 1 - y) * row]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
  }
  bool mips = mipmaps && filter != TextureFilter::Point;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  // A mipmap filter is chosen only when mip levels were generated; without them GL would treat the
  // texture as incomplete.
  GLint minFilter = filter == TextureFilter::Point       ? GL_NEAREST
                    : !mips                              ? GL_LINEAR
                    : filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                         : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
  GLint wrapMode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
  uploadedVersion_ = version_;
  uploadedLimit_ = limit;
}

void Texture::Release() {
  // Without a context there is nothing to delete, but the name is still zeroed, which makes
  // NativeHandle upload again.
  if (handle_ && Graphics::HasContext()) glDeleteTextures(1, &handle_);
  handle_ = 0;
}

RenderTexture::RenderTexture(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  LiveTargets().Add(this);
}

RenderTexture::~RenderTexture() {
  LiveTargets().Remove(this);
  Release();
}

void RenderTexture::ReleaseAll() {
  LiveTargets().ForEach([](RenderTexture& target) { target.Release(); });
}

void RenderTexture::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  // Must run before the new size is stored for the next Create; handles fetched earlier are no
  // longer valid. An unchanged size returns above and keeps the drawn contents.
  Release();
  width_ = width;
  height_ = height;
}

void RenderTexture::Create() {
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter expects mip levels, and this texture has just one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  GLint previous = 0;
  // The caller's framebuffer is put back at the end, so making a target in the middle of a pass
  // does not redirect its drawing.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("a render texture of {}x{} is incomplete", width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void RenderTexture::Release() {
  if (Graphics::HasContext()) {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
  }
  framebuffer_ = color_ = depth_ = 0;
}

std::uint32_t RenderTexture::ColorHandle() {
  if (!Graphics::HasContext()) return 0;
  // framebuffer_ stands for all three GL objects, as Create and Release handle them together.
  if (!framebuffer_) Create();
  return color_;
}

std::uint32_t RenderTexture::FramebufferHandle() {
  if (!Graphics::HasContext()) return 0;
  if (!framebuffer_) Create();
  return framebuffer_;
}

Image RenderTexture::ReadPixels() {
  Image image;
  if (!Graphics::HasContext()) return image;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  // The previous binding is read first because this call may create the target; a target not drawn
  // yet is made here.
  glBindFramebuffer(GL_FRAMEBUFFER, FramebufferHandle());
  image.width = width_;
  image.height = height_;
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  image.rgba.resize(bottomUp.size());
  std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::copy_n(&bottomUp[static_cast<std::size_t>(y) * row], row,
                &image.rgba[static_cast<std::size_t>(height_ - 1 - y) * row]);
  return image;
}

}  // namespace engine
