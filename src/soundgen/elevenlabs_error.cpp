/*
 * Maps each error kind to the window's message; only Network and Api carry detail, and Api also
 * shows its status number.
 */
#include "soundgen/elevenlabs_error.h"

namespace varek {

std::string ElevenLabsError::display_text() const {
    switch (kind) {
        case ElevenLabsErrorKind::NoApiKey:
            return "API key not configured";
        case ElevenLabsErrorKind::Unauthorized:
            return "Invalid API key (401 Unauthorized)";
        case ElevenLabsErrorKind::RateLimited:
            return "Rate limited (429). Please try again later";
        case ElevenLabsErrorKind::Network:
            return "Network error: " + detail;
        case ElevenLabsErrorKind::Api:
            return "API error " + std::to_string(status) + ": " + detail;
    }
    // Reached only for a kind value outside the five cases; the bare detail is shown.
    return detail;
}

}  // namespace varek
