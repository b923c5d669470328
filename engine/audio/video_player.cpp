/*
 * Plays a video file on a scene object by keeping a clock and showing the decoded picture due at
 * that time on the target's video sinks. Preparing starts a decoder, whose result is posted to the
 * main thread and ends in `OnPrepared`, which also starts a play asked for earlier. `Advance` then
 * moves the clock, takes pictures and handles the end or the loop. A generation number, raised by
 * each reset and each preparation, lets late results be recognised and dropped.
 */
#include "engine/audio/video_player.hpp"

#include <cmath>

#include "engine/assets/content.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/video_decoder.hpp"
#include "engine/audio/video_sink.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/scene/object.hpp"

namespace engine {

// Adds only a name nested in the player. Destroying it joins the decoding thread, so letting go of
// `decoder_` can take a moment.
class VideoPlayer::Decoder : public audio_detail::VideoDecoder {
 public:
  using VideoDecoder::VideoDecoder;
};

TARNMAIN_COMPONENT(VideoPlayer);

std::string VideoPlayer::StreamingPath(const std::string& file) { return std::string(kStreamingFolder) + "/" + file; }

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() {
  if (watched_) audio_detail::Unregister(this);
}

void VideoPlayer::Fields(FieldVisitor& v) {
  v("url", url_);
  v("playOnAwake", playOnAwake_);
  v("isLooping", looping_);
  v("target", target_);
}

// Shows the current picture at once, so a paused video appears on the new target without waiting
// for the next picture.
void VideoPlayer::SetTarget(Object* target) {
  target_.Reset(target);
  Show();
}

void VideoPlayer::Show() {
  Object* target = target_.Get();
  if (!target) return;
  for (auto* sink : target->GetComponents<VideoSink>()) {
    if (frame_.pixels.empty()) {
      sink->ClearVideoFrame();
    } else {
      sink->ShowVideoFrame(frame_);
    }
  }
}

void VideoPlayer::OnEnable() {
  if (playOnAwake_) Play();
}

// Pausing keeps the clock and the decoder, so a later `Play` goes on from the same place.
void VideoPlayer::OnDisable() {
  if (playing_) Pause();
}

void VideoPlayer::OnDestroy() {
  Reset();
  if (watched_) audio_detail::Unregister(this);
  watched_ = false;
}

void VideoPlayer::Watch() {
  if (watched_) return;
  watched_ = true;
  audio_detail::Register(this);
}

void VideoPlayer::SetUrl(std::string url) {
  if (url == url_) return;
  Reset();
  url_ = std::move(url);
}

// Returns to the unprepared state. A result the old decoder has already posted carries the former
// generation and is ignored.
void VideoPlayer::Reset() {
  ++generation_;
  decoder_.reset();
  preparing_ = prepared_ = playing_ = paused_ = playWhenPrepared_ = false;
  error_.clear();
  time_ = length_ = frameRate_ = 0;
  ClearFrame();
}

void VideoPlayer::ClearFrame() {
  if (frame_.pixels.empty() && frame_.width == 0) return;
  frame_ = VideoFrame();
  ++frameVersion_;
  Show();
}

// Does nothing while preparing or prepared. A failed attempt leaves both flags false, so calling
// it again tries afresh.
void VideoPlayer::Prepare() {
  if (preparing_ || prepared_) return;
  ++generation_;
  error_.clear();
  preparing_ = true;
  Ref<VideoPlayer> self(this);
  std::uint64_t generation = generation_;
  auto report = [self, generation](std::string error) {
    if (self && self->generation_ == generation) self->OnPrepared(std::move(error));
  };

  std::string file;
  std::string early;
  if (url_.empty()) {
    early = "no video is set";
  } else if (!Content::IsSafePath(url_)) {
    early = "the path leaves the content folders";
  } else if (auto found = Content::Resolve(url_)) {
    file = *found;
  } else {
    early = "the file does not exist";
  }
  if (!early.empty()) {
    // Takes the same route as a decoder's result, so every failure arrives through `OnPrepared`.
    MainThread::Post([report, early] { report(early); });
    return;
  }
  // The callback runs on the decoder's thread, so it only posts and leaves the player's state to
  // the main thread.
  decoder_ = std::make_shared<Decoder>(url_, file, [report](std::string error) {
    MainThread::Post([report, error = std::move(error)] { report(error); });
  });
}

void VideoPlayer::OnPrepared(std::string error) {
  preparing_ = false;
  // Event handlers may stop the player or change its url. Comparing generations after each event
  // keeps the rest from acting on a new state.
  std::uint64_t generation = generation_;
  if (!error.empty()) {
    decoder_.reset();
    error_ = "The video " + (url_.empty() ? std::string("(none)") : url_) + " cannot be played: " + error;
    playWhenPrepared_ = false;
    Log::Error("{}", error_);
    errorReceived.Raise(*this, error_);
    if (generation_ == generation) prepareCompleted.Raise(*this);
    return;
  }
  auto info = decoder_->GetInfo();
  prepared_ = true;
  length_ = info.length;
  frameRate_ = info.frameRate;
  time_ = 0;
  // With the clock at 0 this shows an opening picture stamped 0 even if nobody has asked to play.
  TakeFrames();
  prepareCompleted.Raise(*this);
  if (generation_ == generation && prepared_ && playWhenPrepared_) {
    playWhenPrepared_ = false;
    Play();
  }
}

void VideoPlayer::Play() {
  if (HasError()) return;
  if (!prepared_) {
    playWhenPrepared_ = true;
    Prepare();
    return;
  }
  if (playing_) return;
  playing_ = true;
  paused_ = false;
  // The first `Advance` after this is skipped, so time from before the play is not counted.
  fresh_ = true;
  Watch();
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() { Reset(); }

// The time of the picture shown, not of the clock: at 0.05 s with the 0.04 s picture up, it reads
// 0.04.
float VideoPlayer::PlaybackTime() const { return frame_.pixels.empty() ? 0 : frame_.time; }

void VideoPlayer::TakeFrames() {
  if (!decoder_ || !decoder_->Take(time_, frame_)) return;
  ++frameVersion_;
  Show();
}

void VideoPlayer::Advance(float seconds) {
  if (!playing_ || !decoder_) return;
  if (!IsActiveAndEnabled()) return;
  if (fresh_) {
    fresh_ = false;
    return;
  }
  time_ += seconds;
  TakeFrames();
  // Waits for the clock as well, so the last picture stays up for its full duration.
  if (!decoder_->Finished() || time_ < decoder_->EndTime()) return;
  float end = decoder_->EndTime();
  if (looping_) {
    // Carries the overshoot into the next pass: a clock of 10.25 s with an end at 10 s goes on
    // from 0.25 s.
    time_ = end > 0 ? std::fmod(time_ - end, end) : 0;
    if (!(time_ >= 0)) time_ = 0;
    decoder_->Restart();
  } else {
    playing_ = false;
  }
  // Raised at the end with or without looping, and last, because a handler may reset the player.
  loopPointReached.Raise(*this);
}

}  // namespace engine
