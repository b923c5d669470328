/*
 * Turns one video file into a short queue of RGBA pictures with times in seconds, using the FFmpeg
 * libraries loaded at run time. A thread started by the constructor opens the file, reports the
 * result through the callback and then decodes whenever the queue has room. The queue, the spare
 * pixel buffers and the flags are shared under one mutex, while the FFmpeg state is touched by
 * that thread alone as long as it runs. The caller takes pictures by time, which makes room and
 * wakes the thread; a restart empties the queue and leaves the seek to the thread.
 */
#include "engine/audio/video_decoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace engine::audio_detail {
namespace {

/// Pictures decoded ahead of playback.
constexpr std::size_t kAhead = 3;
/// Broken packets in a row after which the stream counts as ended.
constexpr int kMaxBadPackets = 64;
/// The frame rate assumed when the file states none.
constexpr float kFallbackFrameRate = 30;

/// The video libraries, opened on first use by a decoder's thread. Linked into the program, they and the hundred
/// and more libraries they bring were loaded and bound before it started (some forty milliseconds here), and the
/// game's start-up waited for that before anything else.
struct Libraries {
  // The slots take their types from the FFmpeg headers through `decltype`, so calls through the
  // table are type-checked like direct ones. They are null until `Av` fills them, so check
  // `loaded` before using them.
  decltype(&::av_strerror) av_strerror = nullptr;
  decltype(&::av_log_set_level) av_log_set_level = nullptr;
  decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
  decltype(&::av_frame_free) av_frame_free = nullptr;
  decltype(&::av_frame_unref) av_frame_unref = nullptr;
  decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
  decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
  decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
  decltype(&::avcodec_open2) avcodec_open2 = nullptr;
  decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
  decltype(&::av_packet_free) av_packet_free = nullptr;
  decltype(&::av_packet_unref) av_packet_unref = nullptr;
  decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
  decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
  decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
  decltype(&::avformat_open_input) avformat_open_input = nullptr;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
  decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
  decltype(&::avformat_close_input) avformat_close_input = nullptr;
  decltype(&::av_read_frame) av_read_frame = nullptr;
  decltype(&::av_seek_frame) av_seek_frame = nullptr;
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
  decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;
  // True only when all four libraries opened and every function was found; otherwise `error` says
  // why not.
  bool loaded = false;
  std::string error;
};

// Looks up one function and stores it in `slot`. A library that failed to open gives a null slot
// and false, so the caller can pass its handle on unchecked.
template <class F>
bool Resolve(void* library, const char* name, F& slot) {
  slot = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  return slot != nullptr;
}

// Builds the table on the first call and returns the same one afterwards. A local static is
// initialised once even when several decoder threads arrive together. The library handles are
// never closed, which keeps the pointers valid.
const Libraries& Av() {
  static const Libraries libraries = [] {
    Libraries table;
    auto open = [&table](const char* soname) {
      void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
      if (!library && table.error.empty()) table.error = dlerror();
      return library;
    };
    // The name ends in the major version of the headers compiled against, because structures such
    // as AVFrame are read directly here and their layout may differ between major versions.
    void* avutil = open("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
    void* avcodec = open("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
    void* avformat = open("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
    void* swscale = open("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));
    bool ok = true;
    // `Resolve` stands before `&& ok` so that it runs even after an earlier miss; the other way
    // round, one miss would leave the later slots untried.
    ok = Resolve(avutil, "av_strerror", table.av_strerror) && ok;
    ok = Resolve(avutil, "av_log_set_level", table.av_log_set_level) && ok;
    ok = Resolve(avutil, "av_frame_alloc", table.av_frame_alloc) && ok;
    ok = Resolve(avutil, "av_frame_free", table.av_frame_free) && ok;
    ok = Resolve(avutil, "av_frame_unref", table.av_frame_unref) && ok;
    ok = Resolve(avcodec, "avcodec_free_context", table.avcodec_free_context) && ok;
    ok = Resolve(avcodec, "avcodec_alloc_context3", table.avcodec_alloc_context3) && ok;
    ok = Resolve(avcodec, "avcodec_parameters_to_context", table.avcodec_parameters_to_context) && ok;
    ok = Resolve(avcodec, "avcodec_open2", table.avcodec_open2) && ok;
    ok = Resolve(avcodec, "av_packet_alloc", table.av_packet_alloc) && ok;
    ok = Resolve(avcodec, "av_packet_free", table.av_packet_free) && ok;
    ok = Resolve(avcodec, "av_packet_unref", table.av_packet_unref) && ok;
    ok = Resolve(avcodec, "avcodec_send_packet", table.avcodec_send_packet) && ok;
    ok = Resolve(avcodec, "avcodec_receive_frame", table.avcodec_receive_frame) && ok;
    ok = Resolve(avcodec, "avcodec_flush_buffers", table.avcodec_flush_buffers) && ok;
    ok = Resolve(avformat, "avformat_open_input", table.avformat_open_input) && ok;
    ok = Resolve(avformat, "avformat_find_stream_info", table.avformat_find_stream_info) && ok;
    ok = Resolve(avformat, "av_find_best_stream", table.av_find_best_stream) && ok;
    ok = Resolve(avformat, "avformat_close_input", table.avformat_close_input) && ok;
    ok = Resolve(avformat, "av_read_frame", table.av_read_frame) && ok;
    ok = Resolve(avformat, "av_seek_frame", table.av_seek_frame) && ok;
    ok = Resolve(swscale, "sws_freeContext", table.sws_freeContext) && ok;
    ok = Resolve(swscale, "sws_getCachedContext", table.sws_getCachedContext) && ok;
    ok = Resolve(swscale, "sws_scale", table.sws_scale) && ok;
    table.loaded = ok && table.error.empty();
    if (!table.loaded && table.error.empty()) table.error = "a function is missing from them";
    if (table.loaded) table.av_log_set_level(AV_LOG_QUIET);
    return table;
  }();
  return libraries;
}

std::string Describe(int code) {
  const Libraries& av = Av();
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// The FFmpeg state of one open file. `Open` creates it only after the libraries have loaded, so
// the destructor can call through the table.
struct VideoDecoder::Codec {
  AVFormatContext* format = nullptr;
  AVCodecContext* context = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  int stream = -1;
  // Seconds per timestamp unit. With 1/90000 and a `startPts` of 3000, a stamp of 183000 is
  // (183000 - 3000) / 90000 = 2 seconds.
  double timeBase = 0;
  std::int64_t startPts = 0;
  // Time of the last picture given out, or -1 before the first, so that a picture at 0 counts as
  // later.
  float lastTime = -1;
  float frameDuration = 1 / kFallbackFrameRate;
  bool draining = false;
  /// `packet` waits to be sent.
  bool holding = false;

  // Also cleans up after an `Open` that gave up halfway: these functions accept members that are
  // still null.
  ~Codec() {
    const Libraries& av = Av();
    av.sws_freeContext(scaler);
    av.av_frame_free(&picture);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&context);
    av.avformat_close_input(&format);
  }
};

VideoDecoder::VideoDecoder(std::string url, std::string file, std::function<void(std::string)> opened)
    : url_(std::move(url)), file_(std::move(file)), opened_(std::move(opened)) {
  // Started in the body, when every member the thread uses has been constructed.
  thread_ = std::thread([this] { Run(); });
}

// Blocks until the thread ends, which includes an opening or a decode in progress. The flag is set
// under the mutex so that the thread cannot miss it between testing its condition and going to
// sleep.
VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// Returns an empty string on success, otherwise a phrase that completes an error message. On
// failure `codec_` may be half filled; `Run` then discards it.
std::string VideoDecoder::Open() {
  const Libraries& av = Av();
  if (!av.loaded) return "cannot be played: the video libraries cannot be loaded (" + av.error + ")";
  codec_ = std::make_unique<Codec>();
  Codec& c = *codec_;
  if (int code = av.avformat_open_input(&c.format, file_.c_str(), nullptr, nullptr); code < 0)
    return "cannot be opened (" + Describe(code) + ")";
  if (int code = av.avformat_find_stream_info(c.format, nullptr); code < 0)
    return "cannot be read (" + Describe(code) + ")";
  const AVCodec* decoder = nullptr;
  c.stream = av.av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (c.stream < 0) return "has no video stream";
  AVStream* stream = c.format->streams[c.stream];
  if (!decoder) return "uses a video encoding that cannot be decoded";
  c.context = av.avcodec_alloc_context3(decoder);
  if (!c.context || av.avcodec_parameters_to_context(c.context, stream->codecpar) < 0)
    return "has video parameters that cannot be used";
  // One thread per video: the pictures are small, and the decoder has a thread of its own already.
  c.context->thread_count = 1;
  if (int code = av.avcodec_open2(c.context, decoder, nullptr); code < 0)
    return "cannot be decoded (" + Describe(code) + ")";
  // The limit bounds the memory for one picture: 8192 x 8192 x 4 bytes is 256 MiB.
  if (c.context->width <= 0 || c.context->height <= 0 || c.context->width > 8192 || c.context->height > 8192)
    return "has a picture size that cannot be shown";
  c.packet = av.av_packet_alloc();
  c.picture = av.av_frame_alloc();
  c.timeBase = av_q2d(stream->time_base);
  c.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

  Info info;
  info.width = c.context->width;
  info.height = c.context->height;
  // A rate of 30000/1001 gives about 29.97 pictures a second and a `frameDuration` of about 0.0334
  // s. Without a usable rate `info.frameRate` is 0 and the fallback duration stays.
  AVRational rate = stream->r_frame_rate.num > 0 ? stream->r_frame_rate : stream->avg_frame_rate;
  info.frameRate = rate.num > 0 && rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 0;
  if (info.frameRate > 0) c.frameDuration = 1 / info.frameRate;
  // The stream counts its duration in its own time base, the container in units of 1/AV_TIME_BASE
  // second. When neither states one, the length stays 0.
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    info.length = static_cast<float>(stream->duration * c.timeBase);
  } else if (c.format->duration != AV_NOPTS_VALUE && c.format->duration > 0) {
    info.length = static_cast<float>(static_cast<double>(c.format->duration) / AV_TIME_BASE);
  }

  // Decoded before success is reported, so a file whose pictures cannot be decoded fails here and
  // the player finds a picture waiting.
  VideoFrame first;
  if (!DecodeNext(first)) return "has no picture that can be decoded";
  std::lock_guard lock(mutex_);
  info_ = info;
  ready_.push_back(std::move(first));
  return {};
}

// Alternates between feeding packets and asking for a picture, since one packet need not yield one
// picture. Runs without the mutex. `bad` starts at 0 for each picture, so scattered damage does
// not add up over a long file.
bool VideoDecoder::DecodeNext(VideoFrame& frame) {
  const Libraries& av = Av();
  Codec& c = *codec_;
  int bad = 0;
  for (;;) {
    if (c.holding) {
      // A decoder that is full takes the packet again once a picture has been received.
      int sent = av.avcodec_send_packet(c.context, c.packet);
      if (sent != AVERROR(EAGAIN)) {
        av.av_packet_unref(c.packet);
        c.holding = false;
        if (sent < 0 && ++bad > kMaxBadPackets) return false;
      }
    }
    int received = av.avcodec_receive_frame(c.context, c.picture);
    if (received == 0) break;
    if (received == AVERROR_EOF) return false;
    // The decoder wanting more input is normal only when no packet is held. Anything else counts
    // as a failure, which keeps the loop from spinning forever.
    if (received != AVERROR(EAGAIN) || c.holding) {
      if (++bad > kMaxBadPackets) return false;
      continue;
    }
    if (c.draining) return false;
    if (av.av_read_frame(c.format, c.packet) < 0) {
      // The end of the file: the decoder gives out what it still holds.
      c.draining = true;
      av.avcodec_send_packet(c.context, nullptr);
      continue;
    }
    if (c.packet->stream_index == c.stream) {
      c.holding = true;
    } else {
      av.av_packet_unref(c.packet);
    }
  }

  AVFrame* p = c.picture;
  if (p->width <= 0 || p->height <= 0 || p->width > 8192 || p->height > 8192) return false;
  // The size stays the same, so only the pixel format is converted. The cached scaler is replaced
  // by itself when the stream changes its size or format midway.
  c.scaler = av.sws_getCachedContext(c.scaler, p->width, p->height, static_cast<AVPixelFormat>(p->format), p->width,
                                     p->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!c.scaler) return false;
  frame.width = p->width;
  frame.height = p->height;
  // Rows are packed without padding: a 640 pixel wide picture has a stride of 2560 bytes. A
  // recycled buffer of the same size needs no new allocation.
  frame.pixels.resize(static_cast<std::size_t>(p->width) * p->height * 4);
  std::uint8_t* planes[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
  int strides[4] = {p->width * 4, 0, 0, 0};
  av.sws_scale(c.scaler, p->data, p->linesize, 0, p->height, planes, strides);

  std::int64_t pts = p->best_effort_timestamp;
  float time =
      pts == AV_NOPTS_VALUE ? c.lastTime + c.frameDuration : static_cast<float>((pts - c.startPts) * c.timeBase);
  // Covers negative stamps and a first picture without one: -1 + 1/30 is below 0, so it becomes 0.
  if (!(time >= 0)) time = std::max(0.0f, c.lastTime + c.frameDuration);
  // Pictures come in presentation order; a stamp that goes back is taken as the next picture.
  if (time <= c.lastTime) time = c.lastTime + c.frameDuration;
  frame.time = time;
  c.lastTime = time;
  av.av_frame_unref(p);
  return true;
}

// The thread's body. After a failed `Open` it frees the codec, reports and ends; otherwise it
// loops until `quit_`.
void VideoDecoder::Run() {
  std::string error = Open();
  if (!error.empty()) codec_.reset();
  opened_(error);
  if (!error.empty()) return;
  for (;;) {
    std::uint64_t epoch;
    VideoFrame frame;
    {
      std::unique_lock lock(mutex_);
      // A restart wakes the thread even when the queue is full or the stream has ended.
      wake_.wait(lock, [this] { return quit_ || restart_ || (!ended_ && ready_.size() < kAhead); });
      if (quit_) return;
      if (restart_) {
        restart_ = false;
        ended_ = false;
        // Seeking reads the file, so it runs unlocked and `Take` need not wait for it.
        lock.unlock();
        Codec& c = *codec_;
        const Libraries& av = Av();
        av.av_seek_frame(c.format, c.stream, c.startPts, AVSEEK_FLAG_BACKWARD);
        // Drops pictures of the old pass and lets a drained decoder accept packets again.
        av.avcodec_flush_buffers(c.context);
        c.draining = false;
        if (c.holding) av.av_packet_unref(c.packet);
        c.holding = false;
        c.lastTime = -1;
        continue;
      }
      // Remembers which pass the coming decode belongs to. Without the check afterwards, a picture
      // from second 12 could land at the head of the restarted queue and hold back all the new
      // ones.
      epoch = epoch_;
      if (!spare_.empty()) {
        frame.pixels = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    bool decoded = DecodeNext(frame);
    std::lock_guard lock(mutex_);
    if (epoch != epoch_) continue;  // a restart came meanwhile: this picture belongs to the old pass
    if (decoded) {
      ready_.push_back(std::move(frame));
    } else {
      ended_ = true;
      // The last picture lasts for one frame too: at 9.96 s with 0.04 s per frame, the end is 10
      // s.
      endTime_ = codec_->lastTime + codec_->frameDuration;
    }
  }
}

VideoDecoder::Info VideoDecoder::GetInfo() {
  std::lock_guard lock(mutex_);
  return info_;
}

// With pictures at 0, 0.04 and 0.08 queued and a `time` of 0.05, the first is skipped, the second
// ends up in `frame` and the third stays. Skipped pixels go to `spare_`. When nothing is due,
// `frame` is left untouched.
bool VideoDecoder::Take(float time, VideoFrame& frame) {
  std::lock_guard lock(mutex_);
  bool taken = false;
  while (!ready_.empty() && ready_.front().time <= time) {
    if (!frame.pixels.empty()) spare_.push_back(std::move(frame.pixels));
    frame = std::move(ready_.front());
    ready_.pop_front();
    taken = true;
  }
  if (taken) wake_.notify_one();
  return taken;
}

bool VideoDecoder::Finished() {
  std::lock_guard lock(mutex_);
  return ended_ && ready_.empty();
}

float VideoDecoder::EndTime() {
  std::lock_guard lock(mutex_);
  return endTime_;
}

// Only marks the restart; the thread does the seek. Clearing `ended_` here makes `Finished` false
// at once, so the caller cannot see the old end again.
void VideoDecoder::Restart() {
  {
    std::lock_guard lock(mutex_);
    for (auto& frame : ready_) spare_.push_back(std::move(frame.pixels));
    ready_.clear();
    restart_ = true;
    ended_ = false;
    ++epoch_;
  }
  wake_.notify_one();
}

}  // namespace engine::audio_detail
