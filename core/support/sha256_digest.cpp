/*
 * Wraps a libcrypto digest context that is started on construction, fed by update() and finished
 * once by hex(). The free function runs that whole sequence for a single range. A refusal by
 * libcrypto surfaces as an exception.
 */
#include "support/sha256_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace varnholt {

namespace {

[[noreturn]] void fail() { throw std::runtime_error("SHA-256 is not available"); }

}  // namespace

SHA256Digest::SHA256Digest() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) fail();
    if (EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
        // A constructor that throws gets no destructor call, so the context is freed here.
        EVP_MD_CTX_free(context_);
        fail();
    }
}

SHA256Digest::~SHA256Digest() { EVP_MD_CTX_free(context_); }

void SHA256Digest::update(const void* data, std::size_t size) {
    // An empty range is skipped, so its pointer, possibly null, never reaches libcrypto.
    if (size > 0 && EVP_DigestUpdate(context_, data, size) != 1) fail();
}

std::string SHA256Digest::hex() {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_, value, &length) != 1) fail();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kDigits[value[i] >> 4]);
        text.push_back(kDigits[value[i] & 15]);
    }
    return text;
}

std::string sha256Digest(const void* data, std::size_t size) {
    SHA256Digest digest;
    digest.update(data, size);
    return digest.hex();
}

}  // namespace varnholt
