/*
 * Turns an instance's parameters and persisted fields into the JSON state text and back. Saving
 * runs capture_plugin_state, then write_plugin_state. Loading runs read_plugin_state, which
 * succeeds only when all four members read, then resolve_plugin_state, which matches the result
 * against the parameter table, then apply_plugin_state, which stores it. All parsing and
 * allocating happens before the apply step.
 */
#include "framework/plugin_state.h"

#include <unordered_map>

#include "json/json_reader.h"
#include "json/json_writer.h"

namespace varek {

namespace {

// The Member values index this array, so the two lists must keep the same order. The switch in
// read_state compares the index read_members reports against them.
constexpr std::string_view MEMBER_NAMES[] = {"format", "version", "params", "fields"};
enum Member { FORMAT, VERSION, PARAMS, FIELDS };

// Reads the map key by key until next_key reports no more keys, which ends it with success.
// Entries are appended in text order and a duplicate identifier is appended twice. For example,
// {"gain":null,"mix":0.5} yields only ("mix", 0.5).
bool read_params(JsonReader& reader, std::vector<std::pair<std::string, float>>& out) {
    return reader.read_map("a map of parameter values", [&](JsonMap& map) {
        for (;;) {
            std::string_view key;
            bool has = false;
            if (!map.next_key(key, has)) return false;
            if (!has) return true;
            std::string identifier(key);
            if (!map.colon()) return false;
            bool present = false;
            if (!reader.read_option(present)) return false;
            // A null value leaves no entry, so resolve_plugin_state later gives that parameter its
            // default.
            if (!present) continue;
            float value = 0.f;
            if (!reader.read_f32(value)) return false;
            out.emplace_back(std::move(identifier), value);
        }
    });
}

// Every value must be a string. A repeated name keeps its last value through insert_or_assign.
bool read_fields(JsonReader& reader, PersistedFields& out) {
    return reader.read_map("a map of texts", [&](JsonMap& map) {
        for (;;) {
            std::string_view key;
            bool has = false;
            if (!map.next_key(key, has)) return false;
            if (!has) return true;
            std::string name(key);
            std::string value;
            if (!map.colon() || !reader.read_string(value)) return false;
            out.insert_or_assign(std::move(name), std::move(value));
        }
    });
}

// Unknown members are skipped. After the map, each require fails the read unless its member
// appeared, so a text without "fields" is refused even when everything else is valid.
bool read_state(JsonReader& reader, PluginState& out) {
    return reader.read_map("a plug-in state", [&](JsonMap& map) {
        MemberSet members(MEMBER_NAMES);
        const bool ok = read_members(map, members, [&](int index) {
            switch (index) {
                case FORMAT: {
                    std::string format;
                    if (!reader.read_string(format)) return false;
                    if (format != PLUGIN_STATE_FORMAT) {
                        return reader.fail_invalid_value(found_string(format), "\"varek-state\"");
                    }
                    return true;
                }
                case VERSION: {
                    std::uint64_t version = 0;
                    if (!reader.read_u64(version)) return false;
                    // Older or equal versions read. With PLUGIN_STATE_VERSION at 1, a text saying
                    // 2 fails with this message.
                    if (version > PLUGIN_STATE_VERSION) {
                        return reader.fail("state version " + std::to_string(version) +
                                           " is newer than this plug-in");
                    }
                    return true;
                }
                case PARAMS:
                    return read_params(reader, out.params);
                case FIELDS:
                    return read_fields(reader, out.fields);
                default:
                    return reader.skip_value();
            }
        });
        return ok && members.require(reader, FORMAT) && members.require(reader, VERSION) &&
               members.require(reader, PARAMS) && members.require(reader, FIELDS);
    });
}

}  // namespace

// Gives one entry per table record, in table order, holding the parameter's plain value rather
// than its normalised one.
PluginState capture_plugin_state(const HostParamTable& table, const ParamsObject& params) {
    PluginState state;
    state.params.reserve(table.size());
    for (const auto& record : table.records()) {
        state.params.emplace_back(record.identifier, record.ref.param->plain_value());
    }
    state.fields = params.serialize_persisted_fields();
    return state;
}

// Worked estimate: 10 parameters and one field "patterns" of 1000 bytes gives 4096 + 480 + (8 +
// 1000 + 250 + 8) = 5842 bytes reserved.
std::string write_plugin_state(const PluginState& state) {
    // Room for it all at once: the fields are most of it (a pattern set is
    // megabytes), and escaping their quotes adds about a quarter.
    std::size_t estimate = 4096 + state.params.size() * 48;
    for (const auto& [key, value] : state.fields)
        estimate += key.size() + value.size() + value.size() / 4 + 8;
    std::string out;
    out.reserve(estimate);
    JsonWriter writer(out, JsonStyle::Compact);
    writer.begin_object();
    writer.member_string("format", PLUGIN_STATE_FORMAT);
    writer.member_u64("version", PLUGIN_STATE_VERSION);
    writer.key("params");
    writer.begin_object();
    for (const auto& [identifier, value] : state.params) {
        writer.key(std::string_view(identifier));
        writer.write_f32(value);
    }
    writer.end_object();
    writer.key("fields");
    writer.begin_object();
    for (const auto& [key, value] : state.fields) writer.member_string(std::string_view(key), value);
    writer.end_object();
    writer.end_object();
    return out;
}

Result<PluginState> read_plugin_state(std::string_view text) {
    return read_json_text<PluginState>(text, read_state);
}

// The map's keys view the strings in state.params, so they are only valid while state lives. A
// duplicate identifier resolves to its last value. Example: for a table of gain and mix, and a
// state holding gain 0.8 and an unknown "old", the result is (gain, 0.8) then (mix, its default),
// and "old" is dropped.
ResolvedPluginState resolve_plugin_state(const PluginState& state, const HostParamTable& table) {
    std::unordered_map<std::string_view, float> saved;
    saved.reserve(state.params.size());
    for (const auto& [identifier, value] : state.params) saved.insert_or_assign(identifier, value);

    ResolvedPluginState out;
    out.values.reserve(table.size());
    for (const auto& record : table.records()) {
        Param* param = record.ref.param;
        const auto it = saved.find(record.identifier);
        out.values.emplace_back(param, it != saved.end() ? it->second : param->default_plain_value());
    }
    // The fields are copied whole; any field the state lacks is simply absent from the copy.
    out.fields = state.fields;
    return out;
}

void apply_plugin_state(const ResolvedPluginState& state, ParamsObject& params) {
    // The fields first, as the audio thread's restore does: a reader that
    // watches the parameters' write count (an editor drawing only when
    // something moved) sees it move once the whole state is in place.
    params.deserialize_persisted_fields(state.fields);
    for (const auto& [param, value] : state.values) param->set_plain_value(value);
}

}  // namespace varek
