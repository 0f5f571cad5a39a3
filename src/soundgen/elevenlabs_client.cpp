#include "soundgen/elevenlabs_client.h"

#include "json/json_writer.h"
#include "util/utf8_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varek {

namespace {

constexpr float DURATION_MIN = 0.5f;
constexpr float DURATION_MAX = 22.0f;
constexpr std::string_view KEY_HEADER = "xi-api-key";
constexpr std::string_view HIDDEN_KEY = "[API key]";
// Keys shorter than this are not searched for in texts (it would garble them).
constexpr std::size_t KEY_REDACT_MIN = 4;
// The most of a reply a message shows: enough to read what a server says,
// never a whole page in the window's status line.
constexpr std::size_t SHOWN_REPLY_CHARACTERS = 300;
constexpr std::string_view SHOWN_REPLY_CUT = "...";

// `text` whole when it is short, else its start and SHOWN_REPLY_CUT; `cut`
// says that the text is the start of a longer one already.
std::string shown_reply_text(std::string_view text, bool cut) {
    const std::string_view shown = utf8_first_characters(text, SHOWN_REPLY_CHARACTERS);
    std::string out(shown);
    if (cut || shown.size() < text.size()) out += SHOWN_REPLY_CUT;
    return out;
}

float limited(float value, float lo, float hi) {
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
}

std::string fixed_text(float value, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(value));
    return buf;
}

std::string without_trailing_slashes(std::string_view url) {
    while (url.ends_with('/')) {
        url.remove_suffix(1);
    }
    return std::string(url);
}

}  // namespace

std::string sound_generation_url(std::string_view base_url, OutputFormat format) {
    std::string url(base_url);
    url += "/v1/sound-generation?output_format=";
    url += output_format_query_value(format);
    return url;
}

std::string sound_generation_body(std::string_view prompt, std::optional<float> duration_seconds,
                                  std::optional<float> prompt_influence, bool loop) {
    std::string body = "{\"text\": ";
    append_json_string(body, prompt);
    body += ", \"loop\": ";
    body += loop ? "true" : "false";
    if (duration_seconds) {
        body += ", \"duration_seconds\": " +
                fixed_text(limited(*duration_seconds, DURATION_MIN, DURATION_MAX), 2);
    }
    if (prompt_influence) {
        body += ", \"prompt_influence\": " + fixed_text(limited(*prompt_influence, 0.f, 1.f), 3);
    }
    body += "}";
    return body;
}

std::string plan_from_user_reply(std::string_view body) {
    const std::string text = to_valid_utf8(body);
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        return "unknown";
    }
    if (auto plan = doc.find("xi_api_plan"); plan != doc.end() && plan->is_string()) {
        return shown_reply_text(plan->get_ref<const std::string&>(), false);
    }
    if (auto sub = doc.find("subscription"); sub != doc.end() && sub->is_object()) {
        if (auto tier = sub->find("tier"); tier != sub->end() && tier->is_string()) {
            return shown_reply_text(tier->get_ref<const std::string&>(), false);
        }
    }
    return "unknown";
}

std::optional<ElevenLabsClient> ElevenLabsClient::from_settings(const ElevenLabsSettings& settings,
                                                                RequestControl control) {
    const std::string_view key = trim_unicode_space(settings.api_key);
    if (key.empty()) {
        return std::nullopt;
    }
    return ElevenLabsClient(std::string(key), without_trailing_slashes(settings.base_url),
                            std::move(control));
}

HttpOutcome ElevenLabsClient::send(HttpRequest request) const {
    request.timeouts = control_.timeouts;
    request.cancel = control_.cancel.get();
    return perform_http(request);
}

ElevenLabsError ElevenLabsClient::map_http_error(const HttpOutcome& outcome) const {
    // A server that echoes the key back must not get it shown on screen.
    auto hide_key = [this](std::string text) {
        if (api_key_.size() >= KEY_REDACT_MIN) {
            for (auto at = text.find(api_key_); at != std::string::npos; at = text.find(api_key_, at)) {
                text.replace(at, api_key_.size(), HIDDEN_KEY);
                at += HIDDEN_KEY.size();
            }
        }
        return text;
    };
    if (!outcome.reply) {
        return {ElevenLabsErrorKind::Network, 0, hide_key(outcome.transport_error)};
    }
    const long status = outcome.reply->status;
    if (status == 401) {
        return {ElevenLabsErrorKind::Unauthorized, 401, {}};
    }
    if (status == 429) {
        return {ElevenLabsErrorKind::RateLimited, 429, {}};
    }
    std::string_view body = outcome.reply->body;
    // A body cut short may end inside a character: that one goes too.
    if (outcome.reply->body_cut && !body.empty()) body = utf8_prefix(body, body.size() - 1);
    // The key goes before the text is shortened, so no piece of it is left at the cut.
    return {ElevenLabsErrorKind::Api, static_cast<std::uint16_t>(status),
            is_valid_utf8(body) ? shown_reply_text(hide_key(std::string(body)), outcome.reply->body_cut)
                                : std::string()};
}

// Redirects are not followed (the key header would go along), so a 3xx reply
// means the request was not served: it is reported like an error status.
ElevenLabsResult<std::string> ElevenLabsClient::generate_sound(std::string_view prompt,
                                                               std::optional<float> duration_seconds,
                                                               std::optional<float> prompt_influence,
                                                               bool loop, OutputFormat format) const {
    HttpRequest request;
    request.method = "POST";
    request.url = sound_generation_url(base_url_, format);
    request.headers = {{std::string(KEY_HEADER), api_key_}, {"Content-Type", "application/json"}};
    request.body = sound_generation_body(prompt, duration_seconds, prompt_influence, loop);
    HttpOutcome outcome = send(std::move(request));
    if (outcome.reply && outcome.reply->status < 300) {
        return {std::move(outcome.reply->body), {}};
    }
    return {std::nullopt, map_http_error(outcome)};
}

ElevenLabsResult<std::string> ElevenLabsClient::test_connection() const {
    HttpRequest request;
    request.method = "GET";
    request.url = base_url_ + "/v1/user";
    request.headers = {{std::string(KEY_HEADER), api_key_}};
    HttpOutcome outcome = send(std::move(request));
    if (outcome.reply && outcome.reply->status < 300) {
        return {"Connected! Plan: " + plan_from_user_reply(outcome.reply->body), {}};
    }
    return {std::nullopt, map_http_error(outcome)};
}

}  // namespace varek
