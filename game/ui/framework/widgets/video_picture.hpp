#pragma once
#include "engine/audio/video_sink.hpp"
#include "engine/scene/component.hpp"

/// Shows a video player's pictures in the free picture (`RawImage`) on its object: put it on the object a
/// `VideoPlayer` targets.
class VideoPicture : public engine::Component, public engine::VideoSink {
 public:
  void ShowVideoFrame(const engine::VideoFrame& frame) override;
  void ClearVideoFrame() override;
};
