#pragma once
// Decoding the sample files that a restored host state or an opened song
// names, on a thread of the instance's own ("varek-samples"), so that
// neither the host's main thread nor the editor's ever waits for a decoder:
// the state or song is in place at once, and each slot's sample sounds when
// its decode lands, delivered the way a sample the user loads arrives (its
// overview for the editor and its audio for the engine, together:
// soundgen/slot_sample_delivery.h). The stored paths are never changed here,
// so a state saved before its samples land still names them all.
//
// A file that several slots name is decoded once and its samples shared. A
// later request for a slot replaces what an earlier one still had waiting
// for it, and a decode that no slot wants any more is abandoned half-way.
// The samples of the instance together stay within MAX_HELD_SAMPLE_FRAMES:
// a file that would pass it is refused by name.
//
// A slot is left exactly as the request says: a file that did not load (not
// found, not decodable, refused) leaves the slots that named it empty, never
// with the sample they held before, and a slot the request empties holds
// nothing. The file is logged and named in the notice, one line per file,
// which the editor shows until it is dismissed or the next request comes;
// notice_changes() tells the editor's frame watch that it changed.
//
// The thread starts with the first request; the loader's destruction
// abandons the decode in flight and joins it.

#include <array>
#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "framework/log_route.h"
#include "io/audio_decoding.h"
#include "params/sample_paths.h"
#include "soundgen/slot_sample_delivery.h"

namespace varek {

// The file each slot is to load; none leaves the slot as it is.
using SlotFileNames = std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT>;

// What a request asks of the slots: the files to load, and the slots to
// empty (a slot named in both loads its file).
struct SlotFileRequest {
    SlotFileNames files;
    std::bitset<SAMPLE_SLOT_COUNT> emptied;
};

// Any thread. The request that leaves the first `paths.size()` slots (at
// most 16) as a song or state names them: a path is loaded, none empties
// the slot. The slots past them keep what they hold.
SlotFileRequest slots_as_named(std::span<const std::optional<std::string>> paths);

// A decoder that keeps the limits it is given (load_audio_mono_within).
using LimitedSampleDecoder =
    std::function<Result<MonoAudio>(const std::filesystem::path&, const DecodeLimits&)>;
// A decoder without limits, as the editor's callers and their tests give one.
using PlainSampleDecoder = std::function<Result<MonoAudio>(const std::filesystem::path&)>;

// The notice's most lines; the files past them are counted in one more.
inline constexpr std::size_t SAMPLE_NOTICE_LINES = 4;

class SampleFileLoader {
public:
    // Any thread but the audio thread. Deliveries go to the overviews and
    // commands of `targets` (its paths are not used). No thread runs yet.
    explicit SampleFileLoader(SlotSampleTargets targets,
                              LimitedSampleDecoder decode = load_audio_mono_within);
    // Any thread but the audio thread and the loader's own. Abandons the
    // decode in flight and joins the thread.
    ~SampleFileLoader();
    SampleFileLoader(const SampleFileLoader&) = delete;
    SampleFileLoader& operator=(const SampleFileLoader&) = delete;

    // Any thread but the audio thread; never waits for a decode. Every slot
    // named in `files` is to load that file; the others keep what they hold
    // and what they wait for. Clears the notice. A given `decode` decodes
    // this request's files instead of the loader's own decoder (the total
    // is still kept, after the decode).
    void load(const SlotFileNames& files, const PlainSampleDecoder& decode = {});
    // The same, and every slot in `request.emptied` that names no file is
    // emptied (in turn with the loads, on the loader's thread).
    void load(const SlotFileRequest& request, const PlainSampleDecoder& decode = {});

    // Main thread, before the first request: the instance's log, which
    // takes the lines about files that did not load (else the plug-in's
    // own log).
    void use_log_route(std::shared_ptr<const LogRoute> route) { log_route_ = std::move(route); }

    // Any thread. No slot waits for a file and no decode runs.
    bool idle() const;

    // Any thread. The files that did not load since the last request.
    std::optional<std::string> notice() const;
    void dismiss_notice();
    // Any thread. Counts the notice's changes (a line added, the notice
    // cleared), so that a window showing it knows to draw again.
    std::uint64_t notice_changes() const { return notice_changes_.load(std::memory_order_acquire); }

private:
    using DecoderHandle = std::shared_ptr<const PlainSampleDecoder>;
    struct SlotWant {
        std::optional<std::string> path;  // none: the slot is to be emptied
        DecoderHandle decode;             // null: the loader's own
        bool waiting = false;
    };
    struct Decode {
        std::optional<std::string> path;  // none: the slots are emptied
        DecoderHandle decode;
        std::bitset<SAMPLE_SLOT_COUNT> slots;  // still wanting it
    };

    void run();
    bool any_waiting_locked() const;
    // Under mutex_, with a slot waiting: the first waiting slot's file, with
    // every waiting slot that names it (they wait no more).
    Decode take_next_locked();
    Result<MonoAudio> decode_file(const Decode& decode);
    void deliver(const Decode& decode, MonoAudio audio);
    // Empties the slots of `slots` that wait for nothing newer.
    void empty_slots(std::bitset<SAMPLE_SLOT_COUNT> slots);
    bool still_wanted(std::size_t slot) const;
    void note_failure(const std::string& path, const std::string& error);
    void log_warning(const std::string& line) const;
    void clear_notice_locked();

    const SlotSampleTargets targets_;
    std::shared_ptr<const LogRoute> log_route_;  // set before the thread starts
    const LimitedSampleDecoder decode_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::array<SlotWant, SAMPLE_SLOT_COUNT> wants_;  // guarded by mutex_
    std::optional<Decode> in_flight_;                // guarded by mutex_
    std::vector<std::string> notice_lines_;          // guarded by mutex_
    std::size_t notice_more_ = 0;                    // guarded by mutex_: failures past the lines
    bool delivering_ = false;                        // guarded by mutex_
    bool stopping_ = false;                          // guarded by mutex_
    std::atomic<bool> cancel_{false};                // the decode in flight is abandoned
    std::atomic<std::uint64_t> notice_changes_{0};
    std::thread thread_;
};

}  // namespace varek
