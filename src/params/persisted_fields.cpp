#include "params/persisted_fields.h"

#include <string_view>

namespace varek {

namespace {

PersistedFields with_prefix(const PersistedFields& fields, std::string_view prefix) {
    PersistedFields out;
    for (const auto& [key, value] : fields) out.emplace(std::string(prefix) + key, value);
    return out;
}

PersistedFields under_prefix(const PersistedFields& fields, std::string_view prefix) {
    PersistedFields out;
    for (const auto& [key, value] : fields) {
        if (key.starts_with(prefix)) out.emplace(key.substr(prefix.size()), value);
    }
    return out;
}

}  // namespace

PersistedFields serialize_layer_fields(const VoiceLayerParams&) { return {}; }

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

}  // namespace varek
