#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {

/// One decoded picture of a video: `width` x `height` pixels, RGBA 8 bits each, rows from the top down.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  /// Seconds into the video.
  float time = 0;
};

/// Plays an MP4 file's first video stream into an RGBA frame that drawing uploads as a texture: the components of
/// the target object that are `VideoSink`s receive each new picture, and anyone else may compare `FrameVersion`
/// with the one it took last and read `Frame` when it has grown. The video's sound, if any, is not played. Decoding
/// runs on a thread of its own; every event is raised on the main thread.
///
/// `Prepare` opens the file and decodes the first picture. It ends with `prepareCompleted`, in a later frame, also
/// when nothing is drawn (headless), when the player was disabled meanwhile, and when the file is missing or cannot be
/// decoded: then the error, naming the file, is logged and passed to `errorReceived` first, `IsPrepared` stays false
/// and `Play` does nothing. Only `SetUrl` and `Stop` abandon a preparation (without an event). Playback time follows
/// the unscaled frame time; a disabled player, or one on an inactive object, holds its picture (as `Pause`).
///
/// Authored fields: "url" (content path, such as "video/loginconv.mp4"), "playOnAwake", "isLooping", "target" (the
/// object that shows the pictures; none by default).
class VideoPlayer final : public Component {
 public:
  /// The folder, as a content path, that holds the videos the game plays by file name.
  static constexpr const char* kStreamingFolder = "video";
  /// "video/" + file: the content path of a video the game names by its file name ("loginconv.mp4").
  static std::string StreamingPath(const std::string& file);

  /// Raised once each `Prepare` ends, success or not.
  Event<VideoPlayer&> prepareCompleted;
  /// Raised when playback reaches the end, once the player has gone back to the start (looping) or stopped.
  Event<VideoPlayer&> loopPointReached;
  /// Raised with a message naming the file when it cannot be opened or decoded.
  Event<VideoPlayer&, const std::string&> errorReceived;

  VideoPlayer();
  ~VideoPlayer() override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const std::string& Url() const { return url_; }
  /// Points the player at another file (a content path); stops and forgets the prepared one. "" clears it.
  void SetUrl(std::string url);
  bool IsLooping() const { return looping_; }
  void SetLooping(bool looping) { looping_ = looping; }
  Object* Target() const { return target_.Get(); }
  /// The object whose `VideoSink` components show the pictures; it is handed the current one at once.
  void SetTarget(Object* target);
  bool PlayOnAwake() const { return playOnAwake_; }
  /// Plays when enabled (preparing first). Default false.
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  /// Opens the file and decodes its first picture in the background; `prepareCompleted` follows. A player that is
  /// already prepared (or preparing) the same file raises nothing new.
  void Prepare();
  bool IsPrepared() const { return prepared_; }
  /// True once a `Prepare` has ended in an error (until the next `SetUrl` or `Prepare`).
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  /// Plays from where it is (the start after `Stop`); prepares first when needed and starts once prepared.
  void Play();
  /// Holds the picture where it is.
  void Pause();
  /// Stops, returns to the start and gives back the decoder and the picture: `IsPrepared` turns false, as
  /// stopping releases what preparing made.
  void Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPaused() const { return paused_; }

  /// Seconds into the video of the picture shown.
  float PlaybackTime() const;
  /// Seconds; 0 until prepared.
  float Length() const { return length_; }
  /// Pixels of a picture; 0 until prepared.
  int Width() const { return frame_.width; }
  int Height() const { return frame_.height; }
  /// Frames per second of the stream; 0 until prepared.
  float FrameRate() const { return frameRate_; }

  /// The picture to show; empty until prepared.
  const VideoFrame& Frame() const { return frame_; }
  /// Grows by one each time `Frame` changes; 0 until the first picture.
  std::uint64_t FrameVersion() const { return frameVersion_; }

  /// The audio folder's side: advances playback by `seconds` and takes the next picture.
  void Advance(float seconds);

 private:
  class Decoder;
  void Reset();
  void OnPrepared(std::string error);
  void TakeFrames();
  void ClearFrame();
  /// Hands the current picture (or a clear, when there is none) to the target's sinks.
  void Show();
  void Watch();

  std::string url_;
  bool looping_ = false;
  bool playOnAwake_ = false;
  Ref<Object> target_;

  std::shared_ptr<Decoder> decoder_;
  std::uint64_t generation_ = 0;
  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool playWhenPrepared_ = false;
  std::string error_;
  float time_ = 0;
  float length_ = 0;
  float frameRate_ = 0;
  VideoFrame frame_;
  std::uint64_t frameVersion_ = 0;
  bool fresh_ = false;
  bool watched_ = false;
};

}  // namespace engine
