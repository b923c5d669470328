/*
 * Turns a string into positioned glyphs and those into textured quads. Decode splits the UTF-8
 * text and its colour codes into coloured characters, Builder breaks them into lines using
 * FontLibrary's advances, and GetLayout fits the result to the overflow mode and caches it.
 * Setters only mark the widget changed; the layout is rebuilt when a measurement or Fill next asks
 * for it and the version differs. Asking for the layout can also resize the widget, so Fill gets
 * the layout before it reads the rectangle.
 */
#include "engine/widgets/label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/font_library.hpp"
#include "engine/widgets/widget_mesh.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(Label);

// A finished layout in design pixels, independent of the window's density.
struct Label::Layout {
  struct Glyph {
    FontLibrary::GlyphRef ref;
    char32_t codePoint = 0;
    /// Pen position from the line's left, design pixels.
    float x = 0;
    Color color = Color::White();
  };
  // Builder leaves `text` empty; GetLayout fills it once the lines to keep are known.
  struct Line {
    std::vector<Glyph> glyphs;
    std::string text;
    float width = 0;
  };
  std::vector<Line> lines;
  // The size in use, which ShrinkContent can make smaller than the label's fontSize_.
  float fontSize = 0;
  float lineHeight = 0;
  // Distance from a line's top down to its baseline.
  float ascender = 0;
  Vec2 size{0};
};

namespace {

constexpr float kMinimumFontSize = 4;
constexpr int kTabSpaces = 4;

struct Char {
  char32_t codePoint;
  Color color;
  std::string utf8;
};

// Returns -1 for a character that is no hex digit, which makes ColorCode reject the code.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// "[rrggbb]", "[rrggbbaa]" or "[-]" at `at`; the length of the code, or 0.
std::size_t ColorCode(const std::string& text, std::size_t at, std::vector<Color>& stack) {
  if (text[at] != '[') return 0;
  if (text.compare(at, 3, "[-]") == 0) {
    // The base colour is never popped, so surplus "[-]" codes are swallowed and stack.back() stays
    // valid.
    if (stack.size() > 1) stack.pop_back();
    return 3;
  }
  for (std::size_t digits : {6u, 8u}) {
    // The closing bracket must sit right after the digits: "[ff0000]" has it at index 7 and yields
    // length 8. The bounds test comes first, so the index stays inside the text.
    if (at + digits + 1 >= text.size() || text[at + digits + 1] != ']') continue;
    float channels[4] = {0, 0, 0, 1};
    bool ok = true;
    for (std::size_t i = 0; i < digits / 2 && ok; ++i) {
      int hi = HexValue(text[at + 1 + i * 2]), lo = HexValue(text[at + 2 + i * 2]);
      ok = hi >= 0 && lo >= 0;
      // Two digits make one channel: "80" is 8 * 16 + 0 = 128, about 0.502. With six digits alpha
      // keeps its 1.
      channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!ok) continue;
    stack.push_back({channels[0], channels[1], channels[2], channels[3]});
    return digits + 2;
  }
  // No valid code here, so the caller prints the bracket as ordinary text.
  return 0;
}

std::vector<Char> Decode(const std::string& text, bool colorCodes) {
  std::vector<Char> chars;
  std::vector<Color> stack{Color::White()};
  for (std::size_t i = 0; i < text.size();) {
    if (colorCodes) {
      if (std::size_t length = ColorCode(text, i, stack)) {
        i += length;
        continue;
      }
    }
    // The lead byte tells the sequence length, and its remaining low bits start the code point.
    auto byte = static_cast<unsigned char>(text[i]);
    char32_t cp = byte;
    std::size_t length = 1;
    if (byte >= 0xf0) {
      cp = byte & 0x07;
      length = 4;
    } else if (byte >= 0xe0) {
      cp = byte & 0x0f;
      length = 3;
    } else if (byte >= 0xc0) {
      cp = byte & 0x1f;
      length = 2;
    } else if (byte >= 0x80) {
      // A continuation byte without a lead byte becomes the replacement character U+FFFD.
      cp = 0xfffd;
    }
    if (length > 1) {
      // A sequence cut off by the end of the text becomes one U+FFFD and uses up the remaining
      // bytes.
      if (i + length > text.size()) {
        cp = 0xfffd;
        length = text.size() - i;
      } else {
        // Each further byte adds six bits: "é" is c3 a9, so 3 shifted left by 6, plus 0x29, gives
        // 0xe9.
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
      }
    }
    chars.push_back({cp, stack.back(), text.substr(i, length)});
    i += length;
  }
  return chars;
}

// Mostly East Asian ranges (ideographs, kana, Hangul, full-width forms), where a line may break
// next to a character without a space.
bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) || (cp >= 0xf900 && cp <= 0xfaff) ||
         (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x3000 && cp <= 0x303f);
}

// Breaks characters into lines greedily, in one pass. It holds the face name by reference, so the
// string must outlive the builder.
struct Builder {
  const std::string& face;
  float size;
  float spacingX;
  float wrapWidth;  // <= 0: no wrapping

  Label::Layout Build(const std::vector<Char>& chars, float lineSpacing) {
    auto& fonts = FontLibrary::Get();
    Label::Layout layout;
    layout.fontSize = size;
    auto metrics = fonts.Metrics(face);
    layout.ascender = metrics.ascender * size;
    layout.lineHeight = metrics.height * size + lineSpacing;
    float spaceAdvance = fonts.Advance(fonts.Resolve(face, U' ')) * size + spacingX;
    Label::Layout::Line line;
    float pen = 0;
    // The last place the line may break: the index in line.glyphs after a space.
    int breakAt = -1;
    // Closes a line: trailing spaces go, so they don't shift centred or right-aligned text, and
    // the width ends at the last glyph's advance without letter spacing. The line is moved into
    // the layout and reset for reuse. Empty lines are kept, so two newlines in a row leave a blank
    // line.
    auto finish = [&](Label::Layout::Line& l) {
      while (!l.glyphs.empty() && l.glyphs.back().codePoint == U' ') l.glyphs.pop_back();
      l.width = 0;
      l.text.clear();
      for (auto& g : l.glyphs) {
        float w = g.codePoint == U'\t' ? 0 : fonts.Advance(g.ref) * size;
        l.width = std::max(l.width, g.x + w);
      }
      layout.lines.push_back(std::move(l));
      l = {};
    };
    for (const Char& c : chars) {
      if (c.codePoint == U'\n') {
        finish(line);
        pen = 0;
        breakAt = -1;
        continue;
      }
      if (c.codePoint == U'\r') continue;
      Label::Layout::Glyph glyph;
      glyph.codePoint = c.codePoint;
      glyph.color = c.color;
      float advance;
      if (c.codePoint == U'\t') {
        float stop = spaceAdvance * kTabSpaces;
        // Advances to the next multiple of the tab stop. With a stop of 20, a pen at 12 moves by
        // 8, and a pen already at 20 moves by a full 20.
        advance = stop > 0 ? (std::floor(pen / stop) + 1) * stop - pen : 0;
      } else {
        glyph.ref = fonts.Resolve(face, c.codePoint);
        advance = fonts.Advance(glyph.ref) * size + spacingX;
      }
      bool space = c.codePoint == U' ' || c.codePoint == U'\t';
      // Spaces never start a new line; they may hang over the edge. A line takes at least one
      // glyph, so a width narrower than a character still makes progress. The spacing after the
      // last glyph doesn't count, and 0.01 absorbs rounding.
      if (wrapWidth > 0 && !space && !line.glyphs.empty() && pen + advance - spacingX > wrapWidth + 0.01f) {
        // With no earlier break place, a long word is split right before this character.
        if (BreaksAnywhere(c.codePoint) || breakAt <= 0) {
          finish(line);
          pen = 0;
        } else {
          // Carry the last word to a new line.
          Label::Layout::Line rest;
          // With glyphs 10 wide and a wrap width of 45, "ab cd" overflows at "d" with breakAt 3.
          // The "c" at 30 moves to 0 on the new line, the pen goes from 40 to 10, and "d" follows
          // there.
          rest.glyphs.assign(line.glyphs.begin() + breakAt, line.glyphs.end());
          line.glyphs.resize(static_cast<std::size_t>(breakAt));
          finish(line);
          // Nothing is carried when the break place is right before this character; shifting by
          // the pen then starts the new line at 0.
          float shift = rest.glyphs.empty() ? pen : rest.glyphs.front().x;
          for (auto& g : rest.glyphs) g.x -= shift;
          pen -= shift;
          line = std::move(rest);
        }
        // The index referred to the line just closed.
        breakAt = -1;
      }
      glyph.x = pen;
      pen += advance;
      line.glyphs.push_back(glyph);
      if (space || BreaksAnywhere(c.codePoint)) breakAt = static_cast<int>(line.glyphs.size());
    }
    // Runs for empty text too, so a layout always has at least one line.
    finish(line);
    float width = 0;
    for (auto& l : layout.lines) width = std::max(width, l.width);
    // The last line has no spacing under it: three lines of 24 with spacing 4 measure 28 * 3 - 4 =
    // 80.
    layout.size = {width, layout.lineHeight * static_cast<float>(layout.lines.size()) - lineSpacing};
    return layout;
  }
};

}  // namespace

// Adds the label to the toolkit's label list; the destructor takes it out, so no dangling pointer
// is left there.
Label::Label() { widgets_internal::AddLabel(this); }
Label::~Label() { widgets_internal::RemoveLabel(this); }

void Label::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v("text", text_);
  v("key", key_);
  v("font", font_);
  v("fontSize", fontSize_);
  v("overflow", overflow_);
  v("alignment", alignment_);
  v("verticalAlignment", verticalAlignment_);
  v("spacingX", spacingX_);
  v("spacingY", spacingY_);
  v("maxLines", maxLines_);
  v("effect", effect_);
  v("effectColor", effectColor_);
  v("effectDistance", effectDistance_);
  v("colorCodes", colorCodes_);
}

void Label::OnCreate() {
  // A key wins over authored text.
  if (!key_.empty()) Redraw();
}

void Label::SetText(std::string text) {
  // Done before the comparison, so even setting the same text detaches the label from its key and
  // a later Redraw leaves it alone.
  key_.clear();
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Label::SetKey(std::string key) {
  key_ = std::move(key);
  Redraw();
}

void Label::Redraw() {
  if (key_.empty()) return;
  std::string text = Widgets::Text(key_);
  // An unchanged lookup keeps the cached layout.
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Label::SetFont(std::string face) {
  font_ = std::move(face);
  Changed();
}
void Label::SetFontSize(float designPixels) {
  fontSize_ = std::max(1.0f, designPixels);
  Changed();
}
void Label::SetOverflow(Overflow overflow) {
  overflow_ = overflow;
  Changed();
}
void Label::SetAlignment(HorizontalAlign alignment) {
  alignment_ = alignment;
  Changed();
}
void Label::SetVerticalAlignment(VerticalAlign alignment) {
  verticalAlignment_ = alignment;
  Changed();
}
void Label::SetSpacingX(float spacing) {
  spacingX_ = spacing;
  Changed();
}
void Label::SetSpacingY(float spacing) {
  spacingY_ = spacing;
  Changed();
}
void Label::SetMaxLines(int lines) {
  // 0 means no limit, and negative values become 0.
  maxLines_ = std::max(0, lines);
  Changed();
}
void Label::SetEffect(TextEffect effect, const Color& color, const Vec2& distance) {
  effect_ = effect;
  effectColor_ = color;
  effectDistance_ = distance;
  Changed();
}
void Label::SetColorCodes(bool on) {
  colorCodes_ = on;
  Changed();
}

void Label::Changed() { MarkChanged(); }
// Nothing to do: a new size changes the version, and GetLayout compares that.
void Label::OnSizeChanged() {}

// Measures at the full font size without wrapping, line limit or cache, whatever the overflow
// mode.
Vec2 Label::NaturalSize() const {
  Builder builder{font_, fontSize_, spacingX_, 0};
  return builder.Build(Decode(text_, colorCodes_), spacingY_).size;
}

const Label::Layout& Label::GetLayout() const {
  if (layout_ && layoutVersion_ == Version()) return *layout_;
  auto chars = Decode(text_, colorCodes_);
  bool wraps = overflow_ != Overflow::ResizeFreely;
  // At least 1, because Builder takes 0 as no wrapping; a label of width 0 still wraps.
  float wrap = wraps ? std::max(1.0f, Width()) : 0;
  Builder builder{font_, fontSize_, spacingX_, wrap};
  Layout layout = builder.Build(chars, spacingY_);
  auto tooMany = [&](const Layout& l) { return maxLines_ > 0 && static_cast<int>(l.lines.size()) > maxLines_; };
  if (overflow_ == Overflow::ShrinkContent) {
    float size = fontSize_;
    // Lays out again at each smaller size until the text fits or the size reaches the minimum,
    // where it may still overflow.
    while ((layout.size.y > Height() + 0.01f || layout.size.x > Width() + 0.01f || tooMany(layout)) &&
           size > kMinimumFontSize) {
      // Steps are 5 percent but at least 1, so 40 goes to 38 and 16 to 15. The size falls each
      // time, so the loop ends.
      size = std::max(kMinimumFontSize, size - std::max(1.0f, size * 0.05f));
      Builder smaller{font_, size, spacingX_, wrap};
      layout = smaller.Build(chars, spacingY_ * size / fontSize_);
    }
  }
  if (overflow_ == Overflow::ClampContent || maxLines_ > 0) {
    std::size_t keep = layout.lines.size();
    // Counts whole lines that fit, at least one. Adding the spacing allows for the last line
    // having none: height 80, spacing 4 and line height 28 give 84 / 28 = 3, while 80 / 28 would
    // give 2.
    if (overflow_ == Overflow::ClampContent && layout.lineHeight > 0)
      keep = std::min(keep, static_cast<std::size_t>(
                                std::max(1.0f, std::floor((Height() + 0.01f + spacingY_) / layout.lineHeight))));
    if (maxLines_ > 0) keep = std::min(keep, static_cast<std::size_t>(maxLines_));
    if (keep < layout.lines.size()) {
      layout.lines.resize(keep);
      layout.size.y = layout.lineHeight * static_cast<float>(keep) - spacingY_;
    }
  }
  // Encodes the kept glyphs back to UTF-8, so PrintedLines shows the text after wrapping and
  // cutting, without colour codes.
  for (auto& line : layout.lines) {
    line.text.clear();
    for (auto& g : line.glyphs) {
      char32_t cp = g.codePoint;
      if (cp < 0x80) {
        line.text += static_cast<char>(cp);
      } else if (cp < 0x800) {
        line.text += static_cast<char>(0xc0 | (cp >> 6));
        line.text += static_cast<char>(0x80 | (cp & 0x3f));
      } else if (cp < 0x10000) {
        line.text += static_cast<char>(0xe0 | (cp >> 12));
        line.text += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        line.text += static_cast<char>(0x80 | (cp & 0x3f));
      } else {
        line.text += static_cast<char>(0xf0 | (cp >> 18));
        line.text += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        line.text += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        line.text += static_cast<char>(0x80 | (cp & 0x3f));
      }
    }
  }
  if (!layout_) layout_ = std::make_unique<Layout>();
  *layout_ = std::move(layout);
  // Resizing labels take the text's size, which changes the version once more.
  auto* self = const_cast<Label*>(this);
  if (overflow_ == Overflow::ResizeFreely) self->SetSize(layout_->size);
  if (overflow_ == Overflow::ResizeHeight) self->SetHeight(layout_->size.y);
  // Read after the resizing above. An earlier reading would never match, and a resizing label
  // would be laid out again on each call.
  layoutVersion_ = Version();
  return *layout_;
}

// Measuring may trigger a layout and, in the resizing modes, change the widget's size.
Vec2 Label::PrintedSize() const { return GetLayout().size; }
float Label::PrintedFontSize() const { return GetLayout().fontSize; }
std::vector<std::string> Label::PrintedLines() const {
  std::vector<std::string> lines;
  for (auto& line : GetLayout().lines) lines.push_back(line.text);
  return lines;
}

void Label::MakePixelPerfect() { SetSize(NaturalSize()); }

void Label::Fill(WidgetMesh& mesh) {
  const Layout& layout = GetLayout();
  if (layout.lines.empty()) return;
  auto& fonts = FontLibrary::Get();
  mesh.texture = WidgetMesh::Texture::Glyphs;
  Vec4 rect = LocalRect();
  // y grows upwards, so the top edge is the bottom plus the height.
  float top = rect.y + rect.w;
  switch (verticalAlignment_) {
    case VerticalAlign::Top: break;
    // A box of 100 with 40 of text starts 30 below the top. Text taller than the box sticks out
    // equally at both ends.
    case VerticalAlign::Middle: top -= (rect.w - layout.size.y) / 2; break;
    case VerticalAlign::Bottom: top -= rect.w - layout.size.y; break;
  }
  int pixelSize = std::max(1, static_cast<int>(std::lround(layout.fontSize * mesh.density)));
  // Pictures exist in whole pixel sizes only, so this scales them back: size 20 at density 1.33
  // uses 27 pixels, and each pixel is 20 / 27 of a design unit.
  float toDesign = layout.fontSize / static_cast<float>(pixelSize);
  Color tint = GetColor();
  // Draws all lines once, shifted by `offset`. A non-null `only` replaces both colour codes and
  // tint, which keeps effects in a single colour.
  auto emit = [&](const Vec2& offset, const Color* only) {
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const auto& line = layout.lines[i];
      float left = rect.x;
      if (alignment_ == HorizontalAlign::Center) left += (rect.z - line.width) / 2;
      if (alignment_ == HorizontalAlign::Right) left += rect.z - line.width;
      float baseline = top - layout.ascender - layout.lineHeight * static_cast<float>(i);
      float stretch = 0;
      // Spreads the free width over the gaps between glyphs: 10 units left and 11 glyphs add 1 per
      // gap. The last line keeps its natural width.
      if (alignment_ == HorizontalAlign::Justified && i + 1 < layout.lines.size() && line.glyphs.size() > 1)
        stretch = (rect.z - line.width) / static_cast<float>(line.glyphs.size() - 1);
      for (std::size_t g = 0; g < line.glyphs.size(); ++g) {
        const auto& glyph = line.glyphs[g];
        // Draws nothing, but still counts in g, so the gaps around it are stretched too.
        if (glyph.codePoint == U' ' || glyph.codePoint == U'\t') continue;
        // The reference is used up before the next Picture call, which may clear the atlas.
        const auto& picture = fonts.Picture(glyph.ref, pixelSize);
        if (picture.width == 0) continue;
        // Snap the glyph's corner to a whole window pixel so it stays sharp.
        float x = left + glyph.x + stretch * static_cast<float>(g) + static_cast<float>(picture.left) * toDesign;
        float y = baseline + static_cast<float>(picture.top) * toDesign;
        // The offset is added after rounding, so an effect copy keeps the exact distance from its
        // glyph.
        x = std::round(x * mesh.density) / mesh.density + offset.x;
        y = std::round(y * mesh.density) / mesh.density + offset.y;
        Vec2 min{x, y - static_cast<float>(picture.height) * toDesign};
        Vec2 max{x + static_cast<float>(picture.width) * toDesign, y};
        Color c =
            only ? *only : Color(glyph.color.r * tint.r, glyph.color.g * tint.g, glyph.color.b * tint.b, glyph.color.a);
        // v runs down from the atlas's top while y runs up, so the lower corner takes uvMax.y.
        mesh.Quad(min, max, {picture.uvMin.x, picture.uvMax.y}, {picture.uvMax.x, picture.uvMin.y}, c);
      }
    }
  };
  Vec2 d = effectDistance_;
  if (effect_ == TextEffect::Shadow) {
    // A positive y distance drops the shadow below the text.
    emit({d.x, -d.y}, &effectColor_);
  } else if (effect_ == TextEffect::Outline) {
    // Eight shifted copies, along both axes and the diagonals, surround the glyphs.
    for (Vec2 o : {Vec2(-d.x, 0), Vec2(d.x, 0), Vec2(0, -d.y), Vec2(0, d.y), Vec2(-d.x, -d.y), Vec2(d.x, d.y),
                   Vec2(-d.x, d.y), Vec2(d.x, -d.y)})
      emit(o, &effectColor_);
  }
  // Comes last, so the text's quads follow those of the effect in the mesh.
  emit({0, 0}, nullptr);
}

}  // namespace engine
