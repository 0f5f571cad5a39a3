#pragma once
// Where the sound-generation service key is kept: the user's protected
// credential store, never the settings file. One entry for the service.
// The desktop store (Secret Service) lives in secret_service_store.h; tests and
// sessions without a store use the in-memory one below.

#include <optional>
#include <string>
#include <string_view>

namespace varek {

struct CredentialError {
    // No store could be reached at all (no session bus, no Secret Service).
    bool store_unavailable = false;
    std::string text;
};

struct CredentialRead {
    std::optional<std::string> secret;  // none: no entry, or unreadable (see error)
    std::optional<CredentialError> error;
};

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Thread that loads or saves the settings. Never blocks for long.
    virtual CredentialRead read() = 0;
    // Thread that saves the settings. An empty secret removes the entry.
    // Returns the failure, or none when the store took it.
    virtual std::optional<CredentialError> write(std::string_view secret) = 0;
};

// Keeps the entry in memory. A set failure makes every call fail with it.
class MemoryCredentialStore final : public CredentialStore {
public:
    CredentialRead read() override {
        if (failure) {
            return {std::nullopt, failure};
        }
        return {entry, std::nullopt};
    }
    std::optional<CredentialError> write(std::string_view secret) override {
        if (failure) {
            return failure;
        }
        entry = secret.empty() ? std::nullopt : std::optional<std::string>(secret);
        return std::nullopt;
    }

    std::optional<std::string> entry;
    std::optional<CredentialError> failure;
};

}  // namespace varek
