#pragma once
// The service key in the desktop's credential store (the freedesktop Secret
// Service: GNOME Keyring, KWallet, KeePassXC) through libsecret. Every call is
// bounded in time: a missing session bus fails at once, a store that does not
// answer is given up after a few seconds, so loading the editor or saving the
// settings can never hang on it.

#include "soundgen/credential_store.h"

#include <chrono>
#include <mutex>

namespace varek {

class SecretServiceStore final : public CredentialStore {
public:
    // A locked collection is not unlocked for a read (that would pop up a
    // password prompt while a host loads the plug-in): its entry reads as none.
    CredentialRead read() override;
    // A write may ask the store to unlock its collection, so it waits longer.
    std::optional<CredentialError> write(std::string_view secret) override;

    std::chrono::milliseconds read_limit{3000};
    std::chrono::milliseconds write_limit{30000};

private:
    std::mutex mutex_;
};

}  // namespace varek
