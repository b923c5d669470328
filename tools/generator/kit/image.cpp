/*
 * Paints on a canvas of linear-light colours and encodes it as a PNG. Shapes come in as
 * signed-distance functions: FillShape samples one at pixel centres, turns the distance into
 * coverage and passes it to Blend, which does the clipping and compositing for Draw as well. The
 * resampling methods return new pictures and weight colour by alpha. sRGB appears only at the two
 * ends, where ParseColour decodes a text colour and ToSrgbBytes encodes the pixels that ToPng
 * wraps in chunks.
 */
#include "tools/generator/kit/image.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/kit/math.hpp"

namespace art {

Image::Image(int w, int h, glm::vec4 fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Image::Blend(int x, int y, glm::vec4 colour, float coverage) {
  // Pixels off the canvas are ignored, so Draw may place a picture partly outside, even at
  // negative positions.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  glm::vec4& d = At(x, y);
  float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
  float outA = a + d.a * (1 - a);
  // Both layers are fully clear here, and the division below would be by zero.
  if (outA <= 0) {
    d = glm::vec4(0);
    return;
  }
  // Alpha is straight, so each colour is weighted by its share and the sum divided by the new
  // alpha. White at half coverage over a clear pixel stays white with alpha 0.5 instead of turning
  // grey.
  glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(d) * d.a * (1 - a)) / outA;
  d = glm::vec4(rgb, outA);
}

void Image::FillShape(const std::function<float(glm::vec2)>& distance, const std::function<glm::vec4(glm::vec2)>& paint,
                      int x0, int y0, int x1, int y1) {
  // A negative end stands for the canvas edge; the box is then clipped, with x1 and y1 exclusive.
  if (x1 < 0) x1 = width;
  if (y1 < 0) y1 = height;
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(width, x1);
  y1 = std::min(height, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      glm::vec2 p(x + 0.5f, y + 0.5f);
      float d = distance(p);
      // Coverage falls from 1 at half a pixel inside the outline to 0 at half a pixel outside, so
      // a centre exactly on it gets 0.5. This holds only if `distance` measures in pixels.
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage > 0) Blend(x, y, paint(p), coverage);
    }
}

void Image::FillRect(glm::vec2 low, glm::vec2 high, glm::vec4 colour) {
  glm::vec2 centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
  FillShape([&](glm::vec2 p) { return sdf::Box(p, centre, half); }, [&](glm::vec2) { return colour; },
            static_cast<int>(low.x) - 1, static_cast<int>(low.y) - 1, static_cast<int>(high.x) + 2,
            static_cast<int>(high.y) + 2);
}

void Image::Draw(const Image& source, int x, int y) {
  for (int sy = 0; sy < source.height; ++sy)
    for (int sx = 0; sx < source.width; ++sx) Blend(x + sx, y + sy, source.At(sx, sy));
}

Image Image::Downsampled() const {
  // An odd size rounds down: a picture 5 wide becomes 2 wide and its last column is not read.
  Image out(width / 2, height / 2);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      glm::vec4 sum(0);
      glm::vec3 rgb(0);
      for (int k = 0; k < 4; ++k) {
        // The low bit of k picks the column and the high bit the row of the 2x2 block.
        glm::vec4 p = At(2 * x + (k & 1), 2 * y + (k >> 1));
        // Weighting by alpha keeps the colour stored in clear pixels from bleeding in. One opaque
        // red pixel and three clear ones give pure red at alpha 0.25.
        rgb += glm::vec3(p) * p.a;
        sum.a += p.a;
      }
      out.At(x, y) = sum.a > 0 ? glm::vec4(rgb / sum.a, sum.a / 4) : glm::vec4(0);
    }
  return out;
}

Image Image::Resized(int newWidth, int newHeight) const {
  Image out(newWidth, newHeight);
  float sx = static_cast<float>(width) / newWidth, sy = static_cast<float>(height) / newHeight;
  for (int y = 0; y < newHeight; ++y)
    for (int x = 0; x < newWidth; ++x) {
      // Each target pixel averages a run of whole source pixels: going from 5 wide to 2, they read
      // columns 0-1 and 2-4. When enlarging, the run could be empty, so it is held to at least one
      // pixel and source pixels simply repeat.
      int xa = static_cast<int>(x * sx), xb = std::max(xa + 1, static_cast<int>((x + 1) * sx));
      int ya = static_cast<int>(y * sy), yb = std::max(ya + 1, static_cast<int>((y + 1) * sy));
      glm::vec3 rgb(0);
      float a = 0;
      int n = 0;
      for (int yy = ya; yy < std::min(yb, height); ++yy)
        for (int xx = xa; xx < std::min(xb, width); ++xx) {
          glm::vec4 p = At(xx, yy);
          rgb += glm::vec3(p) * p.a;
          a += p.a;
          ++n;
        }
      out.At(x, y) = a > 0 ? glm::vec4(rgb / a, a / static_cast<float>(n)) : glm::vec4(0);
    }
  return out;
}

namespace {

/// Linear light to 8-bit sRGB through a table fine enough that no two neighbouring codes are skipped.
struct SrgbTable {
  // The curve is steepest near black, with slope 12.92, where one step of the table moves the
  // result by 12.92 * 255 / 16384, about 0.2 of a code.
  static constexpr int kSize = 16384;
  // The extra entry is for an input of exactly 1, which lands on index kSize.
  uint8_t codes[kSize + 1];
  SrgbTable() {
    for (int i = 0; i <= kSize; ++i) {
      float s = LinearToSrgb(glm::vec3(static_cast<float>(i) / kSize)).r;
      codes[i] = static_cast<uint8_t>(std::lround(s * 255.0f));
    }
  }
  uint8_t operator()(float linear) const {
    // The clamp keeps the index inside the table; adding 0.5 rounds to the nearest entry.
    int i = static_cast<int>(std::clamp(linear, 0.0f, 1.0f) * kSize + 0.5f);
    return codes[i];
  }
};

const SrgbTable& Table() {
  // Built on the first call and shared by later ones.
  static const SrgbTable table;
  return table;
}

}  // namespace

std::vector<uint8_t> Image::ToSrgbBytes() const {
  std::vector<uint8_t> bytes(pixels.size() * 4);
  const SrgbTable& table = Table();
  for (size_t i = 0; i < pixels.size(); ++i) {
    bytes[i * 4 + 0] = table(pixels[i].r);
    bytes[i * 4 + 1] = table(pixels[i].g);
    bytes[i * 4 + 2] = table(pixels[i].b);
    // Alpha is not light, so it is scaled directly and bypasses the sRGB table.
    bytes[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(pixels[i].a, 0.0f, 1.0f) * 255.0f));
  }
  return bytes;
}

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The CRC-32 that PNG asks for, taken a byte at a time through a table built on first use.
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and the data but not
  // the length.
  size_t from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + from, out.size() - from));
}

}  // namespace

// The game reads these pictures at start-up, so they are written the way that is quickest to read: rows unfiltered
// and the deflate stream made of stored blocks. Reading one is then copying it; a compressed one took about 5 ms a
// megabyte to inflate and unfilter, which the size on disk does not repay.
std::vector<uint8_t> Image::ToPng() const {
  std::vector<uint8_t> bytes = ToSrgbBytes();
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), bytes.begin() + static_cast<std::ptrdiff_t>(row * y),
               bytes.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)));
  }

  // The zlib header: deflate with a 32 KB window, and a second byte that makes the pair a multiple
  // of 31 (0x7801 = 31 * 991), as readers check.
  std::vector<uint8_t> zlib = {0x78, 0x01};
  // A stored block holds its length in 16 bits, so this is the most one can carry.
  constexpr size_t kBlock = 65535;
  // 70000 bytes become blocks of 65535 and 4465, the second marked last. The test for at == 0
  // gives an empty picture its one final block, without which the stream would not end.
  for (size_t at = 0; at < raw.size() || at == 0; at += kBlock) {
    size_t size = std::min(kBlock, raw.size() - at);
    bool last = at + size >= raw.size();
    // Bit 0 marks the final block; the zero bits above it mean "stored".
    zlib.push_back(last ? 1 : 0);
    // The length and then its complement go low byte first, unlike the big-endian numbers of PNG
    // and the zlib checksum.
    zlib.push_back(static_cast<uint8_t>(size));
    zlib.push_back(static_cast<uint8_t>(size >> 8));
    zlib.push_back(static_cast<uint8_t>(~size));
    zlib.push_back(static_cast<uint8_t>(~size >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    if (last) break;
  }
  // Adler-32 of the uncompressed bytes, filter bytes included. Reducing at every step keeps both
  // sums below 65521, so they fit the 16-bit halves joined below.
  uint32_t a = 1, b = 0;
  for (uint8_t value : raw) {
    a = (a + value) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(zlib, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

void Image::SavePng(const std::string& path) const { WriteFile(path, ToPng()); }

glm::vec4 ParseColour(const std::string& text) {
  std::string hex = text.size() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) throw std::runtime_error("bad colour " + text);
  // Reads the two hex digits at i and scales them to 0..1, so "80" gives 128 / 255, about 0.502.
  auto byte = [&](size_t i) { return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f; };
  glm::vec3 srgb(byte(0), byte(2), byte(4));
  float a = hex.size() == 8 ? byte(6) : 1.0f;
  // Only the colour goes through the sRGB curve; alpha is already linear.
  return glm::vec4(SrgbToLinear(srgb), a);
}

namespace sdf {

float Circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner) {
  // The box is shrunk by `corner` and the distance reduced by the same amount at the end, which
  // rounds the corners without changing the overall size.
  glm::vec2 q = glm::abs(p - centre) - half + corner;
  // The first term measures points outside, the second points inside: at the centre of a box with
  // half size (10, 5) and no corner, q is (-10, -5) and the result -5.
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
  glm::vec2 pa = p - a, ba = b - a;
  // Clamping to the ends gives the line round caps. The small floor avoids dividing by zero when a
  // equals b, which then draws a circle.
  float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - halfWidth;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge crossed by a ray from p, so an odd count means inside. At least one point is required,
// since v[0] is read at once.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  // j trails i by one and starts at the last point, so the closing edge is included.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    glm::vec2 e = v[j] - v[i], w = p - v[i];
    glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // One end counts as at or below p.y and the other as strictly above, so a corner shared by two
    // edges is not counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

}  // namespace sdf

}  // namespace art
