#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/widget.hpp"

namespace engine {

/// How a label fits its text into its rectangle.
enum class Overflow {
  /// The rectangle grows to the text (no wrapping).
  ResizeFreely,
  /// The text wraps at the width and the height grows to it.
  ResizeHeight,
  /// The text wraps at the width and is shrunk (never grown) until it fits the height.
  ShrinkContent,
  /// The text wraps at the width; lines beyond the height are cut.
  ClampContent,
};

enum class HorizontalAlign { Left, Center, Right, Justified };
enum class VerticalAlign { Top, Middle, Bottom };

/// What is drawn behind the glyphs.
enum class TextEffect { None, Shadow, Outline };

/// Text in a rectangle. With a `key` the text comes from the game's text provider (`Widgets::SetTextProvider`)
/// and is asked again on every language change; `SetText` clears the key and shows the text as given. "\n"
/// breaks a line, "\t" advances to the next tab stop (four spaces wide). Latin, Cyrillic and CJK text is drawn from
/// the installed fonts with fallback; CJK text may break between any two characters.
///
/// Colour codes inside the text, when `colorCodes` is on: "[rrggbb]" or "[rrggbbaa]" starts a colour, "[-]" returns
/// to the previous one.
///
/// Authored fields (beside the widget's): "text", "key", "font" ("text"), "fontSize" (design pixels, 24),
/// "overflow" (int, `Overflow`, ShrinkContent), "alignment" (int, `HorizontalAlign`, Center), "verticalAlignment"
/// (int, Middle), "spacingX", "spacingY" (design pixels between letters and lines), "maxLines" (0: any),
/// "effect" (int, `TextEffect`), "effectColor" (black), "effectDistance" (design pixels, (1, 1)),
/// "colorCodes" (true).
class Label : public Widget {
 public:
  Label();
  ~Label() override;
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

  const std::string& Text() const { return text_; }
  /// Shows `text` as written (UTF-8) and forgets the key.
  void SetText(std::string text);
  const std::string& Key() const { return key_; }
  /// Shows the provider's text for `key` (now and after every language change); "" forgets the key and keeps the
  /// text.
  void SetKey(std::string key);
  /// Asks the provider again for the key's text (what a language change does).
  void Redraw();

  const std::string& Font() const { return font_; }
  void SetFont(std::string face);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float designPixels);
  Overflow GetOverflow() const { return overflow_; }
  void SetOverflow(Overflow overflow);
  HorizontalAlign Alignment() const { return alignment_; }
  void SetAlignment(HorizontalAlign alignment);
  VerticalAlign GetVerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(VerticalAlign alignment);
  float SpacingX() const { return spacingX_; }
  /// Extra design pixels between letters; fractions are kept (not rounded to whole pixels).
  void SetSpacingX(float spacing);
  float SpacingY() const { return spacingY_; }
  void SetSpacingY(float spacing);
  int MaxLines() const { return maxLines_; }
  void SetMaxLines(int lines);
  TextEffect Effect() const { return effect_; }
  void SetEffect(TextEffect effect, const Color& color = Color::Black(), const Vec2& distance = {1, 1});
  Color EffectColor() const { return effectColor_; }
  bool ColorCodes() const { return colorCodes_; }
  void SetColorCodes(bool on);

  /// The size the text takes at `fontSize` on one line per "\n" (no wrapping), design pixels.
  Vec2 NaturalSize() const;
  /// The laid-out text: its size as drawn (after wrapping and shrinking), the font size used, and the lines.
  Vec2 PrintedSize() const;
  float PrintedFontSize() const;
  std::vector<std::string> PrintedLines() const;
  /// Grows or shrinks the rectangle to the text (one line per "\n").
  void MakePixelPerfect() override;

  /// The label's text laid out as quads for drawing; internal to the toolkit.
  struct Layout;
  const Layout& GetLayout() const;
  void Fill(WidgetMesh& mesh) override;

 protected:
  void OnSizeChanged() override;

 private:
  void Changed();

  std::string text_;
  std::string key_;
  std::string font_ = "text";
  float fontSize_ = 24;
  Overflow overflow_ = Overflow::ShrinkContent;
  HorizontalAlign alignment_ = HorizontalAlign::Center;
  VerticalAlign verticalAlignment_ = VerticalAlign::Middle;
  float spacingX_ = 0;
  float spacingY_ = 0;
  int maxLines_ = 0;
  TextEffect effect_ = TextEffect::None;
  Color effectColor_ = Color::Black();
  Vec2 effectDistance_{1, 1};
  bool colorCodes_ = true;
  mutable std::unique_ptr<Layout> layout_;
  mutable std::uint64_t layoutVersion_ = 0;
};

}  // namespace engine
