#pragma once

namespace engine {

struct VideoFrame;

/// Shows a video player's pictures: a component on the player's target object that implements it receives each
/// new picture as it becomes current (pixels RGBA, rows from the top) and a clear when the player stops or changes
/// its file. Called on the main thread, during the frame's audio work, before drawing.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  virtual void ShowVideoFrame(const VideoFrame& frame) = 0;
  virtual void ClearVideoFrame() {}
};

}  // namespace engine
