// Uncompressed 16-bit words decoded without GDCM must give GDCM's samples: the bits above
// the stored ones cleared, or copies of the sign bit when signed. The decode of whole
// files is checked against the recorded outcomes of the codec tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/dicom_writer.h"
#include "worker/stored_words.h"

namespace varnholt {

namespace {

// The value a sample word stands for.
float valueOf(uint16_t sample, bool isSigned) {
    return isSigned ? static_cast<float>(static_cast<int16_t>(sample)) : static_cast<float>(sample);
}

TEST(StoredWords, KeepTheStoredBitsOnly) {
    const struct {
        unsigned bitsStored;
        bool isSigned;
        uint16_t word;
        float expected;
    } cases[] = {
        {16, false, 0xFFFF, 65535}, {16, true, 0xFFFF, -1},     {16, true, 0x8000, -32768}, {12, false, 0xF123, 0x123},
        {12, false, 0x0FFF, 4095},  {12, true, 0xF7FF, 2047},   {12, true, 0x0800, -2048},  {12, true, 0x7FFF, -1},
        {10, true, 0xFE00, -512},   {10, false, 0xFC00, 0},     {1, true, 0xFFFF, -1},      {1, false, 0xFFFE, 0},
        {15, true, 0x4000, -16384}, {15, false, 0xC000, 16384}, {13, true, 0x0FFF, 4095},
    };
    for (const auto& c : cases) {
        for (const bool bigEndian : {false, true}) {
            const std::string bytes = bigEndian ? std::string{char(c.word >> 8), char(c.word & 0xFF)} : le16(c.word);
            uint16_t out = 12345;
            dicom_codec::storedWordsToSamples(bytes.data(), 1, bigEndian, c.bitsStored, c.isSigned, &out);
            EXPECT_EQ(valueOf(out, c.isSigned), c.expected) << c.bitsStored << (c.isSigned ? " signed " : " unsigned ")
                                                            << c.word << (bigEndian ? " big-endian" : "");
        }
    }
}

TEST(StoredWords, EverySampleOfALongRun) {
    constexpr size_t kCount = 10000;
    std::string words;
    for (size_t i = 0; i < kCount; ++i) words += le16(static_cast<uint16_t>(i * 40503u));
    std::vector<uint16_t> out(kCount + 1, 7);
    dicom_codec::storedWordsToSamples(words.data(), kCount, false, 12, true, out.data());
    for (size_t i = 0; i < kCount; ++i) {
        const int low = static_cast<int>(i * 40503u & 0x0FFF);
        ASSERT_EQ(valueOf(out[i], true), low >= 2048 ? low - 4096 : low) << i;
    }
    EXPECT_EQ(out[kCount], 7);  // nothing written past the end
}

}  // namespace

}  // namespace varnholt
