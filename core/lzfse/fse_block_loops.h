#pragma once
// The two loops of an entropy-coded block (fse_block.h): the literals, four interleaved
// states at a time, and the L, M, D triples with their copies. Each loop is built twice
// from the same source: for any x86-64 processor, and for those with BMI2, whose shifts
// and bit masks take one instruction each (the bit reads of the loops are mostly those).
// Both builds decode the same bytes and refuse the same streams.
#include <array>
#include <cstdint>
#include <span>

#include "lzfse/backward_bits.h"
#include "lzfse/fse_tables.h"
#include "lzfse/lzfse_bytes.h"

namespace varnholt::lzfse {

enum class BlockLoops { portable, bmi2 };

/// The build of the loops that this processor runs fastest.
BlockLoops fastestBlockLoops();
/// Whether this processor runs the BMI2 build.
bool runsBmi2BlockLoops();

/// A block's literal segment, as its header describes it.
struct LiteralSegment {
    std::span<const LiteralEntry> table;
    std::span<const std::uint8_t> bytes;
    int finalBits = 0;
    std::array<std::uint32_t, 4> states{};  // each below the table's size
    std::size_t count = 0;                  // a multiple of four
};

/// A block's L, M, D segment, as its header describes it, with the literals its triples
/// place.
struct SequenceSegment {
    const ValueEntry* values = nullptr;  // the L, M and D tables, their states numbered together
    std::uint32_t lState = 0;            // each a state of its table
    std::uint32_t mState = 0;
    std::uint32_t dState = 0;
    BackwardBits bits;  // opened on the segment
    std::uint32_t matchCount = 0;
    const std::uint8_t* literals = nullptr;  // readable kCopySlack bytes past literalCount
    std::uint32_t literalCount = 0;
};

/// Decodes the segment's literals into `literals`, which has room for `count` of them.
void decodeLiteralGroups(BlockLoops loops, const LiteralSegment& segment, std::uint8_t* literals);

/// Decodes the segment's triples, each placing its literals into `block` and copying its
/// match; `block` is then at the end of what they wrote.
void decodeSequences(BlockLoops loops, const SequenceSegment& segment, BlockOutput& block);

}  // namespace varnholt::lzfse
