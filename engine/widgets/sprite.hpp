#pragma once
#include <memory>
#include <string>

#include "engine/widgets/widget.hpp"

namespace engine {

class SpriteAtlas;

/// How a sprite covers its rectangle.
enum class SpriteType {
  /// Stretched over the rectangle.
  Simple,
  /// 9-slice: the corners keep their size, the edges and the middle stretch (the sprite's border in the atlas).
  Sliced,
  /// Repeated at its own size.
  Tiled,
  /// Only a part is shown, by `fillAmount` along `fillDirection`.
  Filled,
};

enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// A picture from an atlas, by name. No atlas, an empty name or a name the atlas lacks draws nothing (and takes
/// no space in the batches).
///
/// Filled sprites show `fillAmount` (0..1) of the picture: horizontally from the left (or the right, `invertFill`),
/// vertically from the bottom (or the top), or radially, clockwise from the top (counter-clockwise with
/// `invertFill`) around the centre (360), the bottom edge's centre (180) or the bottom-left corner (90).
///
/// Authored fields (beside the widget's): "atlas" (name or path), "sprite" (name), "type" (int, `SpriteType`),
/// "fillDirection" (int), "fillAmount" (1), "invertFill" (false), "fillCenter" (true: sliced sprites draw their
/// middle).
class Sprite : public Widget {
 public:
  Sprite();
  ~Sprite() override;
  void Fields(FieldVisitor& v) override;

  const std::shared_ptr<SpriteAtlas>& Atlas() const { return atlas_; }
  void SetAtlas(std::shared_ptr<SpriteAtlas> atlas);
  /// By name or content path; "" clears it.
  void SetAtlas(const std::string& nameOrPath);
  const std::string& SpriteName() const { return spriteName_; }
  void SetSpriteName(std::string name);
  /// True when the atlas holds the named sprite (what draws).
  bool IsValid() const;

  SpriteType Type() const { return type_; }
  void SetType(SpriteType type);
  FillDirection GetFillDirection() const { return fillDirection_; }
  void SetFillDirection(FillDirection direction);
  float FillAmount() const { return fillAmount_; }
  /// 0..1, clamped.
  void SetFillAmount(float amount);
  bool InvertFill() const { return invertFill_; }
  void SetInvertFill(bool invert);
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill);

  /// The rectangle takes the sprite's size in atlas pixels.
  void MakePixelPerfect() override;
  void Fill(WidgetMesh& mesh) override;

 private:
  std::string atlasName_;
  std::shared_ptr<SpriteAtlas> atlas_;
  std::string spriteName_;
  SpriteType type_ = SpriteType::Simple;
  FillDirection fillDirection_ = FillDirection::Horizontal;
  float fillAmount_ = 1;
  bool invertFill_ = false;
  bool fillCenter_ = true;
};

}  // namespace engine
