#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/video_player.hpp"

namespace engine::audio_detail {

/// Reads one video file on a thread of its own: opens it, decodes the first picture, tells the main thread, then
/// keeps a few pictures decoded ahead of playback. FFmpeg stays inside the source file.
class VideoDecoder {
 public:
  struct Info {
    int width = 0;
    int height = 0;
    float length = 0;
    float frameRate = 0;
  };

  /// Starts reading `file` (a file system path); `url` names it in errors. `opened` runs on the decoder's thread once
  /// the first picture is decoded, with an empty error, or with the error.
  VideoDecoder(std::string url, std::string file, std::function<void(std::string error)> opened);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;

  /// Valid once `opened` has run without error.
  Info GetInfo();
  /// Moves the latest decoded picture at or before `time` into `frame` (its old pixels are reused); false when none
  /// is due.
  bool Take(float time, VideoFrame& frame);
  /// True once every picture has been decoded and taken; `EndTime` is then the end of the last one.
  bool Finished();
  float EndTime();
  /// Goes back to the first picture.
  void Restart();

 private:
  struct Codec;
  void Run();
  std::string Open();
  /// Decodes the next picture; false at the end or on an error that ends the stream.
  bool DecodeNext(VideoFrame& frame);

  std::string url_;
  std::string file_;
  std::function<void(std::string)> opened_;
  std::unique_ptr<Codec> codec_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<VideoFrame> ready_;
  std::vector<std::vector<std::uint8_t>> spare_;
  Info info_;
  bool quit_ = false;
  bool restart_ = false;
  bool ended_ = false;
  float endTime_ = 0;
  std::uint64_t epoch_ = 0;
  std::thread thread_;
};

}  // namespace engine::audio_detail
