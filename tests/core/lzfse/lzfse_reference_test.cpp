// The LZFSE decoder on the streams of the format's reference encoder
// (tests/fixtures/lzfse-reference, described in its README.md), and on cut and altered
// copies of them. The suite also runs under AddressSanitizer: a cut or altered stream
// must fail with LZFSEError, never crash or touch memory outside its buffers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lzfse/fse_block_loops.h"
#include "lzfse/lzfse_decode.h"
#include "support/file_bytes.h"
#include "support/sha256.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

/// One line of manifest.tsv: the stream, the size and the SHA-256 of what it decodes to.
struct ReferenceStream {
    std::string name;
    std::size_t size = 0;
    std::string sha256;
};

std::vector<ReferenceStream> referenceStreams() {
    std::ifstream manifest(fixtureFile("lzfse-reference/manifest.tsv"));
    std::vector<ReferenceStream> streams;
    for (std::string line; std::getline(manifest, line);) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        const std::size_t third = line.find('\t', second + 1);
        if (third == std::string::npos) continue;
        streams.push_back({line.substr(0, first), std::stoul(line.substr(first + 1, second - first - 1)),
                           line.substr(second + 1, third - second - 1)});
    }
    return streams;
}

std::vector<std::uint8_t> referenceFile(const std::string& name) {
    const std::string bytes = readBytes(fixtureFile("lzfse-reference") / name);
    return {bytes.begin(), bytes.end()};
}

// Streams up to this size are cut at every length and altered at every byte.
constexpr std::size_t kSmallStream = 4096;

/// The lengths at which a stream is cut: every one for a small stream; for a large one,
/// 64 spread over the stream and the last eight.
std::vector<std::size_t> cutLengths(std::size_t size) {
    std::vector<std::size_t> lengths;
    const std::size_t step = size <= kSmallStream ? 1 : size / 64;
    for (std::size_t length = 0; length + 8 < size; length += step) lengths.push_back(length);
    for (std::size_t length = size < 8 ? 0 : size - 8; length < size; ++length) lengths.push_back(length);
    return lengths;
}

TEST(LZFSEReferenceStream, DecodesEveryStreamExactly) {
    const std::vector<ReferenceStream> streams = referenceStreams();
    ASSERT_EQ(streams.size(), 22u);
    for (const ReferenceStream& reference : streams) {
        SCOPED_TRACE(reference.name);
        const std::vector<std::uint8_t> stream = referenceFile(reference.name);
        ASSERT_FALSE(stream.empty());
        try {
            const std::vector<std::uint8_t> decoded = decodeLZFSE(stream, reference.size);
            EXPECT_EQ(decoded.size(), reference.size);
            EXPECT_EQ(sha256Hex(decoded.data(), decoded.size()), reference.sha256);
        } catch (const LZFSEError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(LZFSEReferenceStream, FailsWhenCut) {
    for (const ReferenceStream& reference : referenceStreams()) {
        const std::vector<std::uint8_t> stream = referenceFile(reference.name);
        for (const std::size_t length : cutLengths(stream.size()))
            EXPECT_THROW(decodeLZFSE(std::span(stream).first(length), reference.size), LZFSEError)
                << reference.name << " cut to " << length;
    }
}

// An altered byte fails with LZFSEError or decodes to no more than the original size
// (the limit given); the small streams include an empty literal segment (zeros-2m).
TEST(LZFSEReferenceStream, FailsCleanlyWhenAltered) {
    for (const ReferenceStream& reference : referenceStreams()) {
        const std::vector<std::uint8_t> original = referenceFile(reference.name);
        if (original.size() > kSmallStream) continue;
        for (std::size_t at = 0; at < original.size(); ++at) {
            for (const std::uint8_t change : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
                std::vector<std::uint8_t> stream = original;
                stream[at] ^= change;
                try {
                    EXPECT_LE(decodeLZFSE(stream, reference.size).size(), reference.size);
                } catch (const LZFSEError&) {}
            }
        }
    }
}

// A first block whose header declares one byte fewer or more than its code yields is
// refused: the copy that would pass the block's end fails before it is made, and a block
// that ends short fails at its end.
TEST(LZFSEReferenceStream, RefusesABlockThatMisstatesItsSize) {
    for (const ReferenceStream& reference : referenceStreams()) {
        const std::vector<std::uint8_t> original = referenceFile(reference.name);
        const std::string magic(original.begin(), original.begin() + 4);
        if (magic != "bvx2" && magic != "bvxn") continue;
        std::uint32_t rawSize = 0;
        for (int i = 7; i >= 4; --i) rawSize = rawSize << 8 | original[i];
        for (const std::uint32_t declared : {rawSize - 1, rawSize + 1}) {
            std::vector<std::uint8_t> stream = original;
            for (int i = 0; i < 4; ++i) stream[4 + i] = static_cast<std::uint8_t>(declared >> (8 * i));
            EXPECT_THAT([&] { decodeLZFSE(stream, reference.size + 1); },
                        ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("повреждены")))
                << reference.name << " declaring " << declared << " of " << rawSize;
        }
    }
}

// Every literal of zeros-2m is 0, whose states read no bits, so its literal segment is
// empty with a bit count of 0. Any other bit count would have the segment end in a
// partly filled byte it does not have.
TEST(LZFSEReferenceStream, RefusesAnEmptySegmentThatClaimsBits) {
    const std::vector<std::uint8_t> original = referenceFile("zeros-2m.lzfse");
    ASSERT_GE(original.size(), 16u);
    // The block's first packed word, bytes 8-15: the literal payload size in bits 20-39,
    // the literal bit count + 7 in bits 60-62.
    std::uint64_t word = 0;
    for (int i = 15; i >= 8; --i) word = word << 8 | original[i];
    ASSERT_EQ((word >> 20) & 0xfffff, 0u);
    ASSERT_EQ((word >> 60) & 7, 7u);
    for (int finalBits = -7; finalBits < 0; ++finalBits) {
        std::vector<std::uint8_t> stream = original;
        stream[15] = static_cast<std::uint8_t>((stream[15] & 0x8f) | (finalBits + 7) << 4);
        EXPECT_THAT([&] { decodeLZFSE(stream, std::size_t{1} << 22); },
                    ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("повреждены")))
            << finalBits;
    }
}

// A block whose triple segment cannot be opened (its last byte has bits above those its
// header says it holds) is refused as damaged, even when it would also pass the limit:
// the segment is checked before the block's room is taken.
TEST(LZFSEReferenceStream, RefusesABadTripleSegmentBeforeTheLimit) {
    const std::vector<std::uint8_t> original = referenceFile("text-4096.lzfse");
    ASSERT_EQ(std::string(original.begin(), original.begin() + 4), "bvx2");
    const auto word = [&](int first) {
        std::uint64_t value = 0;
        for (int i = first + 7; i >= first; --i) value = value << 8 | original[i];
        return value;
    };
    // n_raw_bytes at 4; the packed words at 8, 16 and 24 (fse_block.h).
    const std::uint32_t rawSize = static_cast<std::uint32_t>(word(4));
    const std::uint64_t segmentsEnd =
        (word(24) & 0xffffffff) + ((word(8) >> 20) & 0xfffff) + ((word(16) >> 40) & 0xfffff);
    EXPECT_THAT([&] { decodeLZFSE(original, rawSize - 1); },
                ::testing::ThrowsMessage<LZFSEError>(::testing::Not(::testing::HasSubstr("повреждены"))));
    for (int finalBits = -7; finalBits < 0; ++finalBits) {
        std::vector<std::uint8_t> stream = original;
        stream[23] = static_cast<std::uint8_t>((stream[23] & 0x8f) | (finalBits + 7) << 4);
        stream[segmentsEnd - 1] = 0xff;  // its top bit is above the 8 + finalBits held
        EXPECT_THAT([&] { decodeLZFSE(stream, rawSize - 1); },
                    ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("повреждены")))
            << finalBits;
    }
}

/// What a stream decodes to, or the message it is refused with.
struct Outcome {
    std::optional<std::string> refusal;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome(std::span<const std::uint8_t> stream, std::size_t maximumSize, lzfse::BlockLoops loops) {
    try {
        return {std::nullopt, decodeLZFSE(stream, maximumSize, loops)};
    } catch (const LZFSEError& error) {
        return {error.what(), {}};
    }
}

/// The stream's copies that the two builds of the block loops must agree on: the stream,
/// cut at cutLengths, and altered (each byte of a small stream, 40 spread over a large
/// one and its first 48, where the first block's header lies) by three changes.
std::vector<std::vector<std::uint8_t>> hostileCopies(const std::vector<std::uint8_t>& original) {
    std::vector<std::vector<std::uint8_t>> copies{original};
    for (const std::size_t length : cutLengths(original.size()))
        copies.emplace_back(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
    std::vector<std::size_t> places;
    if (original.size() <= kSmallStream) {
        for (std::size_t at = 0; at < original.size(); ++at) places.push_back(at);
    } else {
        for (std::size_t at = 0; at < 48; ++at) places.push_back(at);
        for (std::size_t at = 48; at < original.size(); at += original.size() / 40) places.push_back(at);
    }
    for (const std::size_t at : places) {
        for (const std::uint8_t change : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
            copies.push_back(original);
            copies.back()[at] ^= change;
        }
    }
    return copies;
}

// The entropy-coded blocks' loops are built twice, for any x86-64 processor and for
// those with BMI2; the program runs the one its processor allows. Both must decode every
// stream to the same bytes and refuse the same cut and altered copies.
TEST(LZFSEReferenceStream, BothBuildsOfTheBlockLoopsAgree) {
    if (!lzfse::runsBmi2BlockLoops()) GTEST_SKIP() << "this processor has no BMI2";
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams;
    for (const ReferenceStream& reference : referenceStreams())
        streams.emplace_back(reference.name, referenceFile(reference.name));
    for (const char* lesson : {"SPIDER29-T1.corvassevolume", "SPIDER29-T2.corvassevolume"}) {
        const std::string bytes = readBytes(std::filesystem::path(VARNHOLT_BUNDLE_DIR) / lesson);
        streams.emplace_back(lesson, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    for (const auto& [name, original] : streams) {
        const Outcome whole = outcome(original, std::size_t{1} << 30, lzfse::BlockLoops::portable);
        EXPECT_FALSE(whole.refusal) << name;
        int refused = 0;
        for (const std::vector<std::uint8_t>& copy : hostileCopies(original)) {
            const Outcome portable = outcome(copy, std::size_t{1} << 30, lzfse::BlockLoops::portable);
            const Outcome bmi2 = outcome(copy, std::size_t{1} << 30, lzfse::BlockLoops::bmi2);
            refused += portable.refusal.has_value();
            EXPECT_TRUE(portable == bmi2) << name << ": a copy of " << copy.size() << " bytes";
        }
        EXPECT_GT(refused, 0) << name;
    }
}

// The portable build gives every reference stream exactly, wherever the program runs the
// other (DecodesEveryStreamExactly checks the build the processor runs).
TEST(LZFSEReferenceStream, ThePortableBuildDecodesEveryStreamExactly) {
    for (const ReferenceStream& reference : referenceStreams()) {
        const std::vector<std::uint8_t> decoded =
            decodeLZFSE(referenceFile(reference.name), reference.size, lzfse::BlockLoops::portable);
        EXPECT_EQ(sha256Hex(decoded.data(), decoded.size()), reference.sha256) << reference.name;
    }
}

}  // namespace

}  // namespace varnholt
