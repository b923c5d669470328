/*
 * Encodes a sequence of equally sized images as an MP4 through FFmpeg. The constructor opens the
 * encoder and writes the file header, each Add converts and encodes one image, and Finish flushes
 * the encoder and completes the file. Output goes to a temporary name and takes the requested path
 * only at the end of Finish.
 */
#include "tools/generator/kit/video.hpp"

#include <filesystem>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace art {

// Owns the FFmpeg objects. The pointers start null so that the destructor can also release a
// partly built state.
struct VideoWriter::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  int width = 0, height = 0;
  // Timestamp of the next frame in units of 1/fps: at 30 fps, frame 30 is shown at one second.
  int64_t next = 0;
  bool finished = false;
  std::string path, temporary;

  // A frame may yield no packet or several, so packets are read until the encoder asks for more
  // input or reports its end. Sending a null frame begins the final flush.
  void Drain(bool flush) {
    if (flush) avcodec_send_frame(codec, nullptr);
    while (true) {
      int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
      if (r < 0) throw std::runtime_error("video encoding failed for " + path);
      // The encoder counts in 1/fps, but the muxer may pick another unit when the header is
      // written. Frame 15 at 30 fps becomes 7680 in a stream that counts in 1/15360.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) throw std::runtime_error("cannot write " + path);
    }
  }

  ~State() {
    if (scale) sws_freeContext(scale);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
    if (codec) avcodec_free_context(&codec);
    if (format) {
      // Closes a file that Finish did not; after Finish the pointer is already null.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

VideoWriter::VideoWriter(const std::string& path, int width, int height, int fps) : state_(new State) {
  State& s = *state_;
  s.path = path;
  s.temporary = path + ".part.mp4";
  s.width = width;
  s.height = height;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  av_log_set_level(AV_LOG_ERROR);
  if (avformat_alloc_output_context2(&s.format, nullptr, "mp4", s.temporary.c_str()) < 0)
    throw std::runtime_error("cannot make a video file " + path);
  s.format->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) throw std::runtime_error("no video encoder for " + path);
  s.codec = avcodec_alloc_context3(encoder);
  s.codec->width = width;
  s.codec->height = height;
  s.codec->time_base = AVRational{1, fps};
  s.codec->framerate = AVRational{fps, 1};
  s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  s.codec->gop_size = fps;
  // Without B-frames, packets leave the encoder in display order.
  s.codec->max_b_frames = 0;
  s.codec->thread_count = 1;
  s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  // MP4 keeps codec parameters in the file header, and the encoder must be told so before it is
  // opened.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (std::string(encoder->name) == "libx264") {
    av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.codec->priv_data, "crf", "22", 0);
  } else {
    // For example, 640 by 480 at 30 fps gives 1,536,000 bits per second. The cast comes first so
    // the product is computed in 64 bits.
    s.codec->bit_rate = static_cast<int64_t>(width) * height * fps / 6;
  }
  if (avcodec_open2(s.codec, encoder, nullptr) < 0) throw std::runtime_error("cannot open the video encoder");
  s.stream = avformat_new_stream(s.format, nullptr);
  s.stream->time_base = s.codec->time_base;
  // Must follow avcodec_open2, which fills in the encoder's header data.
  avcodec_parameters_from_context(s.stream->codecpar, s.codec);
  if (avio_open(&s.format->pb, s.temporary.c_str(), AVIO_FLAG_WRITE) < 0)
    throw std::runtime_error("cannot write " + path);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "fflags", "+bitexact", 0);
  int header = avformat_write_header(s.format, &options);
  av_dict_free(&options);
  if (header < 0) throw std::runtime_error("cannot write " + path);
  s.frame = av_frame_alloc();
  s.frame->format = AV_PIX_FMT_YUV420P;
  s.frame->width = width;
  s.frame->height = height;
  av_frame_get_buffer(s.frame, 0);
  s.packet = av_packet_alloc();
  s.scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
}

VideoWriter::~VideoWriter() {
  // An exception leaving a destructor would end the program, so errors are dropped here; call
  // Finish directly to receive them.
  try {
    Finish();
  } catch (...) {
  }
}

void VideoWriter::Add(const Image& image) {
  State& s = *state_;
  if (image.width != s.width || image.height != s.height) throw std::runtime_error("a video frame of the wrong size");
  std::vector<uint8_t> rgba = image.ToSrgbBytes();
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  // The encoder may still hold the previous picture's buffer; this gives the frame its own copy
  // before it is overwritten.
  av_frame_make_writable(s.frame);
  const uint8_t* src[1] = {rgba.data()};
  int stride[1] = {s.width * 4};
  sws_scale(s.scale, src, stride, 0, s.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.next++;
  if (avcodec_send_frame(s.codec, s.frame) < 0) throw std::runtime_error("video encoding failed for " + s.path);
  s.Drain(false);
}

void VideoWriter::Finish() {
  State& s = *state_;
  if (s.finished) return;
  // Set before the work, so a failed Finish is not run again by the destructor.
  s.finished = true;
  s.Drain(true);
  av_write_trailer(s.format);
  // The file is closed before the rename so that buffered data is written out first.
  avio_closep(&s.format->pb);
  std::filesystem::rename(s.temporary, s.path);
}

}  // namespace art
