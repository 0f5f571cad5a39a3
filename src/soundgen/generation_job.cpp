/*
 * Runs the two background jobs and builds the names of generated sample files. A generation
 * follows a fixed order: client check, folder name check, the service request, folder creation,
 * file write, decode and delivery to the slot. It stops at the first failure with a single failure
 * result, and reports the saved path as success only after delivery. The connection test builds
 * the same client and reports its single outcome. Every result goes through report, which drops it
 * when the job has no queue.
 */
#include "soundgen/generation_job.h"

#include "soundgen/slot_sample_delivery.h"
#include "util/utf8_text.h"
#include "util/whole_file.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>
#include <system_error>

namespace varek {

namespace {

// Letters and digits in the Unicode sense: the Alphabetic property or any
// number category (decimal digits of every script, letter-like and other
// numbers).
bool is_letter_or_digit(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) {
        return true;
    }
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Seconds since the epoch from the system clock. A clock set before the epoch gives 0 rather than
// wrapping to a huge unsigned value.
std::uint64_t unix_seconds_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// A job without a result queue still runs to the end, but its outcome goes nowhere.
void report(const std::shared_ptr<WorkerResultQueue>& results, bool success, std::string text) {
    if (results) {
        results->enqueue(WorkerResult{success, std::move(text)});
    }
}

}  // namespace

// Walks the bytes one code point at a time and copies each kept code point's original bytes.
// Malformed UTF-8 comes back from U8_NEXT as a negative value and is dropped, along with
// punctuation and every whitespace other than the plain space.
std::string prompt_file_stem(std::string_view prompt) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(prompt.data());
    const auto length = static_cast<std::int32_t>(prompt.size());
    std::string kept;
    std::size_t kept_count = 0;
    // Counting stops at PROMPT_STEM_CHARS kept code points, spaces included, so leading spaces use
    // up the allowance before trimming.
    for (std::int32_t i = 0; i < length && kept_count < PROMPT_STEM_CHARS;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c == ' ' || (c >= 0 && is_letter_or_digit(c))) {
            kept.append(prompt.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            ++kept_count;
        }
    }
    // Example: "  Big dog!  " keeps "  Big dog  ", trims to "Big dog" and becomes "Big_dog"; a
    // prompt of only punctuation gives an empty stem.
    const auto first = kept.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    std::string stem = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    for (char& ch : stem) {
        if (ch == ' ') {
            ch = '_';
        }
    }
    return stem;
}

// Example: "Big dog!", 1234 and Pcm44100 give "Big_dog_1234.wav"; an empty stem with an MP3 format
// gives "_1234.mp3".
std::string generated_file_name(std::string_view prompt, std::uint64_t unix_seconds, OutputFormat format) {
    return prompt_file_stem(prompt) + "_" + std::to_string(unix_seconds) + "." +
           std::string(output_format_extension(format));
}

void run_sound_generation(GenerationJob job) {
    auto fail = [&job](std::string text) { report(job.results, false, std::move(text)); };

    // Any failure of from_settings is reported with the missing-key error text, and no request is
    // made.
    const auto client = ElevenLabsClient::from_settings(job.settings, job.request);
    if (!client) {
        return fail(ElevenLabsError{ElevenLabsErrorKind::NoApiKey, 0, {}}.display_text());
    }
    // A path that is not UTF-8 text would be stored repaired and never found
    // again: refused before the request costs anything.
    const std::filesystem::path folder = samples_dir(job.settings);
    if (!is_valid_utf8(folder.string())) {
        return fail("Samples directory name is not valid UTF-8: " + to_valid_utf8(folder.string()));
    }
    auto reply = client->generate_sound(job.prompt, job.duration_seconds, job.prompt_influence,
                                        job.loop_sound, job.output_format);
    if (!reply.ok()) {
        return fail(reply.error.display_text());
    }

    std::error_code ec;
    // Created only after a successful reply, so a failed request leaves no new folder behind.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return fail("Cannot create samples directory: " + ec.message());
    }
    const std::filesystem::path path =
        folder / generated_file_name(job.prompt, unix_seconds_now(), job.output_format);
    // Written beside its name and renamed once complete: a full disk leaves no
    // cut-off sound behind for a later load to pick up.
    if (auto failure = replace_whole_file(path, *reply.value)) {
        return fail("Cannot write file: " + *failure);
    }
    // This text is both the success message and the path stored for the slot.
    const std::string path_text = to_valid_utf8(path.string());

    // The file stays where it is when it cannot be decoded: the user may
    // still open it elsewhere.
    Result<MonoAudio> decoded = reject_empty_sample(job.decode ? job.decode(path) : load_audio_mono(path));
    if (!decoded.ok()) {
        return fail("Audio decode failed: " + decoded.error());
    }
    // Any false here is reported with the held-samples-full text; the saved file stays on disk.
    if (!deliver_slot_sample({job.sample_overviews, job.sample_paths, job.commands}, job.target_channel,
                             job.target_slot, std::move(decoded).value(), path_text)) {
        return fail("Sample not loaded: " + std::string(HELD_SAMPLES_FULL_TEXT));
    }
    report(job.results, true, path_text);
}

// Settings and queue are taken by value so the worker owns them for its whole run; a missing key
// is reported without any request.
void run_connection_test(ElevenLabsSettings settings, std::shared_ptr<WorkerResultQueue> results,
                         RequestControl request) {
    const auto client = ElevenLabsClient::from_settings(settings, std::move(request));
    if (!client) {
        return report(results, false, ElevenLabsError{ElevenLabsErrorKind::NoApiKey, 0, {}}.display_text());
    }
    auto outcome = client->test_connection();
    if (outcome.ok()) {
        report(results, true, std::move(*outcome.value));
    } else {
        report(results, false, outcome.error.display_text());
    }
}

}  // namespace varek
