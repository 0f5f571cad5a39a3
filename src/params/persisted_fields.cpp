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
    for (const auto& [key, value] : fields) out.emplace(std::string(prefix) + key, value);
    return out;
}

PersistedFields under_suffix(const PersistedFields& fields, std::string_view suffix) {
    PersistedFields out;
    for (const auto& [key, value] : fields) {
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
    std::string text;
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

void restore_patterns(PluginParams& params, std::string_view text) {
    auto read = read_json_text<std::vector<Pattern>>(text, read_pattern_list);
    if (!read) return;
    PatternSet set;
    for (std::size_t k = 0; k < PATTERN_COUNT && k < read->size(); ++k)
        set.patterns[k] = std::move((*read)[k]);
    {
        auto lock = params.patterns->lock();
        *lock = std::move(set);
    }
    params.patterns_dirty->store(true, std::memory_order_release);
}

void restore_sample_paths(PluginParams& params, std::string_view text) {
    auto read = read_json_text<std::vector<std::optional<std::string>>>(text, read_optional_string_list);
    if (!read || read->size() != SAMPLE_SLOT_COUNT) return;
    std::lock_guard lock(params.sample_paths->mutex);
    for (std::size_t i = 0; i < SAMPLE_SLOT_COUNT; ++i) params.sample_paths->paths[i] = std::move((*read)[i]);
}

PersistedFields under_prefix(const PersistedFields& fields, std::string_view prefix) {
    PersistedFields out;
    for (const auto& [key, value] : fields) {
        if (key.starts_with(prefix)) out.emplace(key.substr(prefix.size()), value);
    }
    return out;
}

}  // namespace

PersistedFields serialize_layer_fields(const VoiceLayerParams&) {
    return {};
}

void deserialize_layer_fields(VoiceLayerParams&, const PersistedFields&) {}

PersistedFields serialize_channel_fields(const ChannelParams& channel) {
    PersistedFields out = with_prefix(serialize_layer_fields(channel.layer_a), "_");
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
        out.emplace("patterns", patterns_text(*lock));
    }
    {
        std::lock_guard lock(params.sample_paths->mutex);
        out.emplace("sample_paths", sample_paths_text(params.sample_paths->paths));
    }
    for (std::size_t n = 1; n <= CHANNEL_COUNT; ++n) {
        const std::string suffix = channel_suffix(n);
        for (auto& [key, value] : serialize_channel_fields(params.channels[n - 1]))
            out.emplace(key + suffix, value);
    }
    return out;
}

void deserialize_persisted_fields(PluginParams& params, const PersistedFields& fields) {
    if (const auto it = fields.find("patterns"); it != fields.end()) restore_patterns(params, it->second);
    if (const auto it = fields.find("sample_paths"); it != fields.end())
        restore_sample_paths(params, it->second);
    for (std::size_t n = 1; n <= CHANNEL_COUNT; ++n) {
        deserialize_channel_fields(params.channels[n - 1], under_suffix(fields, channel_suffix(n)));
    }
}

}  // namespace varek
