#pragma once
// A small blocking client for the two requests the program sends to the
// ElevenLabs sound-effects service: a text prompt turned into a sound, and a
// connection test that checks the key and reports the account's plan. Built
// fresh from a copy of the settings for every request, on a worker thread.

#include "soundgen/elevenlabs_error.h"
#include "soundgen/elevenlabs_settings.h"
#include "soundgen/http_exchange.h"
#include "soundgen/output_format.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

template <class T>
struct ElevenLabsResult {
    std::optional<T> value;
    ElevenLabsError error;  // meaningful only without a value

    bool ok() const { return value.has_value(); }
};

// How long a request may wait and how the owner can abandon it.
struct RequestControl {
    HttpTimeouts timeouts;
    std::shared_ptr<const std::atomic<bool>> cancel;
};

class ElevenLabsClient {
public:
    // Any thread. None when the key is empty after trimming (the caller
    // reports "API key not configured").
    static std::optional<ElevenLabsClient> from_settings(const ElevenLabsSettings& settings,
                                                         RequestControl control = {});

    // Worker thread. The reply body, byte for byte, or the failure.
    ElevenLabsResult<std::string> generate_sound(std::string_view prompt,
                                                 std::optional<float> duration_seconds,
                                                 std::optional<float> prompt_influence, bool loop,
                                                 OutputFormat format) const;

    // Worker thread. "Connected! Plan: {}" or the failure.
    ElevenLabsResult<std::string> test_connection() const;

    const std::string& api_key() const { return api_key_; }
    const std::string& base_url() const { return base_url_; }

private:
    ElevenLabsClient(std::string api_key, std::string base_url, RequestControl control)
        : api_key_(std::move(api_key)), base_url_(std::move(base_url)), control_(std::move(control)) {}

    HttpOutcome send(HttpRequest request) const;
    ElevenLabsError map_http_error(const HttpOutcome& outcome) const;

    std::string api_key_;   // trimmed, never empty
    std::string base_url_;  // without trailing "/"
    RequestControl control_;
};

// Any thread. The request parts, exposed for the window's tests and the bench.
std::string sound_generation_url(std::string_view base_url, OutputFormat format);
// {"text": ..., "loop": ..., "duration_seconds": 0.50..22.00, "prompt_influence": 0.000..1.000}
std::string sound_generation_body(std::string_view prompt, std::optional<float> duration_seconds,
                                  std::optional<float> prompt_influence, bool loop);
// The plan named in a user-record reply: "xi_api_plan", else
// "subscription"."tier", else "unknown"; a name of more than 300 characters
// is shortened as an error reply's body is.
std::string plan_from_user_reply(std::string_view body);

}  // namespace varek
