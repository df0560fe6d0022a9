// The LZFSE decoder on the table of streams that tools/lzfse writes at build time, and on
// cut and altered copies of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "lzfse/lzfse_decode.h"
#include "support/file_bytes.h"

namespace varnholt {

namespace {

// 1 TiB, far above what these streams hold, so the limit plays no part where it is passed. The
// shift needs a 64-bit size_t.
constexpr std::size_t kNoLimit = std::size_t{1} << 40;

std::vector<std::uint8_t> streamFile(const std::string& name) {
    const std::string bytes = readBytes(std::filesystem::path(VARNHOLT_LZFSE_STREAMS) / name);
    return {bytes.begin(), bytes.end()};
}

// A stream shorter than a magic gives an empty string, so the comparison fails instead of reading
// past the end.
std::string magicOf(const std::vector<std::uint8_t>& stream) {
    return stream.size() < 4 ? std::string() : std::string(stream.begin(), stream.begin() + 4);
}

std::string decodedText(std::span<const std::uint8_t> stream, std::size_t limit = kNoLimit) {
    const std::vector<std::uint8_t> bytes = decodeLZFSE(stream, limit);
    return {bytes.begin(), bytes.end()};
}

// Several streams share one raw file, since the same content is written in several kinds. The
// stream name also becomes the test name, so it must be unique.
struct StreamCase {
    const char* stream;  // <content>-<size>-<kind>
    const char* raw;     // what it decodes to
    const char* magic;   // its first block
};

// The magic pins the block type that each kind must produce. The auto rows pin the choice made
// when none is forced: random-4k comes out stored (bvx-), repetitive-1m entropy-coded (bvx2), and
// empty content is just the end marker bvx$.
const StreamCase kStreams[] = {
    {"random-0-auto", "random-0", "bvx$"},
    {"random-1-stored", "random-1", "bvx-"},
    {"random-1-lzvn", "random-1", "bvxn"},
    {"random-1-fse", "random-1", "bvx2"},
    {"random-1-fse-plain", "random-1", "bvx1"},
    {"random-4k-stored", "random-4k", "bvx-"},
    {"random-4k-lzvn", "random-4k", "bvxn"},
    {"random-4k-fse", "random-4k", "bvx2"},
    {"random-4k-fse-plain", "random-4k", "bvx1"},
    {"random-4k-auto", "random-4k", "bvx-"},
    {"random-1m-stored", "random-1m", "bvx-"},
    {"random-1m-lzvn", "random-1m", "bvxn"},
    {"random-1m-fse", "random-1m", "bvx2"},
    {"random-1m-fse-plain", "random-1m", "bvx1"},
    {"repetitive-1-lzvn", "repetitive-1", "bvxn"},
    {"repetitive-4k-stored", "repetitive-4k", "bvx-"},
    {"repetitive-4k-lzvn", "repetitive-4k", "bvxn"},
    {"repetitive-4k-fse", "repetitive-4k", "bvx2"},
    {"repetitive-4k-fse-plain", "repetitive-4k", "bvx1"},
    {"repetitive-1m-lzvn", "repetitive-1m", "bvxn"},
    {"repetitive-1m-fse", "repetitive-1m", "bvx2"},
    {"repetitive-1m-fse-plain", "repetitive-1m", "bvx1"},
    {"repetitive-1m-auto", "repetitive-1m", "bvx2"},
};

class LZFSEStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LZFSEStream, DecodesToItsContent) {
    const StreamCase& c = GetParam();
    const std::vector<std::uint8_t> stream = streamFile(std::string(c.stream) + ".lzfse");
    ASSERT_FALSE(stream.empty());
    // Checked before decoding: if the stream began with another block type, the row would pass
    // without exercising the decoder path it is listed for.
    EXPECT_EQ(magicOf(stream), c.magic);
    const std::string expected =
        readBytes(std::filesystem::path(VARNHOLT_LZFSE_STREAMS) / (std::string(c.raw) + ".raw"));
    const std::string decoded = decodedText(stream);
    ASSERT_EQ(decoded.size(), expected.size());
    // Compared inside EXPECT_TRUE, so a mismatch in a megabyte of content does not print both
    // strings.
    EXPECT_TRUE(decoded == expected);
}

// The output limit holds exactly at the content's size and refuses one byte less.
TEST_P(LZFSEStream, KeepsToTheOutputLimit) {
    const StreamCase& c = GetParam();
    const std::vector<std::uint8_t> stream = streamFile(std::string(c.stream) + ".lzfse");
    const std::size_t size =
        std::filesystem::file_size(std::filesystem::path(VARNHOLT_LZFSE_STREAMS) / (std::string(c.raw) + ".raw"));
    EXPECT_EQ(decodedText(stream, size).size(), size);
    // For empty content size - 1 would wrap round to the largest size_t, which is no limit at all,
    // so nothing could be refused.
    if (size > 0) {
        EXPECT_THAT([&] { decodedText(stream, size - 1); },
                    ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("превышают")));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LZFSEStream, ::testing::ValuesIn(kStreams), [](const auto& info) {
    std::string name = info.param.stream;
    // GoogleTest accepts only letters, digits and underscores in test names, so random-4k-fse
    // becomes random_4k_fse.
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

// Every stream cut short fails: with the damaged error, never with a crash or a read past
// the end (the suite also runs under AddressSanitizer).
const char* const kCutStreams[] = {"random-1-lzvn",      "random-4k-fse",     "random-4k-fse-plain",
                                   "repetitive-4k-lzvn", "repetitive-4k-fse", "random-4k-stored"};

TEST(LZFSECutStream, FailsAtEveryLength) {
    for (const char* name : kCutStreams) {
        const std::vector<std::uint8_t> stream = streamFile(std::string(name) + ".lzfse");
        // Stops one short of the full length. The end marker closes the stream, so even the
        // longest cut, which leaves only its first three bytes, must be refused. Each stream is
        // decoded once per byte of its length, so a large one added to the list would be slow.
        for (std::size_t length = 0; length < stream.size(); ++length)
            EXPECT_THROW(decodeLZFSE(std::span(stream).first(length), kNoLimit), LZFSEError) << name << " " << length;
    }
}

// An altered byte either fails with LZFSEError or decodes to something of the same
// bounded size; it never reaches outside the buffers.
TEST(LZFSEAlteredStream, FailsCleanlyOrDecodes) {
    for (const char* name : kCutStreams) {
        const std::vector<std::uint8_t> original = streamFile(std::string(name) + ".lzfse");
        for (std::size_t at = 0; at < original.size(); ++at) {
            // No mask is zero, so the byte really changes: 0x01 flips its lowest bit, 0x80 its
            // highest, 0xff all of them. An 'x' (0x78) becomes 0x79, 0xf8 and 0x87.
            for (const std::uint8_t change : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
                std::vector<std::uint8_t> stream = original;
                stream[at] ^= change;
                // Both outcomes pass, but an exception of another type leaves the test and fails
                // it. The 1 MiB limit bounds the output when the altered byte belongs to a size
                // field.
                try {
                    EXPECT_LE(decodeLZFSE(stream, 1 << 20).size(), std::size_t{1} << 20);
                } catch (const LZFSEError&) {}
            }
        }
    }
}

struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> stream;
};

// A bare literal converts to a string_view that ends at its first zero byte. Streams that contain
// zeros therefore pass an explicit length, which must be updated whenever their bytes change.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Sizes are little-endian, and an LZVN header gives the decoded size, then the code size. In
// DistanceBeforeTheStart, 0xe1 writes the one literal 'a', then 00 02 asks for 3 bytes from 2 back
// when only 1 exists. ShortLZVNBlock declares 2 bytes and yields 1. The stored block declaring 5
// bytes takes in "abcbv" and leaves "x$", too short for a magic. Literals are split after \xe1
// because a following 'a' would be read as another hex digit.
const RefusedCase kRefused[] = {
    {"Empty", {}},
    {"NoEndOfStream", bytesOf(std::string_view("bvx-\x01\0\0\0x", 9))},
    {"UnknownMagic", bytesOf("bvx9")},
    {"DataAfterTheEnd", bytesOf("bvx$bvx$")},
    {"StoredBlockLongerThanTheStream", bytesOf(std::string_view("bvx-\x05\0\0\0abcbvx$", 15))},
    // An LZVN match reaching before the first byte of output.
    {"DistanceBeforeTheStart", bytesOf(std::string_view("bvxn\x04\0\0\0\x0c\0\0\0\xe1"
                                                        "a\x00\x02\x06\0\0\0\0\0\0\0bvx$",
                                                        28))},
    // An undefined LZVN opcode.
    {"UndefinedOpcode", bytesOf(std::string_view("bvxn\x01\0\0\0\x09\0\0\0\x70\x06\0\0\0\0\0\0\0bvx$", 25))},
    // The block ends before it has produced its declared size.
    {"ShortLZVNBlock", bytesOf(std::string_view("bvxn\x02\0\0\0\x0a\0\0\0\xe1"
                                                "a\x06\0\0\0\0\0\0\0bvx$",
                                                26))},
};

struct EdgeCase {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::string decoded;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its output
// instead of its members.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

// In OverlappingMatch one literal 'a' is followed by a match of 3 at distance 1. Each copied byte
// is the one just written, giving "aaaa", the 4 bytes declared. The empty stored blocks must
// neither end the stream nor be taken as damage.
const EdgeCase kEdges[] = {
    // The same instruction as DistanceBeforeTheStart with distance 1: a copy that
    // overlaps its own output.
    {"OverlappingMatch",
     bytesOf(std::string_view("bvxn\x04\0\0\0\x0c\0\0\0\xe1"
                              "a\x00\x01\x06\0\0\0\0\0\0\0bvx$",
                              28)),
     "aaaa"},
    // A stored block of no bytes before anything else was written.
    {"EmptyStoredBlockFirst", bytesOf(std::string_view("bvx-\0\0\0\0bvx$", 12)), ""},
    {"EmptyStoredBlockBeforeData", bytesOf(std::string_view("bvx-\0\0\0\0bvx-\x02\0\0\0abbvx$", 22)), "ab"},
};

class LZFSEHandMadeStream : public ::testing::TestWithParam<EdgeCase> {};

// The whole string is compared, so a stream that decodes to too few or too many bytes fails as
// well.
TEST_P(LZFSEHandMadeStream, DecodesToItsContent) { EXPECT_EQ(decodedText(GetParam().stream), GetParam().decoded); }

INSTANTIATE_TEST_SUITE_P(Table, LZFSEHandMadeStream, ::testing::ValuesIn(kEdges),
                         [](const auto& info) { return std::string(info.param.name); });

class LZFSERefused : public ::testing::TestWithParam<RefusedCase> {};

// With kNoLimit the output limit cannot be the cause, and the word looked for differs from the one
// KeepsToTheOutputLimit expects. A row refused for size instead of damage therefore fails.
TEST_P(LZFSERefused, FailsAsDamaged) {
    EXPECT_THAT([&] { decodeLZFSE(GetParam().stream, kNoLimit); },
                ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("повреждены")));
}

// The row names become test names, so they must be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Table, LZFSERefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace varnholt
