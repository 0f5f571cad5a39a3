#pragma once
// Every way a request to the sound-generation service can fail, with the text
// the window shows for it.

#include <cstdint>
#include <string>

namespace varek {

enum class ElevenLabsErrorKind : std::uint8_t {
    NoApiKey,
    Unauthorized,
    RateLimited,
    Network,
    Api,
};

struct ElevenLabsError {
    ElevenLabsErrorKind kind = ElevenLabsErrorKind::Network;
    std::uint16_t status = 0;  // Api: the reply status
    // Network: the transport's text. Api: the reply body, when it is text:
    // its first 300 characters, followed by "..." when it is longer.
    std::string detail;

    // Any thread. "API key not configured", "Invalid API key (401 Unauthorized)",
    // "Rate limited (429). Please try again later", "Network error: {}",
    // "API error {}: {}".
    std::string display_text() const;

    bool operator==(const ElevenLabsError&) const = default;
};

}  // namespace varek
