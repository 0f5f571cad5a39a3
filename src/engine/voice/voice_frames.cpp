#include "engine/voice/voice_frames.h"

#include <algorithm>
#include <array>

#include "dsp/advanced_filter.h"

namespace varek {

namespace {

// Voices rendered in one round at most; more take further rounds.
constexpr std::size_t ROUND = 8;

// The frames left in the read's voice's current block, from `written` on
// and up to `count`.
void take_frames(VoiceFrames& read, std::size_t& written, std::size_t count) {
    Voice& voice = *read.voice;
    const auto at = static_cast<std::size_t>(voice.read_index);
    const std::size_t take = std::min(count - written, VOICE_BLOCK - at);
    if (!voice.out_silent) {
        std::copy_n(voice.out_l.data() + at, take, read.left + written);
        std::copy_n(voice.out_r.data() + at, take, read.right + written);
        read.silent = false;
    } else if (written + take > *read.zero_frames) {
        std::fill_n(read.left + written, take, 0.f);
        std::fill_n(read.right + written, take, 0.f);
    }
    voice.read_index += take;
    written += take;
}

void finish_read(VoiceFrames& read, std::size_t count) {
    *read.zero_frames = read.silent ? std::max(*read.zero_frames, count) : 0;
}

// One voice's frames, its blocks rendered alone.
void read_frames_alone(VoiceFrames& read, std::size_t count) {
    read.silent = true;
    for (std::size_t written = 0; written < count;) {
        if (read.voice->read_index >= VOICE_BLOCK) {
            read.voice->render_block();
            read.voice->read_index = 0;
        }
        take_frames(read, written, count);
    }
    finish_read(read, count);
}

void read_frames_of_group(std::span<VoiceFrames* const> reads, std::size_t count) {
    std::array<std::size_t, ROUND> written{};
    std::array<Voice*, ROUND> due;
    for (VoiceFrames* read : reads) read->silent = true;
    for (;;) {
        std::size_t due_count = 0;
        for (std::size_t k = 0; k < reads.size(); ++k) {
            // The frames left in the voice's current block first.
            if (reads[k]->voice->read_index < VOICE_BLOCK && written[k] < count)
                take_frames(*reads[k], written[k], count);
            if (written[k] < count) due[due_count++] = reads[k]->voice;
        }
        if (due_count == 0) break;
        render_blocks_together(std::span(due).first(due_count));
        for (std::size_t k = 0; k < due_count; ++k) due[k]->read_index = 0;
    }
    for (VoiceFrames* read : reads) finish_read(*read, count);
}

}  // namespace

void read_voice_frames(std::span<VoiceFrames> reads, std::size_t count) {
    // A voice that does not sound has no filter to run and stays silent
    // until the next trigger, so it is read alone: one voice's units at a
    // time stay in the cache.
    std::array<VoiceFrames*, ROUND> sounding;
    std::size_t sounding_count = 0;
    const auto read_sounding = [&] {
        read_frames_of_group(std::span(sounding).first(sounding_count), count);
        sounding_count = 0;
    };
    for (VoiceFrames& read : reads) {
        if (!read.voice->sounding()) {
            read_frames_alone(read, count);
            continue;
        }
        sounding[sounding_count++] = &read;
        if (sounding_count == ROUND) read_sounding();
    }
    if (sounding_count > 0) read_sounding();
}

void render_blocks_together(std::span<Voice* const> voices) {
    for (std::size_t first = 0; first < voices.size(); first += ROUND) {
        std::array<Voice*, ROUND> active;
        std::size_t active_count = 0;
        for (Voice* voice : voices.subspan(first, std::min(ROUND, voices.size() - first)))
            if (voice->start_block()) active[active_count++] = voice;
        // Every voice takes the same steps, so they all finish in the same round.
        while (active_count > 0) {
            std::array<FilterBlock, ROUND> filters;
            std::size_t filter_count = 0;
            for (std::size_t k = 0; k < active_count; ++k)
                if (const FilterBlock pending = active[k]->pending_filter(); pending.filter != nullptr)
                    filters[filter_count++] = pending;
            AdvancedFilter::process_together(std::span(filters).first(filter_count), VOICE_BLOCK);
            std::size_t still = 0;
            for (std::size_t k = 0; k < active_count; ++k)
                if (active[k]->next_block_step()) active[still++] = active[k];
            active_count = still;
        }
    }
}

}  // namespace varek
