/*
 * Passes each video frame to the RawImage on the same object, looked up anew at every call; where
 * there is none, both calls do nothing.
 */
#include "game/ui/framework/widgets/video_picture.hpp"

#include "engine/audio/video_player.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/raw_image.hpp"

void VideoPicture::ShowVideoFrame(const engine::VideoFrame& frame) {
  if (auto* picture = GetObject().GetComponent<engine::RawImage>())
    picture->SetPixels(frame.width, frame.height, frame.pixels.data());
}

void VideoPicture::ClearVideoFrame() {
  if (auto* picture = GetObject().GetComponent<engine::RawImage>()) picture->Clear();
}

TARNMAIN_COMPONENT(VideoPicture);
