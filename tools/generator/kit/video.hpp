#pragma once
// MP4 output (H.264 where the codec library has it, else MPEG-4 part 2), one frame at a time, made to give the
// same bytes on every run.

#include <memory>
#include <string>

#include "tools/generator/kit/image.hpp"

namespace art {

class VideoWriter {
 public:
  /// Opens `path` for a video of the given size (even numbers) and frame rate; throws on failure.
  VideoWriter(const std::string& path, int width, int height, int fps);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  /// Appends a frame of the video's size.
  void Add(const Image& frame);
  /// Flushes and closes the file; called by the destructor when not called before.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace art
