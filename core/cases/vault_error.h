#pragma once
// The failures of the case vault, the study archives and the case store, and those of the
// encryption beneath them. Neither carries a message for the user: callers turn the case
// into their own status line.
#include <exception>

namespace varnholt {

class VaultError : public std::exception {
public:
    enum Case {
        invalidKey,          ///< the vault codec's key is not 32 bytes long
        invalidData,         ///< another format tag; a malformed, oversized or mismatched archive
        keychainUnavailable  ///< the key cannot be read from or kept in the keyring
    };

    explicit VaultError(Case which) : case_(which) {}
    Case which() const { return case_; }
    const char* what() const noexcept override;

    friend bool operator==(const VaultError& a, const VaultError& b) { return a.case_ == b.case_; }

private:
    Case case_;
};

/// A sealed box that cannot be opened.
class CryptoError : public std::exception {
public:
    enum Case {
        size,           ///< too short to hold a nonce and a tag
        authentication  ///< wrong key, or any byte of the box or its associated data changed
    };

    explicit CryptoError(Case which) : case_(which) {}
    Case which() const { return case_; }
    const char* what() const noexcept override;

    friend bool operator==(const CryptoError& a, const CryptoError& b) { return a.case_ == b.case_; }

private:
    Case case_;
};

}  // namespace varnholt
