/*
 * Shows one picture at a time, either from pixels kept in memory or from a texture handle supplied
 * by the caller. Files, raw pixels and video frames all end up in the same pixel buffer, and each
 * new content raises a version number. The upload waits until TextureHandle is asked for the
 * texture and runs only when that version differs from the uploaded one. Pictures loaded from a
 * file give up their memory while disabled and are loaded again on enable.
 */
#include "engine/widgets/raw_image.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/content.hpp"
#include "engine/audio/video_player.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/live_set.hpp"
#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"
#include "engine/widgets/widget_mesh.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(RawImage);

namespace {

LiveSet<RawImage>& LiveImages() {
  static LiveSet<RawImage> images;
  return images;
}

}  // namespace

RawImage::RawImage() { LiveImages().Add(this); }
RawImage::~RawImage() {
  LiveImages().Remove(this);
  ReleaseTexture();
}

void RawImage::ReleaseAllTextures() {
  // Only the textures go; the pixels stay, so the next TextureHandle call creates and fills a new
  // one.
  LiveImages().ForEach([](RawImage& image) { image.ReleaseTexture(); });
}

void RawImage::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v("picture", picture_);
  v("uvRect", uvRect_);
}

void RawImage::OnCreate() {
  // Pixels set before creation win over the authored picture.
  if (!picture_.empty() && rgba_.empty()) LoadPicture(picture_);
}

void RawImage::OnDestroy() { ReleaseTexture(); }

void RawImage::OnEnable() {
  Widget::OnEnable();
  if (letGo_) LoadPicture(picture_);
}

void RawImage::OnDisable() {
  Widget::OnDisable();
  // Only file pictures are dropped, as they can be read again from picture_. Pixels handed over by
  // a caller have no other source here and must stay.
  if (!fromFile_ || rgba_.empty()) return;
  std::vector<std::uint8_t>().swap(rgba_);
  ReleaseTexture();
  // While this is set, HasPicture still answers true and the picture's size is kept, although the
  // buffer is empty.
  letGo_ = true;
}

void RawImage::ReleaseTexture() {
  // The handle is forgotten even without a graphics context, when no GL call may be made.
  if (ownTexture_ != 0 && Widgets::HasGraphicsContext()) glDeleteTextures(1, &ownTexture_);
  ownTexture_ = 0;
}

bool RawImage::LoadPicture(const std::string& path) {
  picture_ = path;
  std::string error;
  auto file = Content::Map(path, &error);
  Image picture;
  if (!file || !Image::Decode(file->Bytes(), picture, error)) {
    Log::Error("widgets: the picture {} {}", path, file ? "is not a readable PNG" : "cannot be read: " + error);
    Clear();
    return false;
  }
  SetPixels(picture.width, picture.height, std::move(picture.rgba));
  // Must come after SetPixels, which resets the flag; otherwise OnDisable would never free the
  // picture.
  fromFile_ = true;
  return true;
}

void RawImage::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // Four bytes per pixel: a 4 by 4 picture needs at least 64. Extra bytes are accepted, while too
  // few clear the image rather than let the upload read past the buffer.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    Clear();
    return;
  }
  nativeTexture_ = 0;
  fromFile_ = letGo_ = false;
  pictureWidth_ = width;
  pictureHeight_ = height;
  rgba_ = std::move(rgba);
  ++pixelsVersion_;
  MarkChanged();
}

void RawImage::SetPixels(int width, int height, const std::uint8_t* rgba) {
  if (!rgba || width <= 0 || height <= 0) {
    Clear();
    return;
  }
  // The caller must provide width * height * 4 readable bytes; the length cannot be checked from a
  // pointer.
  SetPixels(width, height, std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(width) * height * 4));
}

void RawImage::ShowVideoFrame(const VideoFrame& frame) {
  std::size_t bytes = static_cast<std::size_t>(std::max(frame.width, 0)) * std::max(frame.height, 0) * 4;
  if (bytes == 0 || frame.pixels.size() < bytes) {
    Clear();
    return;
  }
  // The picture's buffer is kept from frame to frame, so playing allocates nothing.
  nativeTexture_ = 0;
  pictureWidth_ = frame.width;
  pictureHeight_ = frame.height;
  fromFile_ = letGo_ = false;
  rgba_.assign(frame.pixels.begin(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(bytes));
  ++pixelsVersion_;
  MarkChanged();
}

void RawImage::ClearVideoFrame() { Clear(); }

void RawImage::SetNativeTexture(std::uint32_t handle, int width, int height, bool flipY) {
  rgba_.clear();
  fromFile_ = letGo_ = false;
  // The handle stays the caller's: it is drawn but never deleted here. A handle of 0 leaves the
  // image empty, with size 0.
  nativeTexture_ = handle;
  nativeFlipY_ = flipY;
  pictureWidth_ = handle ? width : 0;
  pictureHeight_ = handle ? height : 0;
  MarkChanged();
}

void RawImage::Clear() {
  // The pixels' memory goes too, and the texture: a cleared picture in a window kept for later (each of the loading
  // screen's tips) held a screenful for good once it had been shown.
  std::vector<std::uint8_t>().swap(rgba_);
  ReleaseTexture();
  fromFile_ = letGo_ = false;
  nativeTexture_ = 0;
  pictureWidth_ = pictureHeight_ = 0;
  MarkChanged();
}

bool RawImage::HasPicture() const { return nativeTexture_ != 0 || !rgba_.empty() || letGo_; }
IVec2 RawImage::PictureSize() const { return {pictureWidth_, pictureHeight_}; }

Color RawImage::Pixel(int x, int y) const {
  if (rgba_.empty()) return Color::Clear();
  x = std::clamp(x, 0, pictureWidth_ - 1);
  y = std::clamp(y, 0, pictureHeight_ - 1);
  // Rows are stored one after another from the top: in a picture 4 wide, x = 1 and y = 2 start at
  // byte (2 * 4 + 1) * 4 = 36.
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * pictureWidth_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void RawImage::SetUvRect(const Vec4& rect) {
  uvRect_ = rect;
  MarkChanged();
}

void RawImage::MakePixelPerfect() {
  if (HasPicture()) SetSize({static_cast<float>(pictureWidth_), static_cast<float>(pictureHeight_)});
}

std::uint32_t RawImage::TextureHandle(bool& flipY) {
  if (nativeTexture_ != 0) {
    flipY = nativeFlipY_;
    return nativeTexture_;
  }
  flipY = false;
  if (rgba_.empty() || !Widgets::HasGraphicsContext()) return 0;
  if (ownTexture_ == 0) {
    ownTexture_ = widgets_internal::NewTexture();
    // A new texture holds nothing yet, so the version uploaded to the previous one no longer
    // applies.
    uploadedVersion_ = 0;
  }
  // Unchanged pixels are not sent again, however often the image is drawn.
  if (uploadedVersion_ != pixelsVersion_) {
    glBindTexture(GL_TEXTURE_2D, ownTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pictureWidth_, pictureHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    uploadedVersion_ = pixelsVersion_;
  }
  return ownTexture_;
}

void RawImage::Fill(WidgetMesh& mesh) {
  if (!HasPicture()) return;
  mesh.texture = WidgetMesh::Texture::Raw;
  mesh.raw = this;
  Vec4 r = LocalRect();
  // uvRect counts v from the bottom; CPU pictures have their first row at the top (v = 0 there when uploaded).
  bool rowsFromBottom = nativeTexture_ != 0 && nativeFlipY_;
  float v0 = uvRect_.y, v1 = uvRect_.y + uvRect_.w;
  // For the full rectangle this turns v from 0..1 into 1..0, so the quad's bottom edge samples the
  // last stored row and the picture stands upright.
  if (!rowsFromBottom) {
    v0 = 1 - v0;
    v1 = 1 - v1;
  }
  Color c = GetColor();
  // Only the colour's red, green and blue go into the quad; its alpha is left out here.
  c.a = 1;
  mesh.Quad({r.x, r.y}, {r.x + r.z, r.y + r.w}, {uvRect_.x, v0}, {uvRect_.x + uvRect_.z, v1}, c);
}

}  // namespace engine
