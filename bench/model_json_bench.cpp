// Writing and reading the step JSON of a whole pattern set (13 patterns x 8
// channels x 64 steps, three filled parameter lanes per channel) with the
// model's own writer and reader, next to nlohmann-json dumping and parsing
// the same tree in the same run.
//
// The tree per channel is {"steps": [...], "param_lanes": {...},
// "param_lanes_rnd": {...}}: the step and lane forms, which make up nearly all
// of a pattern text.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "models/json/lane_param_json.h"
#include "models/json/step_json.h"
#include "support/model_fixtures.h"

namespace varek {
namespace {

// A function-local static, so the seeded set (seed 2024) is built on first use only, outside every
// timed loop, and every benchmark here reads the very same patterns.
const PatternSet& fixture() {
    static const PatternSet set = test::random_pattern_set(2024);
    return set;
}

// Emits an array of patterns, each an object whose only key is "channels", each channel an object
// with "steps", "param_lanes" and "param_lanes_rnd" in that order; read_tree and read_channel
// parse exactly this shape back.
void write_tree(JsonWriter& w, const PatternSet& set) {
    w.begin_array();
    for (const auto& pattern : set.patterns) {
        w.begin_object();
        w.key("channels");
        w.begin_array();
        for (const auto& channel : pattern.channels) {
            w.begin_object();
            w.key("steps");
            w.begin_array();
            for (const auto& step : channel.steps) write_step(w, step);
            w.end_array();
            w.key("param_lanes");
            // Each lane is written as an array of floats, and the random flags below as an array
            // of booleans, through the same map writer.
            write_lane_param_map(w, channel.param_lanes, [](JsonWriter& w, const std::vector<float>& values) {
                w.begin_array();
                for (float v : values) w.write_required_f32(v, 0.5f);
                w.end_array();
            });
            w.key("param_lanes_rnd");
            write_lane_param_map(w, channel.param_lanes_rnd,
                                 [](JsonWriter& w, const std::vector<bool>& flags) {
                                     w.begin_array();
                                     for (bool f : flags) w.write_bool(f);
                                     w.end_array();
                                 });
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();
}

// Produces a complete text in a fresh string; BM_VarekReadPatternSet uses it to get its input in
// the chosen style.
std::string write_text(const PatternSet& set, JsonStyle style) {
    std::string out;
    JsonWriter w(out, style);
    write_tree(w, set);
    return out;
}

// Accepts the three members in any order. MemberSet::find maps a key to its index in MEMBERS, or
// to a negative value for an unknown key, whose value is then skipped. The loop ends successfully
// once next_key reports no further key, and any failed step returns false at once.
bool read_channel(JsonReader& r, ChannelPattern& channel) {
    static constexpr std::array<std::string_view, 3> MEMBERS = {"steps", "param_lanes", "param_lanes_rnd"};
    return r.read_map("struct ChannelPattern", [&](JsonMap& map) {
        MemberSet members(MEMBERS);
        for (;;) {
            std::string_view key;
            bool has = false;
            if (!map.next_key(key, has)) return false;
            if (!has) return true;
            const int member = members.find(key);
            if (member < 0) {
                if (!map.skip_value()) return false;
                continue;
            }
            // A false result from take or a missing colon ends the read before the value is
            // parsed.
            if (!members.take(r, member) || !map.colon()) return false;
            bool ok = false;
            // The index follows the order of MEMBERS: 0 is "steps", 1 is "param_lanes" and 2 is
            // "param_lanes_rnd".
            if (member == 0) {
                ok = read_steps(r, channel.steps);
            } else if (member == 1) {
                ok = read_lane_param_map(r, channel.param_lanes, [](JsonReader& r, std::vector<float>& v) {
                    return read_list(r, v, [](JsonReader& r, float& f) { return r.read_f32(f); });
                });
            } else {
                ok = read_lane_param_map(r, channel.param_lanes_rnd, [](JsonReader& r, std::vector<bool>& v) {
                    return read_list(r, v, [](JsonReader& r, bool& b) { return r.read_bool(b); });
                });
            }
            if (!ok) return false;
        }
    });
}

// Reads the top-level array into set.patterns[p]. p lives outside the lambda so that the count
// survives each element, and an empty array succeeds with nothing filled.
bool read_tree(JsonReader& r, PatternSet& set) {
    std::size_t p = 0;
    return r.read_seq("a sequence", [&](JsonSeq& patterns) {
        for (;; ++p) {
            bool has = false;
            if (!patterns.next(has)) return false;
            if (!has) return true;
            // For 13 patterns p runs from 0 to 12, so a 14th element, at p == 13, is rejected with
            // an invalid-length error instead of writing past the array.
            if (p >= PATTERN_COUNT) return r.fail_invalid_length(p, "13 patterns");
            const bool ok = r.read_map("struct Pattern", [&](JsonMap& map) {
                std::string_view key;
                bool has_key = false;
                // The pattern's first key is taken whatever its name and its value is read as the
                // channel list, which matches write_tree, since that writes "channels" as the only
                // key.
                if (!map.next_key(key, has_key) || !has_key || !map.colon()) return false;
                std::size_t c = 0;
                return r.read_seq("an array of length 8", [&](JsonSeq& channels) {
                    for (;; ++c) {
                        bool more = false;
                        if (!channels.next(more)) return false;
                        if (!more) return true;
                        // A ninth channel (c == CHANNEL_COUNT), or any channel that fails to
                        // parse, makes the whole read fail.
                        if (c >= CHANNEL_COUNT || !read_channel(r, set.patterns[p].channels[c])) return false;
                    }
                });
            });
            if (!ok) return false;
        }
    });
}

// Builds an nlohmann value for each step, lane and flag of the set. The building happens once per
// benchmark, outside the timed loop, so only dumping and parsing are measured.
nlohmann::json to_nlohmann(const PatternSet& set) {
    // An empty optional becomes JSON null and a present one becomes its number.
    auto optional = [](const std::optional<float>& v) {
        return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
    };
    nlohmann::json patterns = nlohmann::json::array();
    for (const auto& pattern : set.patterns) {
        nlohmann::json channels = nlohmann::json::array();
        for (const auto& channel : pattern.channels) {
            nlohmann::json steps = nlohmann::json::array();
            for (const auto& s : channel.steps) {
                // A trigger condition is normally its name as a plain string. Ratio and NotRatio
                // become an object mapping that name to the pair [a, b].
                nlohmann::json condition = TRIG_CONDITION_NAMES[std::size_t(s.trig_condition.kind)];
                if (s.trig_condition.kind == TrigConditionKind::Ratio ||
                    s.trig_condition.kind == TrigConditionKind::NotRatio) {
                    condition = {{TRIG_CONDITION_NAMES[std::size_t(s.trig_condition.kind)],
                                  {s.trig_condition.a, s.trig_condition.b}}};
                }
                steps.push_back({{"trigger", s.trigger},
                                 {"accent", s.accent},
                                 {"probability", s.probability},
                                 {"reverse", s.reverse},
                                 {"volume", s.volume},
                                 {"pan", s.pan},
                                 {"pitch_offset", s.pitch_offset},
                                 {"micro_offset", s.micro_offset},
                                 {"ratchet_count", s.ratchet_count},
                                 {"gate", optional(s.gate)},
                                 {"mutation", s.mutation},
                                 {"morph", optional(s.morph)},
                                 {"trig_condition", condition},
                                 {"slice_index", s.slice_index},
                                 {"sample_start_override", optional(s.sample_start_override)},
                                 {"sample_end_override", optional(s.sample_end_override)},
                                 {"rnd_trigger", s.rnd_trigger},
                                 {"rnd_accent", s.rnd_accent},
                                 {"rnd_probability", s.rnd_probability},
                                 {"rnd_reverse", s.rnd_reverse},
                                 {"rnd_volume", s.rnd_volume},
                                 {"rnd_pan", s.rnd_pan},
                                 {"rnd_pitch", s.rnd_pitch},
                                 {"rnd_micro", s.rnd_micro},
                                 {"rnd_ratchet", s.rnd_ratchet},
                                 {"rnd_gate", s.rnd_gate},
                                 {"rnd_mutation", s.rnd_mutation},
                                 {"rnd_slice", s.rnd_slice},
                                 {"rnd_morph", s.rnd_morph}});
            }
            nlohmann::json lanes = nlohmann::json::object();
            for (const auto& [param, values] : channel.param_lanes)
                lanes[std::string(lane_param_name(param))] = values;
            nlohmann::json lanes_rnd = nlohmann::json::object();
            for (const auto& [param, flags] : channel.param_lanes_rnd) {
                // The flags are copied into a std::vector<bool> so that nlohmann stores them as an
                // array of booleans.
                lanes_rnd[std::string(lane_param_name(param))] = std::vector<bool>(flags);
            }
            channels.push_back({{"steps", steps}, {"param_lanes", lanes}, {"param_lanes_rnd", lanes_rnd}});
        }
        patterns.push_back({{"channels", channels}});
    }
    return patterns;
}

// Argument 0 selects the pretty style and any other value selects the compact style.
JsonStyle style_of(const benchmark::State& state) {
    return state.range(0) == 0 ? JsonStyle::Pretty : JsonStyle::Compact;
}

// Both writers append to one string that keeps its capacity between
// iterations, so the figures measure the writers and not the first touch of
// fresh pages (which costs both the same).
void BM_VarekWritePatternSet(benchmark::State& state) {
    const PatternSet& set = fixture();
    const JsonStyle style = style_of(state);
    std::string text;
    for (auto _ : state) {
        text.clear();
        JsonWriter w(text, style);
        write_tree(w, set);
        benchmark::DoNotOptimize(text.data());
    }
    // Every iteration writes the same set in the same style, so the final length times the
    // iteration count equals the total bytes written.
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_NlohmannDumpPatternSet(benchmark::State& state) {
    const nlohmann::json tree = to_nlohmann(fixture());
    const bool pretty = state.range(0) == 0;
    std::string text;
    for (auto _ : state) {
        // What nlohmann::json::dump does, into the kept string.
        text.clear();
        nlohmann::detail::serializer<nlohmann::json> serializer(
            nlohmann::detail::output_adapter<char, std::string>(text), ' ',
            nlohmann::json::error_handler_t::strict);
        // The arguments are the value, whether to pretty-print, ensure_ascii off, and an indent
        // step of 2 when pretty or 0 when compact.
        serializer.dump(tree, pretty, false, pretty ? 2 : 0);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_VarekReadPatternSet(benchmark::State& state) {
    // The input text is produced once by the Varek writer in the chosen style, before timing
    // starts.
    const std::string text = write_text(fixture(), style_of(state));
    for (auto _ : state) {
        // A fresh set and reader are made on every iteration, so each read starts from
        // default-constructed patterns.
        PatternSet set;
        JsonReader reader(text);
        // Failure from either read_tree or the reader's final finish check marks the benchmark
        // skipped with the reader's message.
        if (!read_tree(reader, set) || !reader.finish()) state.SkipWithError(reader.error_text().c_str());
        benchmark::DoNotOptimize(set.patterns.data());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_NlohmannParsePatternSet(benchmark::State& state) {
    const nlohmann::json tree = to_nlohmann(fixture());
    // nlohmann's dump(2) indents by two spaces, and dump(-1) writes the compact form with no
    // newlines, which mirrors the two Varek styles.
    const std::string text = tree.dump(state.range(0) == 0 ? 2 : -1);
    for (auto _ : state) {
        // Every iteration parses the whole text into a new tree, whose size is kept live so the
        // parse cannot be optimized away.
        nlohmann::json parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed.size());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

// Argument 0: pretty style (indent 2), 1: compact.
BENCHMARK(BM_VarekWritePatternSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The same argument pair is used here so each nlohmann figure lines up with its Varek counterpart.
BENCHMARK(BM_NlohmannDumpPatternSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VarekReadPatternSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParsePatternSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varek
