// The vault file: its exact size, fresh nonces, keys of the wrong length, short, altered
// and foreign files, format tags, and the record shape inside the box.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cases/case_vault.h"
#include "cases/sealed_box.h"
#include "cases/vault_error.h"

namespace varnholt {

namespace {

using nlohmann::json;

// Thirty-two bytes, the length that seal and open accept. The refused keys are cut from it or
// added to it: substr(1) leaves 31 bytes and one more character makes 33.
const std::string kKey = std::string(16, 'a') + std::string(16, 'b');

// Passes when the call throws a VaultError of the expected case. A call that returns is recorded
// by ADD_FAILURE, which does not end the test, so the later rows of a loop still run.
template <class Call>
void expectVaultError(VaultError::Case expected, Call call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.which(), expected);
    }
}

template <class Call>
void expectCryptoError(CryptoError::Case expected, Call call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const CryptoError& error) {
        EXPECT_EQ(error.which(), expected);
    }
}

// One record with one attempt, so a round trip also covers the nested list. The Cyrillic text and
// the en dash take several bytes each in UTF-8.
CaseVault oneCaseVault() {
    CaseVault vault;
    PatientRehearsal patient = PatientRehearsal::make("Петров Пётр", "Левая", "L5", "L4–L5", "M51.1");
    patient.attempts.push_back(RehearsalAttempt::make(1, "spine-decompression"));
    vault.records.push_back(patient);
    return vault;
}

TEST(CaseVaultCodec, KeysOfThirtyOneOrThirtyThreeBytesAreRefusedByBothOperations) {
    const std::string sealed = CaseVaultCodec::seal(oneCaseVault(), kKey);
    for (const std::string& key : {kKey.substr(1), kKey + "c", std::string()}) {
        expectVaultError(VaultError::invalidKey, [&] { CaseVaultCodec::seal(oneCaseVault(), key); });
        expectVaultError(VaultError::invalidKey, [&] { CaseVaultCodec::open(sealed, key); });
        // Empty data under a valid key is CryptoError::size, so invalidKey here shows that the
        // key's length is checked before the data.
        expectVaultError(VaultError::invalidKey, [&] { CaseVaultCodec::open("", key); });
    }
}

TEST(CaseVaultCodec, EverySealingTakesAFreshNonceAndBothFilesOpen) {
    const CaseVault vault = oneCaseVault();
    const std::string first = CaseVaultCodec::seal(vault, kKey);
    const std::string second = CaseVaultCodec::seal(vault, kKey);
    EXPECT_EQ(first.size(), second.size());
    // The nonce is stored in front. GCM loses its protection when a nonce is used twice with the
    // same key, so even an unchanged vault needs a new one at each sealing.
    EXPECT_NE(first.substr(0, kGCMNonceSize), second.substr(0, kGCMNonceSize));
    EXPECT_NE(first, second);
    for (const std::string& sealed : {first, second}) {
        const CaseVault read = CaseVaultCodec::open(sealed, kKey);
        EXPECT_EQ(toJSON(read), toJSON(vault));
        EXPECT_EQ(read.records.at(0).id, vault.records.at(0).id);
    }
}

TEST(CaseVaultCodec, AnEmptyVaultIsItsJSONTextAndTwentyEightBytes) {
    const std::string text = R"({"format":"ombrisk.corvasse.private-cases/v1","records":[]})";
    const std::string sealed = CaseVaultCodec::seal(CaseVault{}, kKey);
    // GCM ciphertext is as long as its plaintext; 12 bytes of nonce and 16 of tag make up the 28.
    // The 59 characters above become a file of 87 bytes.
    EXPECT_EQ(sealed.size(), text.size() + 28);
    EXPECT_EQ(openBox(kKey, sealed, ""), text);
    EXPECT_TRUE(CaseVaultCodec::open(sealed, kKey).records.empty());
}

TEST(CaseVaultCodec, DataShorterThanNonceAndTagIsTheSizeError) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{27}})
        expectCryptoError(CryptoError::size, [&] { CaseVaultCodec::open(std::string(size, 'x'), kKey); });
}

TEST(CaseVaultCodec, AnyFlippedByteIsTheAuthenticationError) {
    const std::string sealed = CaseVaultCodec::seal(CaseVault{}, kKey);
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        std::string damaged = sealed;
        // XOR with 1 changes the byte whatever its value, so no round of the loop opens an
        // undamaged file.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        expectCryptoError(CryptoError::authentication, [&] { CaseVaultCodec::open(damaged, kKey); });
    }
    // The cut and the lengthened file both still hold more than 28 bytes, so they pass the size
    // check and fail at the tag.
    expectCryptoError(CryptoError::authentication, [&] { CaseVaultCodec::open(sealed.substr(1), kKey); });
    expectCryptoError(CryptoError::authentication, [&] { CaseVaultCodec::open(sealed + "x", kKey); });
    expectCryptoError(CryptoError::authentication, [&] { CaseVaultCodec::open(sealed, std::string(32, 'z')); });
}

TEST(CaseVaultCodec, AnyOtherFormatTagIsInvalidData) {
    for (const char* format : {"ombrisk.corvasse.private-cases/v2", "OMBRISK.CORVASSE.PRIVATE-CASES/V1", ""}) {
        const std::string text = json{{"format", format}, {"records", json::array()}}.dump();
        // The text is boxed directly under the right key, so decryption succeeds and the format
        // tag alone is left to object to.
        expectVaultError(VaultError::invalidData, [&] { CaseVaultCodec::open(sealBox(kKey, text, ""), kKey); });
    }
}

TEST(CaseVaultCodec, ABoxWithoutRecordsOrJSONIsUnreadable) {
    // A missing records list is an error, while an empty one opens as an empty vault. "[]" is
    // valid JSON but not an object.
    for (const char* text : {R"({"format":"ombrisk.corvasse.private-cases/v1"})", "not json", "[]"})
        EXPECT_THROW(CaseVaultCodec::open(sealBox(kKey, text, ""), kKey), DataDecodingError) << text;
}

TEST(CaseVaultCodec, DatesLoseTheirFractionOfASecond) {
    CaseVault vault = oneCaseVault();
    vault.records[0].createdAt = Timestamp::fromUnixSeconds(1743499800.5);
    const CaseVault read = CaseVaultCodec::open(CaseVaultCodec::seal(vault, kKey), kKey);
    EXPECT_EQ(read.records[0].createdAt, Timestamp::fromUnixSeconds(1743499800));
}

TEST(CaseVaultCodec, TextThatIsNotUTF8IsAnEncodingError) {
    CaseVault vault = oneCaseVault();
    // Neither byte can occur in UTF-8, so seal throws instead of returning a file with damaged
    // text.
    vault.records[0].fullName = "\xff\xfe";
    EXPECT_THROW(CaseVaultCodec::seal(vault, kKey), DataEncodingError);
}

}  // namespace

}  // namespace varnholt
