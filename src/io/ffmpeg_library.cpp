/*
 * Loads FFmpeg's avutil, avcodec and avformat at run time, by file names that carry the major
 * versions of the headers compiled against, and binds each function the decoder uses into one
 * static FfmpegLibrary. load_ffmpeg runs the loading once per process and hands every caller the
 * same result: the bound table, or a failure text.
 */
#include "io/ffmpeg_library.h"

#include <string>

#include "util/runtime_library.h"

namespace varek {

// Gives "lib", the name, ".so." and the major version stringified at compile time, so the library
// loaded has the major version the headers describe.
#define VAREK_FFMPEG_FILE(name, major) "lib" name ".so." AV_STRINGIFY(major)

// The order here is the index the handles array and the three binding lambdas use: 0 avutil, 1
// avcodec, 2 avformat.
const char* const FFMPEG_LIBRARY_FILES[3] = {
    VAREK_FFMPEG_FILE("avutil", LIBAVUTIL_VERSION_MAJOR),
    VAREK_FFMPEG_FILE("avcodec", LIBAVCODEC_VERSION_MAJOR),
    VAREK_FFMPEG_FILE("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

#undef VAREK_FFMPEG_FILE

namespace {

Result<const FfmpegLibrary*> load_libraries() {
    using R = Result<const FfmpegLibrary*>;
    void* handles[3] = {};
    // Libraries open in order; when one fails, the call fails with that library's text and the
    // ones already opened stay open.
    for (std::size_t k = 0; k < 3; ++k) {
        // The handles stay open for the process's life: decoders may be in
        // use on several threads, and nothing would gain from closing them.
        const Result<void*> opened = open_runtime_library(FFMPEG_LIBRARY_FILES[k]);
        if (!opened) return R::failure(opened.error());
        handles[k] = *opened;
    }
    // Static, so the returned pointer stays valid after the call; it is filled only here, inside
    // load_ffmpeg's one-time initialisation.
    static FfmpegLibrary library;
    std::string missing;
    bool ok = true;
    // Each lambda binds a name from one library's handle; ok stays true only if every bind
    // succeeds, and each bind is handed `missing` along with the library's file name.
    const auto util = [&](const char* name, auto& function) {
        ok &= bind_symbol(handles[0], FFMPEG_LIBRARY_FILES[0], name, function, missing);
    };
    const auto codec = [&](const char* name, auto& function) {
        ok &= bind_symbol(handles[1], FFMPEG_LIBRARY_FILES[1], name, function, missing);
    };
    const auto format = [&](const char* name, auto& function) {
        ok &= bind_symbol(handles[2], FFMPEG_LIBRARY_FILES[2], name, function, missing);
    };
    util("av_strerror", library.strerror);
    util("av_malloc", library.malloc);
    util("av_free", library.free);
    util("av_freep", library.freep);
    util("av_sample_fmt_is_planar", library.sample_fmt_is_planar);
    util("av_get_packed_sample_fmt", library.get_packed_sample_fmt);
    util("av_frame_alloc", library.frame_alloc);
    util("av_frame_free", library.frame_free);
    util("av_frame_unref", library.frame_unref);
    codec("av_packet_alloc", library.packet_alloc);
    codec("av_packet_free", library.packet_free);
    codec("av_packet_unref", library.packet_unref);
    codec("avcodec_find_decoder", library.find_decoder);
    codec("avcodec_alloc_context3", library.alloc_context3);
    codec("avcodec_free_context", library.free_context);
    codec("avcodec_parameters_to_context", library.parameters_to_context);
    codec("avcodec_open2", library.open2);
    codec("avcodec_send_packet", library.send_packet);
    codec("avcodec_receive_frame", library.receive_frame);
    format("avio_alloc_context", library.io_alloc_context);
    format("avio_context_free", library.io_context_free);
    format("avformat_alloc_context", library.format_alloc_context);
    format("avformat_open_input", library.open_input);
    format("avformat_close_input", library.close_input);
    format("avformat_find_stream_info", library.find_stream_info);
    format("av_read_frame", library.read_frame);
    // A half-bound library is never used.
    if (!ok) return R::failure(missing);
    return &library;
}

}  // namespace

Result<const FfmpegLibrary*> load_ffmpeg() {
    // Initialised once, by the first caller; C++ makes the others wait.
    static const Result<const FfmpegLibrary*> loaded = load_libraries();
    // Returns the stored result each time, so a failed load stays failed for the process's life
    // and later calls never retry it.
    return loaded;
}

}  // namespace varek
