/*
 * Gives each failure case a fixed literal, so what() allocates nothing and its text outlives the
 * exception; an unlisted VaultError value yields plain "vault".
 */
#include "cases/vault_error.h"

namespace varnholt {

const char* VaultError::what() const noexcept {
    switch (case_) {
        case invalidKey:
            return "vault: invalid key";
        case invalidData:
            return "vault: invalid data";
        case keychainUnavailable:
            return "vault: keychain unavailable";
    }
    return "vault";
}

const char* CryptoError::what() const noexcept {
    return case_ == size ? "crypto: sealed box too short" : "crypto: authentication failed";
}

}  // namespace varnholt
