/*
 * Makes small MP4 files for tests, in which each picture is one flat colour worked out from its
 * index, so that a decoded picture can be told by its colour. The writer sets up muxer and
 * encoder, sends the pictures through the encoder, flushes it and closes the file. A failed step
 * turns a flag false that holds back later steps, while the cleanup at the end still runs.
 */
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <string>

namespace video_fixture {

/// The colour of picture `index` of a test video.
inline std::array<int, 3> ColourOf(int index) { return {(index * 40) % 256, 255 - (index * 40) % 256, 128}; }

/// Writes an MP4 file of `frames` plain-coloured pictures (`ColourOf`) at `fps`; false when it cannot.
inline bool WriteVideo(const std::string& file, int frames, int fps = 10, int width = 64, int height = 48) {
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mp4", file.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name("mpeg4");
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->width = width;
  context->height = height;
  // One tick is one picture, so a picture's index serves as its timestamp.
  context->time_base = {1, fps};
  context->framerate = {fps, 1};
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->gop_size = 5;
  context->bit_rate = 400000;
  // The container wants the codec's headers in its own header, and the encoder must know before it
  // is opened.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = avcodec_open2(context, codec, nullptr) >= 0;
  // Copied after opening, since opening the encoder fills in those headers.
  ok = ok && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
  stream->time_base = context->time_base;
  ok = ok && avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(format, nullptr) >= 0;
  AVFrame* picture = av_frame_alloc();
  picture->format = context->pix_fmt;
  picture->width = width;
  picture->height = height;
  ok = ok && av_frame_get_buffer(picture, 0) >= 0;
  AVPacket* packet = av_packet_alloc();
  auto drain = [&] {
    // One picture may yield no packet or several, so packets are taken until the encoder has none
    // ready.
    while (avcodec_receive_packet(context, packet) == 0) {
      packet->duration = 1;  // without it the last picture falls outside the file's edit list
      // Writing the header may change the stream's time base: from 1/10 to 1/10240, timestamp 3
      // becomes 3072.
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(format, packet);
    }
  };
  for (int i = 0; ok && i < frames; ++i) {
    // The encoder may still hold the last picture's buffer; this gives a fresh one if so.
    av_frame_make_writable(picture);
    auto [r, g, b] = ColourOf(i);
    // Whole-number conversion in 256ths, with 128 added for rounding. Picture 0, (0, 255, 128),
    // gives y 157, u 111, v 26.
    int y = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
    int u = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
    int v = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
    // Rows are stepped by linesize, which may be wider than the picture.
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) picture->data[0][row * picture->linesize[0] + col] = y;
    // Colour is stored at half the width and height.
    for (int row = 0; row < height / 2; ++row)
      for (int col = 0; col < width / 2; ++col) {
        picture->data[1][row * picture->linesize[1] + col] = u;
        picture->data[2][row * picture->linesize[2] + col] = v;
      }
    picture->pts = i;
    ok = avcodec_send_frame(context, picture) >= 0;
    drain();
  }
  // A null picture tells the encoder that no more come, so the drain gets what it held back.
  avcodec_send_frame(context, nullptr);
  drain();
  if (ok) av_write_trailer(format);
  av_packet_free(&packet);
  av_frame_free(&picture);
  avcodec_free_context(&context);
  if (format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

}  // namespace video_fixture
