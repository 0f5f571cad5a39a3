/*
 * Keeps the live project text in its parts, both plain and compressed. update runs each update_*
 * step in a fixed order. Each step finds what changed and hands new texts to put, which drops any
 * text equal to the one kept. If an update does not complete, the next one runs fresh and rewrites
 * every part. snapshot shares the compressed parts, so unchanged parts cost nothing per undo step.
 */
#include "project/project_text_cache.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "models/identical_values.h"
#include "models/json/channel_pattern_json.h"
#include "models/json/list_json.h"
#include "models/json/song_json.h"
#include "patch/capture_layer_patch.h"
#include "patch/parsed_patch_json.h"

namespace varek {
namespace {

using Value = SaveFileValue;

// This is for parts named by their kind alone, which carry no index.
template <class WriteValue>
std::string part_text(Value::Kind kind, WriteValue&& write_value) {
    return project_part_text(Value{kind}, std::forward<WriteValue>(write_value));
}

// Every parameter value of the channel, both layers and its own, in host order.
void read_channel_values(const ChannelParams& channel, std::vector<float>& out) {
    // out is reused for every channel, so clearing it keeps its capacity.
    out.clear();
    for_each_param(channel, [&out](const auto& param) { out.push_back(param.plain_value()); });
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    // The values are compared bit for bit. With ==, a NaN would never equal itself and its channel
    // would be rewritten on every update.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

void ProjectTextCache::put(std::size_t part, std::string text) {
    // Keeping the old pointer when the text is equal lets snapshots share the part. In a fresh
    // pass every part is replaced, because the kept texts may be stale.
    if (!fresh_ && texts_[part] == text) return;
    stored_[part] = std::make_shared<const CompressedText>(text);
    texts_[part] = std::move(text);
    changed_ = true;
}

bool ProjectTextCache::update(const ProjectHandles& project) {
    // fresh_ is set on the first call, and after an update that threw before reaching its end.
    fresh_ = !complete_;
    changed_ = false;
    // Set again once every part is written: a failure on the way leaves the
    // next update to write them all.
    complete_ = false;
    PluginParams& params = *project.params;
    update_globals(params);
    update_song(*project.song);
    update_chain(*project.pattern_chain);
    update_patches(params);
    update_sample_paths(*params.sample_paths);
    update_patterns(*params.patterns);
    update_slice_markers(*project.slice_markers);
    update_channel_names(*project.channel_names);
    complete_ = true;
    return changed_;
}

void ProjectTextCache::update_globals(const PluginParams& params) {
    // The version is a constant, so it only needs writing in a fresh pass.
    if (fresh_)
        put(Value::Version, part_text(Value::Version, [](JsonWriter& w) { w.write_u64(SAVE_FILE_VERSION); }));
    const float tempo = params.tempo.value();
    const float swing = params.swing.value();
    const std::uint8_t groove = saved_groove_template(params);
    const float amount = params.groove_amount.value();
    put(Value::Tempo, part_text(Value::Tempo, [&](JsonWriter& w) { write_save_file_tempo(w, tempo); }));
    put(Value::Swing, part_text(Value::Swing, [&](JsonWriter& w) { write_save_file_swing(w, swing); }));
    put(Value::GrooveTemplate, part_text(Value::GrooveTemplate, [&](JsonWriter& w) { w.write_u64(groove); }));
    put(Value::GrooveAmount,
        part_text(Value::GrooveAmount, [&](JsonWriter& w) { write_save_file_groove_amount(w, amount); }));
}

void ProjectTextCache::update_patches(const PluginParams& params) {
    // Taken before the values are read: a write after this reading shows
    // as a new count next time.
    const std::uint64_t written = Param::values_written();
    // An unchanged global write count means no parameter was written, so no patch can have
    // changed.
    if (!fresh_ && written == values_written_) return;
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        const ChannelParams& channel = params.channels[c];
        read_channel_values(channel, values_buffer_);
        // If the channel's bits match, its two patches stay as they are. Otherwise the swap keeps
        // the new values and leaves the old vector as the buffer for the next channel.
        if (!fresh_ && same_bits(values_buffer_, channel_values_[c])) continue;
        std::swap(channel_values_[c], values_buffer_);
        // The values include both layers, so any change rewrites both of the channel's patches.
        for (const auto& [kind, layer] : {std::pair{Value::PatchA, 0}, std::pair{Value::PatchB, 1}}) {
            const ParsedPatch patch = capture_layer_patch(channel, std::uint8_t(layer));
            put(project_part(Value{kind, c}),
                project_part_text(Value{kind, c}, [&patch](JsonWriter& w) { write_parsed_patch(w, patch); }));
        }
    }
    // The count is stored only after every channel is done. If a capture throws, complete_ stays
    // false and the next update is fresh anyway.
    values_written_ = written;
}

void ProjectTextCache::update_sample_paths(SamplePaths& paths) {
    {
        std::lock_guard lock(paths.mutex);
        // The copy is kept so the text can be written after the mutex is released.
        if (!fresh_ && paths.paths == sample_paths_) return;
        sample_paths_ = paths.paths;
    }
    put(PART_SAMPLE_PATHS, part_text(Value::SamplePaths, [this](JsonWriter& w) {
            write_optional_string_list(w, sample_paths_);
        }));
}

void ProjectTextCache::update_song(Guarded<Song>& song) {
    // An unchanged revision count means the song was not touched since its text was written.
    if (!fresh_ && song.revision() == song_revision_) return;
    std::string chain;
    std::string text;
    {
        // A store whose lock was abandoned still holds the user's song.
        const auto lock = song.read();
        // The revision is read under the lock, so it matches the data the texts are written from.
        song_revision_ = song.revision();
        chain = part_text(Value::SongChain, [&lock](JsonWriter& w) { write_u64_list(w, lock->patterns); });
        text = part_text(Value::Song, [&lock](JsonWriter& w) { write_song(w, *lock); });
    }
    // The song chain's kind equals its part index, so it is passed straight to put; the song uses
    // PART_SONG.
    put(Value::SongChain, std::move(chain));
    put(PART_SONG, std::move(text));
}

void ProjectTextCache::update_chain(Guarded<PatternChain>& chain) {
    std::string text;
    {
        // The chain is written on every update; put drops the text when it is unchanged.
        const auto lock = chain.read();
        text = part_text(Value::PatternChain, [&lock](JsonWriter& w) { write_u64_list(w, *lock); });
    }
    put(Value::PatternChain, std::move(text));
}

void ProjectTextCache::update_patterns(Guarded<PatternSet>& patterns) {
    if (!fresh_ && patterns.revision() == patterns_revision_) return;
    // One flag per channel pattern, at index k × 8 + c, marks the texts to write once the lock is
    // released.
    std::array<bool, PATTERN_COUNT * CHANNEL_COUNT> changed{};
    {
        // Only copied under the lock, which the audio thread tries for; the
        // texts are written after it is released.
        const auto lock = patterns.read();
        patterns_revision_ = patterns.revision();
        for (std::size_t k = 0; k < PATTERN_COUNT; ++k) {
            for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
                const ChannelPattern& live = lock->patterns[k].channels[c];
                // patterns_ holds the copies the kept texts were written from.
                ChannelPattern& kept = patterns_->patterns[k].channels[c];
                if (!fresh_ && identical(live, kept)) continue;
                kept = live;
                changed[k * CHANNEL_COUNT + c] = true;
            }
        }
    }
    // The texts are written from patterns_ with no lock held, so the audio thread is not kept
    // waiting.
    for (std::size_t k = 0; k < PATTERN_COUNT; ++k) {
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
            if (!changed[k * CHANNEL_COUNT + c]) continue;
            const Value value{Value::ChannelPattern, k, c};
            const ChannelPattern& kept = patterns_->patterns[k].channels[c];
            put(project_part(value),
                project_part_text(value, [&kept](JsonWriter& w) { write_channel_pattern(w, kept); }));
        }
    }
}

void ProjectTextCache::update_slice_markers(Guarded<SliceMarkers>& markers) {
    std::string text;
    {
        const auto lock = markers.read();
        text = part_text(Value::SliceMarkers,
                         [&lock](JsonWriter& w) { write_save_file_slice_markers(w, lock->slots); });
    }
    put(PART_SLICE_MARKERS, std::move(text));
}

void ProjectTextCache::update_channel_names(Guarded<ChannelNames>& names) {
    std::string text;
    {
        const auto lock = names.read();
        text = part_text(Value::ChannelNames,
                         [&lock](JsonWriter& w) { write_save_file_channel_names(w, lock->names); });
    }
    put(PART_CHANNEL_NAMES, std::move(text));
}

ProjectSnapshot ProjectTextCache::snapshot() const {
    // A cache that has never completed an update gives a snapshot with no parts, whose text is
    // empty.
    if (!complete_) return ProjectSnapshot(std::vector<ProjectSnapshot::Part>{});
    return ProjectSnapshot(std::vector<ProjectSnapshot::Part>(stored_.begin(), stored_.end()));
}

std::string ProjectTextCache::text() const {
    // This uses the plain texts, so nothing needs decompressing.
    const std::vector<std::string_view> parts(texts_.begin(), texts_.end());
    return project_text_from_parts(parts);
}

}  // namespace varek
