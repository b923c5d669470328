#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/video_sink.hpp"
#include "engine/widgets/widget.hpp"

namespace engine {

/// A whole picture that is not in an atlas: a picture file, a video's frames, or a render texture. As a `VideoSink`
/// it shows the pictures of every video player whose target is its object (authored as {"target": {"object":
/// "Screen"}} on the player), and is cleared when the player stops.
///
/// Pixels given on the CPU (`SetPixels`, `LoadPicture`) are uploaded when drawn, again after each change; a GL
/// texture made elsewhere (a render texture's colour) is drawn as it is, by `SetNativeTexture`. Without any it draws
/// nothing. `uvRect` picks the part of the picture shown (x, y, width, height in 0..1, y from the bottom).
///
/// A picture read from a file is let go while the image is inactive (its pixels and its texture; `PictureSize` and
/// `HasPicture` still tell of it, `Pixel` gives clear) and read again when it becomes active: a window that is
/// closed does not hold a screenful of pixels.
///
/// Authored fields (beside the widget's): "picture" (content path of a PNG), "uvRect" ((0, 0, 1, 1)).
class RawImage : public Widget, public VideoSink {
 public:
  RawImage();
  ~RawImage() override;
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Reads a PNG by content path; false with an error naming the file logged (the picture is cleared).
  bool LoadPicture(const std::string& path);
  /// RGBA pixels, rows from the top; uploaded at the next draw.
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  /// The same from a buffer the caller keeps (copied).
  void SetPixels(int width, int height, const std::uint8_t* rgba);
  /// Frees the GPU copy of the pixels of every raw image alive (the context is ending); each uploads again when
  /// next drawn.
  static void ReleaseAllTextures();
  /// Draws an existing GL texture (0 clears); `flipY` for targets whose rows run from the bottom.
  void SetNativeTexture(std::uint32_t handle, int width, int height, bool flipY = true);
  void Clear();
  bool HasPicture() const;
  /// The picture's size in pixels (0 x 0 without one).
  IVec2 PictureSize() const;
  /// The colour of the CPU picture at pixel (x, y) from the top left, clamped; clear when there is none.
  Color Pixel(int x, int y) const;

  Vec4 UvRect() const { return uvRect_; }
  void SetUvRect(const Vec4& rect);

  /// The rectangle takes the picture's size in pixels.
  void MakePixelPerfect() override;
  void Fill(WidgetMesh& mesh) override;

  /// A video player's picture, as `SetPixels`; a clear, as `Clear`.
  void ShowVideoFrame(const VideoFrame& frame) override;
  void ClearVideoFrame() override;

  /// The texture to draw (uploading the CPU pixels first) and whether its rows run from the bottom; internal.
  std::uint32_t TextureHandle(bool& flipY);

 private:
  void ReleaseTexture();
  std::string picture_;
  Vec4 uvRect_{0, 0, 1, 1};
  int pictureWidth_ = 0, pictureHeight_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t pixelsVersion_ = 0, uploadedVersion_ = 0;
  std::uint32_t ownTexture_ = 0;
  std::uint32_t nativeTexture_ = 0;
  bool nativeFlipY_ = true;
  bool fromFile_ = false;  ///< the pixels are those of `picture_`
  bool letGo_ = false;     ///< they were let go while inactive
};

}  // namespace engine
