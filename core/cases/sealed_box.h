#pragma once
// AES-256-GCM in the combined form (12-byte nonce, cipher text, 16-byte tag), HKDF with
// SHA-256, and random bytes, on OpenSSL libcrypto. Byte strings are std::string.
#include <cstddef>
#include <string>
#include <string_view>

namespace varnholt {

inline constexpr std::size_t kAESKeySize = 32;
inline constexpr std::size_t kGCMNonceSize = 12;
inline constexpr std::size_t kGCMTagSize = 16;
inline constexpr std::size_t kSealedBoxOverhead = kGCMNonceSize + kGCMTagSize;

/// On leaving its scope, hands back the OpenSSL state of the calling thread (its random
/// generator, its error queue): work on a pool thread does so itself, because such threads may end only
/// at exit, when OpenSSL no longer frees a thread's state.
struct ThreadCryptoRelease {
    ThreadCryptoRelease() = default;
    ThreadCryptoRelease(const ThreadCryptoRelease&) = delete;
    ThreadCryptoRelease& operator=(const ThreadCryptoRelease&) = delete;
    ~ThreadCryptoRelease();
};

/// `size` bytes of the system's secure random source; throws VaultError(invalidData) when
/// it fails.
std::string secureRandomBytes(std::size_t size);

/// Seals `plain` under `key` (32 bytes) with a fresh random nonce and the associated data
/// `aad` into `box`, which must hold plain.size() + 28 bytes. `plain` may be `box` + 12
/// (sealing in place). Throws VaultError(invalidData) when the library fails.
void sealBoxInto(std::string_view key, const char* plain, std::size_t size, std::string_view aad, char* box);
/// The same, returning the box.
std::string sealBox(std::string_view key, std::string_view plain, std::string_view aad);

/// Opens the combined `box` under `key` with `aad` into `plain`, which must hold
/// box.size() − 28 bytes and may be box.data() + 12 (opening in place). Throws
/// CryptoError(size) for a box shorter than 28 bytes and CryptoError(authentication) when
/// the tag does not match; `plain` then holds no usable bytes.
void openBoxInto(std::string_view key, std::string_view box, std::string_view aad, char* plain);
/// The same, returning the plain bytes.
std::string openBox(std::string_view key, std::string_view box, std::string_view aad);

/// HKDF-SHA-256 (RFC 5869) of `length` bytes; throws VaultError(invalidData) when the
/// library fails.
std::string hkdfSHA256(std::string_view inputKey, std::string_view salt, std::string_view info, std::size_t length);

}  // namespace varnholt
