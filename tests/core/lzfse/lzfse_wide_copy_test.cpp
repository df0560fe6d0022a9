// The decoder copies literals and matches in whole 8- and 16-byte pieces into room past
// the end of each block. These hand-made LZVN streams hold what such copies could get
// wrong: matches whose distance is shorter than a piece (they overlap their own output),
// matches that end a block and the stream exactly at its size, and blocks whose header
// lies about the size their code yields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lzfse/lzfse_decode.h"

namespace varnholt {

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

/// An LZVN block of `code` (the end-of-block instruction is added) declaring `rawSize`.
Bytes lzvnBlock(const Bytes& code, std::uint32_t rawSize) {
    Bytes block{'b', 'v', 'x', 'n'};
    appendU32(block, rawSize);
    Bytes body = code;
    body.insert(body.end(), {0x06, 0, 0, 0, 0, 0, 0, 0});
    appendU32(block, static_cast<std::uint32_t>(body.size()));
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

Bytes stream(std::initializer_list<Bytes> blocks) {
    Bytes bytes;
    for (const Bytes& block : blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), {'b', 'v', 'x', '$'});
    return bytes;
}

/// The literals `count` distinct bytes, as one LZVN instruction (1 to 271).
Bytes literals(int count, Bytes& output) {
    Bytes code = count < 16 ? Bytes{static_cast<std::uint8_t>(0xe0 | count)}
                            : Bytes{0xe0, static_cast<std::uint8_t>(count - 16)};
    for (int n = 0; n < count; ++n) {
        const auto byte = static_cast<std::uint8_t>('a' + n);
        code.push_back(byte);
        output.push_back(byte);
    }
    return code;
}

/// A match of `length` bytes (3 to 10) from `distance` bytes back (1 to 1535), copied
/// into `output` one byte at a time.
Bytes match(int distance, int length, Bytes& output) {
    for (int n = 0; n < length; ++n) output.push_back(output[output.size() - static_cast<std::size_t>(distance)]);
    return {static_cast<std::uint8_t>((length - 3) << 3 | distance >> 8), static_cast<std::uint8_t>(distance & 0xff)};
}

/// A match of `length` bytes (16 to 271) at the previous distance.
Bytes longMatch(int distance, int length, Bytes& output) {
    for (int n = 0; n < length; ++n) output.push_back(output[output.size() - static_cast<std::size_t>(distance)]);
    return {0xf0, static_cast<std::uint8_t>(length - 16)};
}

/// The instructions one after the other (made in this order, as each adds to the output).
Bytes& operator<<(Bytes& code, const Bytes& instruction) {
    code.insert(code.end(), instruction.begin(), instruction.end());
    return code;
}

/// The distance's literals, a short match at it, then a long match at the previous
/// distance; the stream ends with the long match.
struct OverlapStream {
    Bytes stream;
    Bytes decoded;
};

OverlapStream overlapStream(int distance, int longLength) {
    OverlapStream s;
    Bytes code;
    code << literals(distance, s.decoded) << match(distance, 10, s.decoded)
         << longMatch(distance, longLength, s.decoded);
    s.stream = stream({lzvnBlock(code, static_cast<std::uint32_t>(s.decoded.size()))});
    return s;
}

constexpr std::size_t kNoLimit = std::size_t{1} << 40;

// A match repeats the last `distance` bytes, also where the distance is shorter than the
// pieces the copy is made in; the lengths put the stream's end at every place in a piece.
TEST(LZFSEWideCopy, MatchesRepeatTheirDistanceAndEndExactlyAtTheSize) {
    for (const int distance : {1, 2, 3, 7, 8, 9, 15, 16, 17}) {
        for (int longLength = 16; longLength < 16 + 16; ++longLength) {
            const OverlapStream s = overlapStream(distance, longLength);
            SCOPED_TRACE("distance " + std::to_string(distance) + ", length " + std::to_string(longLength));
            EXPECT_EQ(decodeLZFSE(s.stream, kNoLimit), s.decoded);
            // The room the last pieces write into is not counted against the limit.
            EXPECT_EQ(decodeLZFSE(s.stream, s.decoded.size()), s.decoded);
            EXPECT_THAT([&] { decodeLZFSE(s.stream, s.decoded.size() - 1); },
                        ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("превышают")));
        }
    }
}

// A match in one block copies from the one before; what the first block's last pieces
// wrote past its end is written over by the second block.
TEST(LZFSEWideCopy, MatchesReachIntoTheBlockBefore) {
    for (const int distance : {1, 2, 7, 8, 15, 16}) {
        SCOPED_TRACE(distance);
        Bytes decoded;
        Bytes first, second;
        first << literals(distance, decoded) << match(distance, 5, decoded);
        const auto firstSize = static_cast<std::uint32_t>(decoded.size());
        second << match(distance, 10, decoded) << literals(3, decoded) << match(distance + 3, 9, decoded);
        const Bytes bytes =
            stream({lzvnBlock(first, firstSize), lzvnBlock(second, static_cast<std::uint32_t>(decoded.size()) - firstSize)});
        EXPECT_EQ(decodeLZFSE(bytes, decoded.size()), decoded);
    }
}

// A header that declares fewer bytes than the code yields fails before a match is
// copied past the block; one that declares more fails when the block ends short.
TEST(LZFSEWideCopy, BlocksThatLieAboutTheirSizeAreRefused) {
    for (const int distance : {1, 2, 7, 8, 15, 16}) {
        SCOPED_TRACE(distance);
        Bytes decoded;
        Bytes code;
        code << literals(distance, decoded) << match(distance, 10, decoded);
        const auto size = static_cast<std::uint32_t>(decoded.size());
        for (const std::uint32_t declared : {size - 1, size - 9, size + 1, size + 16}) {
            EXPECT_THAT([&] { decodeLZFSE(stream({lzvnBlock(code, declared)}), kNoLimit); },
                        ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("повреждены")))
                << "declared " << declared << " of " << size;
        }
    }
}

}  // namespace

}  // namespace varnholt
