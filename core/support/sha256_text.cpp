/*
 * Hashes a range in one libcrypto call, with no context to keep or free, then writes each byte
 * high half first: 0xA7 becomes "a7". A refused call throws std::runtime_error.
 */
#include "support/sha256_text.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace varnholt {

std::string sha256Text(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

}  // namespace varnholt
