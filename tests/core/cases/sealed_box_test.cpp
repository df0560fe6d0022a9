// The encryption beneath the vault and the archives: published answers of AES-256-GCM
// (NIST's GCM test vectors 13, 14 and 16) and of HKDF-SHA-256 (RFC 5869 cases
// 1 and 3), fresh nonces, and boxes that are too short, altered or bound to other data.
#include <string>

#include <gtest/gtest.h>

#include "cases/sealed_box.h"
#include "cases/vault_error.h"

namespace varnholt {

namespace {

// Reads two digits at a time, so "0aff" gives the bytes 0x0a and 0xff. An odd last digit is
// dropped, and empty text gives an empty string.
std::string hex(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)));
    return bytes;
}

// Fields other than the name are hex text. The ciphertext and its 16-byte tag stand together in
// one field, in that order.
struct GCMVector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plain;
    const char* aad;
    const char* cipherAndTag;
};

TEST(SealedBox, OpensThePublishedAESGCMVectors) {
    // Must outlive the table, which keeps pointers into this string. 64 digits make a 32-byte key.
    const std::string zeroKey(64, '0');
    const GCMVector vectors[] = {
        {"13", zeroKey.c_str(), "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"14", zeroKey.c_str(), "000000000000000000000000", "00000000000000000000000000000000", "",
         "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
        {"16", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0d"
         "e657ba637b39",
         "feedfacedeadbeeffeedfacedeadbeefabaddad2",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba"
         "7a0abcc9f66276fc6ece0f4e1768cddf8853bb2d551b"},
    };
    for (const GCMVector& vector : vectors) {
        // A box is nonce, ciphertext, tag. Vector 14 gives 12 + 16 + 16 = 44 bytes; vector 13 has
        // no text, so its box is 28.
        const std::string box = hex(vector.nonce) + hex(vector.cipherAndTag);
        EXPECT_EQ(openBox(hex(vector.key), box, hex(vector.aad)), hex(vector.plain)) << vector.name;
    }
}

TEST(SealedBox, DerivesThePublishedHKDFKeys) {
    const std::string inputKey(22, '\x0b');
    // 42 bytes need two 32-byte SHA-256 blocks, the second cut to 10, so joining and cutting
    // blocks is covered too.
    EXPECT_EQ(hkdfSHA256(inputKey, hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"), 42),
              hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
    EXPECT_EQ(hkdfSHA256(inputKey, "", "", 42),
              hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
}

TEST(SealedBox, SealsWithAFreshNonceAndOpensOnlyWithTheSameAssociatedData) {
    const std::string key = secureRandomBytes(kAESKeySize);
    const std::string first = sealBox(key, "plain text", "place");
    const std::string second = sealBox(key, "plain text", "place");
    // GCM does not pad: the 10 characters of "plain text" stay 10 bytes.
    EXPECT_EQ(first.size(), 10 + kSealedBoxOverhead);
    // A nonce used twice under one key breaks GCM, so equal input must still get different nonces.
    EXPECT_NE(first.substr(0, kGCMNonceSize), second.substr(0, kGCMNonceSize));
    EXPECT_EQ(openBox(key, first, "place"), "plain text");
    EXPECT_THROW(openBox(key, first, "plac3"), CryptoError);
    EXPECT_THROW(openBox(key, first, ""), CryptoError);
    EXPECT_THROW(openBox(secureRandomBytes(kAESKeySize), first, "place"), CryptoError);
}

TEST(SealedBox, OpensInPlace) {
    const std::string key = secureRandomBytes(kAESKeySize);
    // Room for nonce, text and tag, with the text placed where its ciphertext will stand.
    std::string buffer(5 + kSealedBoxOverhead, '\0');
    std::copy_n("hello", 5, buffer.data() + kGCMNonceSize);
    sealBoxInto(key, buffer.data() + kGCMNonceSize, 5, "aad", buffer.data());
    EXPECT_NE(buffer.substr(kGCMNonceSize, 5), "hello");
    // The output starts exactly on the ciphertext inside the input, so decryption has to work with
    // the two overlapping.
    openBoxInto(key, buffer, "aad", buffer.data() + kGCMNonceSize);
    EXPECT_EQ(buffer.substr(kGCMNonceSize, 5), "hello");
}

TEST(SealedBox, ABoxShorterThanNonceAndTagIsASizeError) {
    const std::string key(kAESKeySize, 'k');
    // Nothing at all, a nonce without a tag, and one byte less than nonce and tag together.
    for (const std::size_t size : {std::size_t{0}, std::size_t{12}, std::size_t{27}}) {
        try {
            openBox(key, std::string(size, '\0'), "");
            // Reached when openBox returns normally. An exception of another type passes the
            // handler and fails the test as well.
            ADD_FAILURE() << size;
        } catch (const CryptoError& error) {
            EXPECT_EQ(error.which(), CryptoError::size) << size;
        }
    }
    // 28 bytes are long enough to hold an empty ciphertext, so this box gets past the length rule
    // and is refused all the same.
    EXPECT_THROW(openBox(key, std::string(28, '\0'), ""), CryptoError);
}

}  // namespace

}  // namespace varnholt
