/*
 * Turns the plugin's non-parameter state into key-to-text fields and back. A save writes the
 * patterns and sample paths as compact JSON, each under its own lock, then adds each channel's
 * fields with a "_n" suffix. A restore parses everything into a PreparedPersistedFields first,
 * then swaps it into the stores under their locks, waiting or trying once, and gives each channel
 * its suffixed keys.
 */
#include "params/persisted_fields.h"

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/json/list_json.h"
#include "models/json/pattern_json.h"

#include <optional>
#include <string_view>
#include <vector>

namespace varek {

namespace {

PersistedFields with_prefix(const PersistedFields& fields, std::string_view prefix) {
    PersistedFields out;
    // emplace keeps the first of equal keys, but distinct keys stay distinct once the same prefix
    // is put before each.
    for (const auto& [key, value] : fields) out.emplace(std::string(prefix) + key, value);
    return out;
}

PersistedFields under_suffix(const PersistedFields& fields, std::string_view suffix) {
    PersistedFields out;
    for (const auto& [key, value] : fields) {
        // Example: "_gain_3" under suffix "_3" becomes "_gain", while "_gain_13" does not end in
        // "_3" and is skipped. The root keys "patterns" and "sample_paths" never reach a channel.
        if (key.ends_with(suffix)) out.emplace(key.substr(0, key.size() - suffix.size()), value);
    }
    return out;
}

std::string channel_suffix(std::size_t channel_number) {
    std::string suffix(1, '_');
    suffix += std::to_string(channel_number);
    return suffix;
}

std::string patterns_text(const PatternSet& set) {
    // Room for it at once (a default step is about 560 bytes of text): the
    // set runs to megabytes, and growing by doubling copies it again and again.
    constexpr std::size_t BYTES_PER_STEP = 600;
    std::size_t steps = 0;
    for (const Pattern& pattern : set.patterns) {
        for (const ChannelPattern& channel : pattern.channels) steps += channel.steps.size();
    }
    std::string text;
    // Example: 2000 steps reserve 2000 * 600 + 4096 = 1,204,096 bytes. The extra 4096 keeps some
    // room even for a set with no steps.
    text.reserve(steps * BYTES_PER_STEP + 4096);
    JsonWriter w(text, JsonStyle::Compact);
    write_pattern_list(w, set.patterns);
    return text;
}

std::string sample_paths_text(const std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT>& paths) {
    std::string text;
    JsonWriter w(text, JsonStyle::Compact);
    write_optional_string_list(w, paths);
    return text;
}

std::optional<PatternSet> read_patterns(std::string_view text) {
    auto read = read_json_text<std::vector<Pattern>>(text, read_pattern_list);
    // A failed read drops the whole field, so nothing is half-read into the set.
    if (!read) return std::nullopt;
    PatternSet set;
    // Slots past the read count keep the default patterns of a freshly built PatternSet.
    for (std::size_t k = 0; k < PATTERN_COUNT && k < read->size(); ++k)
        set.patterns[k] = std::move((*read)[k]);
    return set;
}

std::optional<SamplePathList> read_sample_paths(std::string_view text) {
    auto read = read_json_text<std::vector<std::optional<std::string>>>(text, read_optional_string_list);
    // A list one entry short or long is refused rather than padded.
    if (!read || read->size() != SAMPLE_SLOT_COUNT) return std::nullopt;
    SamplePathList paths;
    for (std::size_t i = 0; i < SAMPLE_SLOT_COUNT; ++i) paths[i] = std::move((*read)[i]);
    return paths;
}

PersistedFields under_prefix(const PersistedFields& fields, std::string_view prefix) {
    PersistedFields out;
    for (const auto& [key, value] : fields) {
        if (key.starts_with(prefix)) out.emplace(key.substr(prefix.size()), value);
    }
    return out;
}

enum class StoreLocks : bool { Wait, Try };

// Exchanges the prepared fields with the stores' contents under their
// locks, taken together so that a busy store leaves the other untouched
// too: waited for, or tried once (false when one is busy, nothing changed).
// Swapping frees nothing here: the old contents end up in `prepared`.
bool swap_into_stores(PluginParams& params, PreparedPersistedFields& prepared, StoreLocks locks) {
    const bool wait = locks == StoreLocks::Wait;
    std::optional<Guarded<PatternSet>::Lock> patterns;
    if (prepared.patterns) {
        // An abandoned lock still guards the user's patterns: replace them.
        if (wait) {
            patterns.emplace(params.patterns->lock());
        } else {
            patterns = params.patterns->try_lock();
        }
        // Only the try path can get here without a lock, because lock() always fills `patterns`.
        if (!patterns) return false;
    }
    // Here patterns are locked before sample paths. The lock is deferred so it owns nothing when
    // no paths were prepared.
    std::unique_lock<std::mutex> paths(params.sample_paths->mutex, std::defer_lock);
    if (prepared.sample_paths) {
        if (wait) {
            paths.lock();
        } else if (!paths.try_lock()) {
            // Returning here lets the `patterns` lock go through its destructor, so neither store
            // has changed.
            return false;
        }
    }

    if (patterns) std::swap(**patterns, *prepared.patterns);
    // The engine copy is offered while the patterns lock is still held, so the new set and its
    // copy arrive together.
    if (patterns && prepared.engine_copy)
        params.pattern_copies->put(prepared.engine_copy, prepared.spent_copy);
    if (paths.owns_lock()) std::swap(params.sample_paths->paths, *prepared.sample_paths);
    patterns.reset();
    paths = {};
    // The flag is raised only after the swap and after both locks are released.
    if (prepared.patterns) params.patterns_dirty->store(true, std::memory_order_release);
    return true;
}

}  // namespace

PersistedFields serialize_layer_fields(const VoiceLayerParams&) {
    return {};
}

void deserialize_layer_fields(VoiceLayerParams&, const PersistedFields&) {}

PersistedFields serialize_channel_fields(const ChannelParams& channel) {
    PersistedFields out = with_prefix(serialize_layer_fields(channel.layer_a), "_");
    // merge moves every node across, since no "b__" key can equal a "_" key.
    out.merge(with_prefix(serialize_layer_fields(channel.layer_b), "b__"));
    return out;
}

void deserialize_channel_fields(ChannelParams& channel, const PersistedFields& fields) {
    // "b__x" does not begin with "_", so the two layers never share a key.
    deserialize_layer_fields(channel.layer_a, under_prefix(fields, "_"));
    deserialize_layer_fields(channel.layer_b, under_prefix(fields, "b__"));
}

PersistedFields serialize_persisted_fields(PluginParams& params) {
    PersistedFields out;
    {
        // An abandoned lock still guards the user's patterns: write them.
        const auto lock = params.patterns->lock();
        // The text is built while the lock is held, so it is one consistent set.
        out.emplace("patterns", patterns_text(*lock));
    }
    {
        std::lock_guard lock(params.sample_paths->mutex);
        out.emplace("sample_paths", sample_paths_text(params.sample_paths->paths));
    }
    for (std::size_t n = 1; n <= CHANNEL_COUNT; ++n) {
        // Channel n sits at index n - 1, and its keys end in "_n".
        const std::string suffix = channel_suffix(n);
        for (auto& [key, value] : serialize_channel_fields(params.channels[n - 1]))
            out.emplace(key + suffix, value);
    }
    return out;
}

PreparedPersistedFields prepare_persisted_fields(const PersistedFields& fields) {
    PreparedPersistedFields prepared;
    if (const auto it = fields.find("patterns"); it != fields.end())
        prepared.patterns = read_patterns(it->second);
    // The engine copy is allocated here, so the swap itself need not allocate.
    if (prepared.patterns) prepared.engine_copy = std::make_unique<PatternSet>(*prepared.patterns);
    if (const auto it = fields.find("sample_paths"); it != fields.end())
        prepared.sample_paths = read_sample_paths(it->second);
    return prepared;
}

void deserialize_persisted_fields(PluginParams& params, const PersistedFields& fields) {
    PreparedPersistedFields prepared = prepare_persisted_fields(fields);
    // With Wait both locks are always taken, so this swap returns true and needs no check.
    swap_into_stores(params, prepared, StoreLocks::Wait);
    for (std::size_t n = 1; n <= CHANNEL_COUNT; ++n) {
        deserialize_channel_fields(params.channels[n - 1], under_suffix(fields, channel_suffix(n)));
    }
}

bool try_swap_prepared_fields(PluginParams& params, PreparedPersistedFields& prepared) {
    return swap_into_stores(params, prepared, StoreLocks::Try);
}

}  // namespace varek
