/*
 * Encrypts and decrypts byte strings as self-contained boxes and derives keys, all through
 * OpenSSL's EVP interface. The string-returning functions only size a buffer and hand it to the
 * Into variants, which work on one block of nonce, cipher text and tag. Both directions share
 * gcmContext for set-up and cipherUpdates for the data, so the associated data goes in ahead of
 * the text on both sides. A library failure surfaces as VaultError, a box that is too short or
 * does not authenticate as CryptoError.
 */
#include "cases/sealed_box.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include "cases/vault_error.h"

namespace varnholt {

namespace {

// Lets unique_ptr free the context on every path, including the throws between set-up and the
// final step.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes(const char* data) { return reinterpret_cast<const unsigned char*>(data); }
unsigned char* bytes(char* data) { return reinterpret_cast<unsigned char*>(data); }

[[noreturn]] void libraryFailed() { throw VaultError(VaultError::invalidData); }

/// The library counts lengths in int; larger pieces go through in several updates.
constexpr std::size_t kLargestUpdate = std::size_t{1} << 30;

CipherContext gcmContext(std::string_view key, const char* nonce, bool encrypt) {
    // EVP takes a bare pointer and reads 32 bytes from it, so a shorter key must be stopped here.
    // The nonce needs no length call: GCM's default of 12 bytes equals kGCMNonceSize.
    if (key.size() != kAESKeySize) libraryFailed();
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) libraryFailed();
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key.data()), bytes(nonce),
                          encrypt ? 1 : 0) != 1)
        libraryFailed();
    return context;
}

/// Feeds the associated data, then runs `size` bytes from `in` to `out`. False when the
/// library refuses.
bool cipherUpdates(EVP_CIPHER_CTX* context, std::string_view aad, const char* in, std::size_t size, char* out) {
    int written = 0;
    for (std::size_t at = 0; at < aad.size(); at += kLargestUpdate) {
        const int piece = static_cast<int>(std::min(kLargestUpdate, aad.size() - at));
        // A null output pointer tells GCM that these bytes are associated data: authenticated, but
        // not encrypted.
        if (EVP_CipherUpdate(context, nullptr, &written, bytes(aad.data() + at), piece) != 1) return false;
    }
    for (std::size_t at = 0; at < size; at += kLargestUpdate) {
        const int piece = static_cast<int>(std::min(kLargestUpdate, size - at));
        // GCM yields exactly as many bytes as it is given; the next piece's output position relies
        // on that.
        if (EVP_CipherUpdate(context, bytes(out + at), &written, bytes(in + at), piece) != 1 || written != piece)
            return false;
    }
    return true;
}

}  // namespace

ThreadCryptoRelease::~ThreadCryptoRelease() { OPENSSL_thread_stop(); }

std::string secureRandomBytes(std::size_t size) {
    std::string random(size, '\0');
    if (size > INT_MAX || RAND_bytes(bytes(random.data()), static_cast<int>(size)) != 1) libraryFailed();
    return random;
}

void sealBoxInto(std::string_view key, const char* plain, std::size_t size, std::string_view aad, char* box) {
    const std::string nonce = secureRandomBytes(kGCMNonceSize);
    // The nonce fills only the first 12 bytes, so a plain text lying at box + 12 is still intact
    // when encryption starts.
    std::copy(nonce.begin(), nonce.end(), box);
    CipherContext context = gcmContext(key, box, true);
    int written = 0;
    // The tag exists only after the final call, hence this order. For 100 plain bytes the nonce
    // takes box bytes 0–11, the cipher text 12–111 and the tag 112–127.
    if (!cipherUpdates(context.get(), aad, plain, size, box + kGCMNonceSize) ||
        EVP_EncryptFinal_ex(context.get(), bytes(box + kGCMNonceSize + size), &written) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGCMTagSize, box + kGCMNonceSize + size) != 1)
        libraryFailed();
}

std::string sealBox(std::string_view key, std::string_view plain, std::string_view aad) {
    std::string box(plain.size() + kSealedBoxOverhead, '\0');
    sealBoxInto(key, plain.data(), plain.size(), aad, box.data());
    return box;
}

void openBoxInto(std::string_view key, std::string_view box, std::string_view aad, char* plain) {
    if (box.size() < kSealedBoxOverhead) throw CryptoError(CryptoError::size);
    const std::size_t size = box.size() - kSealedBoxOverhead;
    // The library takes the expected tag through a writable pointer.
    unsigned char tag[kGCMTagSize];
    std::copy_n(bytes(box.data() + kGCMNonceSize + size), kGCMTagSize, tag);
    CipherContext context = gcmContext(key, box.data(), false);
    if (!cipherUpdates(context.get(), aad, box.data() + kGCMNonceSize, size, plain) ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGCMTagSize, tag) != 1)
        libraryFailed();
    int written = 0;
    // Only this call compares the tag. The decrypted bytes are already in `plain` by then, so
    // after the throw the caller must discard them.
    if (EVP_DecryptFinal_ex(context.get(), bytes(plain + size), &written) != 1)
        throw CryptoError(CryptoError::authentication);
}

std::string openBox(std::string_view key, std::string_view box, std::string_view aad) {
    if (box.size() < kSealedBoxOverhead) throw CryptoError(CryptoError::size);
    std::string plain(box.size() - kSealedBoxOverhead, '\0');
    openBoxInto(key, box, aad, plain.data());
    return plain;
}

std::string hkdfSHA256(std::string_view inputKey, std::string_view salt, std::string_view info, std::size_t length) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr);
    if (!kdf) libraryFailed();
    EVP_KDF_CTX* context = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the algorithm, so ours can go at once.
    EVP_KDF_free(kdf);
    if (!context) libraryFailed();
    char digest[] = "SHA256";
    // The parameters only point at the caller's bytes and at `digest`, which must stay alive until
    // the derivation has run. Length 0 for the digest name means that it is measured up to its
    // terminator.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(inputKey.data()), inputKey.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
        OSSL_PARAM_construct_end()};
    std::string derived(length, '\0');
    const int status = EVP_KDF_derive(context, bytes(derived.data()), length, params);
    // Freed before the status is looked at, so that a failed derivation does not leak the context.
    EVP_KDF_CTX_free(context);
    if (status != 1) libraryFailed();
    return derived;
}

}  // namespace varnholt
