#pragma once
// FFmpeg's libraries, loaded at run time the first time a file is decoded:
// with their codecs they pull in more than a hundred shared libraries, and a
// host that only scans the plug-in, or an instance that never loads a sample
// file, has no use for them. The functions the decoder calls are bound by
// name from the libraries whose major versions the headers were written for.
//
// Threads: load_ffmpeg from any thread but the audio thread (the first call
// loads, under a lock; the others wait for it or read what it found); the
// functions as FFmpeg documents them.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include "util/result.h"

namespace varek {

struct FfmpegLibrary {
    decltype(&::av_strerror) strerror;
    decltype(&::av_malloc) malloc;
    decltype(&::av_free) free;
    decltype(&::av_freep) freep;
    decltype(&::av_sample_fmt_is_planar) sample_fmt_is_planar;
    decltype(&::av_get_packed_sample_fmt) get_packed_sample_fmt;
    decltype(&::av_frame_alloc) frame_alloc;
    decltype(&::av_frame_free) frame_free;
    decltype(&::av_frame_unref) frame_unref;
    decltype(&::av_packet_alloc) packet_alloc;
    decltype(&::av_packet_free) packet_free;
    decltype(&::av_packet_unref) packet_unref;
    decltype(&::avcodec_find_decoder) find_decoder;
    decltype(&::avcodec_alloc_context3) alloc_context3;
    decltype(&::avcodec_free_context) free_context;
    decltype(&::avcodec_parameters_to_context) parameters_to_context;
    decltype(&::avcodec_open2) open2;
    decltype(&::avcodec_send_packet) send_packet;
    decltype(&::avcodec_receive_frame) receive_frame;
    decltype(&::avio_alloc_context) io_alloc_context;
    decltype(&::avio_context_free) io_context_free;
    decltype(&::avformat_alloc_context) format_alloc_context;
    decltype(&::avformat_open_input) open_input;
    decltype(&::avformat_close_input) close_input;
    decltype(&::avformat_find_stream_info) find_stream_info;
    decltype(&::av_read_frame) read_frame;
};

// The files the libraries are loaded from ("libavutil.so.57" and so on).
extern const char* const FFMPEG_LIBRARY_FILES[3];

// Any thread but the audio thread. The libraries, loaded and bound the
// first time; or, every time, why they could not be: the loader's error or
// "<file> has no <function>". They stay loaded for the process's life.
Result<const FfmpegLibrary*> load_ffmpeg();

}  // namespace varek
