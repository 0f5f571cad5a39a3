/*
 * Writes each ServerMessage as compact JSON by visiting it with MessageWriter. Each alternative
 * opens an ObjectWriter, whose constructor writes '{' and optionally the "type" member, and whose
 * destructor writes '}'. Members therefore appear in call order, and the object closes when the
 * writer leaves scope. Nested objects and arrays are written into the string that member()
 * returns, which is the same output buffer, so they land as that member's value. An exception
 * anywhere replaces the whole text with a fixed error object.
 */
#include "kalidraw/protocol/server_message.h"

#include "json/json_writer.h"
#include "json/number_text.h"

namespace varek {
namespace {

// Builds one compact object member by member, in the order they are added.
class ObjectWriter {
public:
    // The "type" member is always written first, before any member the caller adds.
    ObjectWriter(std::string& out, std::string_view type) : out_(out) {
        out_ += '{';
        member("type");
        append_json_string(out_, type);
    }
    explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    // Because '}' comes from the destructor, a nested ObjectWriter must end before its parent
    // writes another member. Here each nested writer lives inside its own helper call, so its '}'
    // lands before the helper returns.
    ~ObjectWriter() { out_ += '}'; }

    // The returned string is the output buffer itself. Each call must be followed by exactly one
    // appended value, or the commas and colons stop pairing with values.
    std::string& member(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        append_json_string(out_, name);
        out_ += ':';
        return out_;
    }
    void string(std::string_view name, std::string_view value) { append_json_string(member(name), value); }
    void uint(std::string_view name, std::uint64_t value) { append_u64(member(name), value); }
    void f32(std::string_view name, float value) { append_f32(member(name), value); }
    void boolean(std::string_view name, bool value) { member(name) += value ? "true" : "false"; }

private:
    std::string& out_;
    bool first_ = true;
};

void append_channel_metrics(std::string& out, const ChannelMetrics& c) {
    ObjectWriter o(out);
    o.f32("peak", c.peak);
    o.f32("rms", c.rms);
    o.uint("trigger_count", c.trigger_count);
    o.f32("last_velocity", c.last_velocity);
    o.f32("spectral_centroid", c.spectral_centroid);
    o.f32("spectral_flux", c.spectral_flux);
    o.f32("envelope_phase", c.envelope_phase);
    // The band array is written by hand, so an empty band_energy gives "band_energy":[].
    std::string& bands = o.member("band_energy");
    bands += '[';
    for (std::size_t b = 0; b < c.band_energy.size(); ++b) {
        if (b > 0) bands += ',';
        append_f32(bands, c.band_energy[b]);
    }
    bands += ']';
}

void append_metrics_frame(std::string& out, const MetricsFrame& f) {
    ObjectWriter o(out);
    o.uint("protocol_version", f.protocol_version);
    o.uint("sequence", f.sequence);
    o.boolean("playing", f.playing);
    o.f32("bpm", f.bpm);
    o.uint("pattern", f.pattern);
    o.uint("step", f.step);
    // Each channel is a complete nested object written straight into the same buffer by
    // append_channel_metrics.
    std::string& channels = o.member("channels");
    channels += '[';
    for (std::size_t c = 0; c < f.channels.size(); ++c) {
        if (c > 0) channels += ',';
        append_channel_metrics(channels, f.channels[c]);
    }
    channels += ']';
}

void append_channel_draw_config(std::string& out, const ChannelDrawConfig& c) {
    ObjectWriter o(out);
    o.boolean("enabled", c.enabled);
    o.string("brush", c.brush);
    o.f32("hue", c.hue);
    o.f32("saturation", c.saturation);
    o.f32("lightness", c.lightness);
    o.f32("size_min", c.size_min);
    o.f32("size_max", c.size_max);
    o.f32("zone_x", c.zone_x);
    o.f32("zone_y", c.zone_y);
    o.f32("zone_radius", c.zone_radius);
    // The draw mode is sent as its tag text, quoted like any other string.
    o.string("draw_mode", draw_mode_tag(c.draw_mode));
    o.f32("opacity", c.opacity);
    std::string& affects = o.member("affects");
    affects += '[';
    for (std::size_t i = 0; i < c.affects.size(); ++i) {
        if (i > 0) affects += ',';
        append_json_string(affects, c.affects[i]);
    }
    affects += ']';
    o.uint("limit_max", c.limit_max);
}

// Holds a reference to the caller's buffer. std::visit calls the overload matching the message's
// alternative.
struct MessageWriter {
    std::string& out;

    void operator()(const HelloMessage& m) {
        ObjectWriter o(out, "hello");
        o.uint("protocol_version", m.protocol_version);
        o.string("app", m.app);
    }
    void operator()(const CapabilitiesMessage& m) {
        ObjectWriter o(out, "capabilities");
        o.uint("protocol_version", m.protocol_version);
        o.uint("channels", m.channels);
        o.boolean("supports_webview", m.supports_webview);
        o.boolean("supports_browser_fallback", m.supports_browser_fallback);
    }
    void operator()(const MetricsFrameMessage& m) {
        ObjectWriter o(out, "metrics_frame");
        append_metrics_frame(o.member("frame"), m.frame);
    }
    void operator()(const BridgeStatusMessage& m) {
        ObjectWriter o(out, "bridge_status");
        o.boolean("connected", m.connected);
        o.string("mode", bridge_mode_tag(m.mode));
        if (m.message) {
            o.string("message", *m.message);
        } else {
            // An absent message is written as an explicit null, so the member is present in every
            // bridge_status.
            o.member("message") += "null";
        }
    }
    void operator()(const PongMessage& m) {
        ObjectWriter o(out, "pong");
        o.uint("id", m.id);
    }
    void operator()(const ErrorMessage& m) {
        ObjectWriter o(out, "error");
        o.string("message", m.message);
    }
    void operator()(const DrawConfigMessage& m) {
        ObjectWriter o(out, "draw_config");
        append_draw_config_json(o.member("config"), m.config);
    }
    // The writer is created and destroyed at once, giving only {"type":"focus_window"}.
    void operator()(const FocusWindowMessage&) { ObjectWriter o(out, "focus_window"); }
};

}  // namespace

// Also public, so a draw configuration can be written outside a message. The channels member is
// written before auto_clear_every.
void append_draw_config_json(std::string& out, const DrawConfig& config) {
    ObjectWriter o(out);
    std::string& channels = o.member("channels");
    channels += '[';
    for (std::size_t i = 0; i < config.channels.size(); ++i) {
        if (i > 0) channels += ',';
        append_channel_draw_config(channels, config.channels[i]);
    }
    channels += ']';
    o.uint("auto_clear_every", config.auto_clear_every);
}

std::string write_server_message(const ServerMessage& message) {
    try {
        std::string out;
        // The reservation only avoids early regrowth. Larger messages still grow the string as
        // needed.
        out.reserve(128);
        std::visit(MessageWriter{out}, message);
        return out;
    } catch (const std::exception&) {
        return std::string(SERIALIZATION_FAILED_TEXT);
    }
}

}  // namespace varek
