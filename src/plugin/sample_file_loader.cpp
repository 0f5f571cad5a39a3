/*
 * Keeps one want per slot under mutex_. A worker thread, started by the first request that leaves
 * a slot waiting, takes the first waiting slot's file together with every waiting slot that names
 * the same path and decoder handle. It decodes without the lock, then delivers the audio or
 * empties the slots. While that decode runs, load() edits the in-flight slot set so that only
 * slots still naming that file stay in it, and raises cancel_ when none remain. Before anything is
 * delivered or emptied, still_wanted() skips each slot that a newer request has claimed. Failures
 * are logged and added to a capped notice, and every change to the notice bumps notice_changes_.
 */
#include "plugin/sample_file_loader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "framework/log.h"
#include "util/thread_name.h"
#include "util/utf8_text.h"

namespace varek {

SlotFileRequest slots_as_named(std::span<const std::optional<std::string>> paths) {
    SlotFileRequest request;
    // Entries past SAMPLE_SLOT_COUNT are ignored, and slots past paths.size() are neither named
    // nor emptied. For example, {a, none, b} loads a into slot 0, empties slot 1 and loads b into
    // slot 2.
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT && slot < paths.size(); ++slot) {
        request.files[slot] = paths[slot];
        request.emptied.set(slot, !paths[slot]);
    }
    return request;
}

SampleFileLoader::SampleFileLoader(SlotSampleTargets targets, LimitedSampleDecoder decode)
    : targets_(std::move(targets)), decode_(std::move(decode)) {}

SampleFileLoader::~SampleFileLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_.store(true, std::memory_order_relaxed);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SampleFileLoader::load(const SlotFileNames& files, const PlainSampleDecoder& decode) {
    load(SlotFileRequest{files, {}}, decode);
}

void SampleFileLoader::load(const SlotFileRequest& request, const PlainSampleDecoder& decode) {
    // A single handle serves the whole call. Slots of this request that name the same path
    // therefore group into one decode, while two calls that pass equal decoders get distinct
    // handles and never share a decode.
    const DecoderHandle handle = decode ? std::make_shared<const PlainSampleDecoder>(decode) : nullptr;
    {
        std::lock_guard lock(mutex_);
        clear_notice_locked();
        bool any_waiting = false;
        for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
            const std::optional<std::string>& file = request.files[slot];
            // A slot that is neither named nor emptied keeps its old want, including one still
            // waiting from an earlier request.
            if (!file && !request.emptied.test(slot)) continue;
            SlotWant& want = wants_[slot];
            want = file ? SlotWant{*file, handle, true} : SlotWant{std::nullopt, nullptr, true};
            if (!in_flight_) {
                any_waiting = true;
            } else if (want.path == in_flight_->path && want.decode == in_flight_->decode) {
                // The file being decoded serves this slot too.
                want.waiting = false;
                in_flight_->slots.set(slot);
            } else {
                any_waiting = true;
                in_flight_->slots.reset(slot);
            }
        }
        // No slot wants the file in flight any more.
        if (in_flight_ && in_flight_->slots.none()) cancel_.store(true, std::memory_order_relaxed);
        // Only the first request spawns the thread; later ones just wake it. If spawning throws,
        // every want is dropped and the function returns without waking anything.
        if (any_waiting && !thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error& e) {
                for (SlotWant& w : wants_) w.waiting = false;
                notice_lines_.push_back(std::string("Samples not loaded: no thread to decode them: ") +
                                        e.what());
                notice_changes_.fetch_add(1, std::memory_order_release);
                log_warning(notice_lines_.back());
                return;
            }
        }
    }
    wake_.notify_one();
}

bool SampleFileLoader::idle() const {
    std::lock_guard lock(mutex_);
    // delivering_ counts as well because deliveries run unlocked after in_flight_ has been reset.
    return !in_flight_ && !delivering_ && !any_waiting_locked();
}

std::optional<std::string> SampleFileLoader::notice() const {
    std::lock_guard lock(mutex_);
    if (notice_lines_.empty()) return std::nullopt;
    std::string text;
    for (const std::string& line : notice_lines_) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    // With six failures, for example, the text is four lines followed by "and 2 more files".
    if (notice_more_ > 0)
        text += "\nand " + std::to_string(notice_more_) + (notice_more_ == 1 ? " more file" : " more files");
    return text;
}

void SampleFileLoader::dismiss_notice() {
    std::lock_guard lock(mutex_);
    clear_notice_locked();
}

void SampleFileLoader::clear_notice_locked() {
    if (notice_lines_.empty()) return;
    notice_lines_.clear();
    notice_more_ = 0;
    notice_changes_.fetch_add(1, std::memory_order_release);
}

bool SampleFileLoader::any_waiting_locked() const {
    return std::any_of(wants_.begin(), wants_.end(), [](const SlotWant& w) { return w.waiting; });
}

SampleFileLoader::Decode SampleFileLoader::take_next_locked() {
    const auto first =
        std::find_if(wants_.begin(), wants_.end(), [](const SlotWant& w) { return w.waiting; });
    // For example, if slots 0 and 5 wait on the same path with a null handle, slot 0's entry is
    // found first and the decode serves both {0, 5}.
    Decode next{first->path, first->decode, {}};
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        SlotWant& want = wants_[slot];
        if (want.waiting && want.path == next.path && want.decode == next.decode) {
            want.waiting = false;
            next.slots.set(slot);
        }
    }
    return next;
}

void SampleFileLoader::run() {
    name_current_thread("varek-samples");
    std::unique_lock lock(mutex_);
    for (;;) {
        // The predicate covers spurious wakeups and wakes that arrive before this thread waits.
        wake_.wait(lock, [this] { return stopping_ || any_waiting_locked(); });
        if (stopping_) return;
        in_flight_ = take_next_locked();
        // A load may have raised cancel_ for the previous decode; the new one starts uncancelled.
        cancel_.store(false, std::memory_order_relaxed);
        // This is a copy, because load() may change in_flight_->slots while the lock is released;
        // done, read after relocking, sees those changes.
        const Decode taken = *in_flight_;
        lock.unlock();

        // A slot to empty waits for no decode.
        Result<MonoAudio> audio =
            taken.path ? decode_file(taken) : Result<MonoAudio>::failure("the slot is emptied");

        lock.lock();
        const Decode done = *in_flight_;
        in_flight_.reset();
        if (stopping_) return;
        if (done.slots.none()) continue;  // every slot went on to another file
        // A failed decode that was cancelled may only have been cut short. If slots rejoined it
        // afterwards (slots is not empty), they are queued again and the file is decoded from the
        // start.
        if (done.path && !audio.ok() && cancel_.load(std::memory_order_relaxed)) {
            // Abandoned, and then asked for again: once more from the start.
            for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot)
                if (done.slots.test(slot)) wants_[slot].waiting = true;
            continue;
        }
        // Keeps idle() false while delivery runs without the lock.
        delivering_ = true;
        lock.unlock();
        if (!done.path) {
            empty_slots(done.slots);
        } else if (audio.ok()) {
            deliver(done, std::move(audio).value());
        } else {
            note_failure(*done.path, audio.error());
            empty_slots(done.slots);
        }
        lock.lock();
        delivering_ = false;
    }
}

Result<MonoAudio> SampleFileLoader::decode_file(const Decode& decode) {
    // The room is what sample_frames_room reports for the receiving slots. A request's own decoder
    // receives neither this room nor cancel_.
    const std::size_t room =
        targets_.overviews ? sample_frames_room(*targets_.overviews, decode.slots) : MAX_HELD_SAMPLE_FRAMES;
    if (decode.decode) return (*decode.decode)(*decode.path);
    return decode_(*decode.path, DecodeLimits{&cancel_, room});
}

// waiting is true only when a request newer than the decode taken for this slot has arrived.
bool SampleFileLoader::still_wanted(std::size_t slot) const {
    // Asked for another file while this one decoded: that one comes next.
    std::lock_guard lock(mutex_);
    return !wants_[slot].waiting;
}

void SampleFileLoader::deliver(const Decode& done, MonoAudio audio) {
    // A file that decodes to zero samples is treated as a failure: it is noted and its slots are
    // emptied.
    if (audio.samples.empty()) {
        note_failure(*done.path, std::string(EMPTY_SAMPLE_TEXT));
        return empty_slots(done.slots);
    }
    const SharedSample sample = share_sample(std::move(audio));
    std::bitset<SAMPLE_SLOT_COUNT> refused;
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        if (!done.slots.test(slot) || !still_wanted(slot)) continue;
        // The slot index splits into slot / 2 and slot % 2 for the delivery call; slots the call
        // refuses are emptied below with the held-full text.
        if (!deliver_shared_sample(targets_, slot / 2, slot % 2, sample, std::nullopt)) refused.set(slot);
    }
    if (refused.none()) return;
    note_failure(*done.path, std::string(HELD_SAMPLES_FULL_TEXT));
    empty_slots(refused);
}

void SampleFileLoader::empty_slots(std::bitset<SAMPLE_SLOT_COUNT> slots) {
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        if (slots.test(slot) && still_wanted(slot)) empty_sample_slot(targets_, slot / 2, slot % 2);
    }
}

void SampleFileLoader::log_warning(const std::string& line) const {
    if (log_route_)
        log_route_->write(LogLevel::Warning, line);
    else
        log_message(LogLevel::Warning, line);
}

void SampleFileLoader::note_failure(const std::string& path, const std::string& error) {
    std::error_code ec;
    // Errors from status are swallowed into ec. Only a path reported as not found gets the short
    // line, without the decoder's error.
    const bool missing = std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found;
    const std::string shown = to_valid_utf8(path);
    std::string line = missing ? "Sample not found: " + shown : "Sample not loaded: " + shown + ": " + error;
    log_warning(line);
    std::lock_guard lock(mutex_);
    // The first SAMPLE_NOTICE_LINES failures are kept as lines; any beyond that are only counted.
    if (notice_lines_.size() < SAMPLE_NOTICE_LINES) {
        notice_lines_.push_back(std::move(line));
    } else {
        ++notice_more_;
    }
    notice_changes_.fetch_add(1, std::memory_order_release);
}

}  // namespace varek
