#pragma once
// A pattern set that keeps all eight channels busy, and a host state that
// carries it: what the plug-in tests and benchmarks play. Header-only so the
// benchmarks can use it too.

#include <string>

#include "framework/plugin_state.h"
#include "json/json_writer.h"
#include "models/json/pattern_json.h"
#include "models/pattern_set.h"

namespace varek::test {

// Pattern 0: channel 1 on every step, channel 2 on every second, ... channel
// c on every ((c - 1) % 4 + 1)-th step, offset by c; channels 5 to 8 also
// ratchet twice on every fourth of their hits. The other patterns stay empty.
inline PatternSet busy_pattern_set() {
    PatternSet set;
    for (std::size_t c = 0; c < set.patterns[0].channels.size(); ++c) {
        auto& channel = set.patterns[0].channels[c];
        const std::size_t every = c % 4 + 1;
        std::size_t hits = 0;
        for (std::size_t s = 0; s < channel.length; ++s) {
            if ((s + c) % every != 0) continue;
            channel.steps[s].trigger = true;
            channel.steps[s].volume = 0.8f;
            if (c >= 4 && hits % 4 == 0) channel.steps[s].ratchet_count = 2;
            ++hits;
        }
    }
    return set;
}

// The persisted field "patterns" for `set`.
inline std::string patterns_field(const PatternSet& set) {
    std::string text;
    JsonWriter writer(text, JsonStyle::Compact);
    write_pattern_list(writer, set.patterns);
    return text;
}

// `state` (a saved state text) with its "patterns" field replaced; empty when
// `state` does not read.
inline std::string state_with_patterns(const std::string& state, const PatternSet& set) {
    auto read = read_plugin_state(state);
    if (!read) return {};
    read->fields["patterns"] = patterns_field(set);
    return write_plugin_state(*read);
}

}  // namespace varek::test
