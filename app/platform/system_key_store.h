#pragma once
// The key store of the desktop's keyring: the Secret Service on the session bus (GNOME
// Keyring, KWallet's service, KeePassXC), reached through qtkeychain. Each call waits for
// the keyring's answer on a local event loop, at most `timeout`: no answer in time (no
// bus, no service, a keyring left locked behind a prompt) reads as `failed`.
//
// Secrets never go anywhere but into the keyring: qtkeychain's plaintext fallback (a
// settings file in the home folder) stays off, so a missing keyring is a failure.
#include <chrono>

#include "platform/key_store.h"

namespace varnholt::platform {

class SystemKeyStore final : public KeyStore {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    explicit SystemKeyStore(std::chrono::milliseconds timeout = kDefaultTimeout) : timeout_(timeout) {}

    Reading read(const QString& service, const QString& account) override;
    /// Reads the item first and writes only where the keyring answered that there is none
    /// (the Secret Service itself would replace an existing item).
    bool add(const QString& service, const QString& account, const QByteArray& secret) override;

private:
    std::chrono::milliseconds timeout_;
};

}  // namespace varnholt::platform
