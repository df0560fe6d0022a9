#pragma once
// The bodies of the loops of fse_block_loops.h, always inlined into each build's
// functions so that each is compiled for that build's instructions.
#include "lzfse/fse_block_loops.h"

namespace varnholt::lzfse {

[[gnu::always_inline]] inline void decodeLiteralGroupsBody(const LiteralSegment& segment, std::uint8_t* literals) {
    BackwardBits bits(segment.bytes, segment.finalBits);
    const LiteralEntry* const table = segment.table.data();
    std::uint32_t state0 = segment.states[0], state1 = segment.states[1];
    std::uint32_t state2 = segment.states[2], state3 = segment.states[3];
    for (std::size_t group = 0; group < segment.count; group += 4) {
        bits.refill();  // 55 bits or more, and the four states read at most 40
        const LiteralEntry entry0 = table[state0], entry1 = table[state1];
        const LiteralEntry entry2 = table[state2], entry3 = table[state3];
        state0 = entry0.nextBase + static_cast<std::uint32_t>(bits.take(entry0.stateBits));
        state1 = entry1.nextBase + static_cast<std::uint32_t>(bits.take(entry1.stateBits));
        state2 = entry2.nextBase + static_cast<std::uint32_t>(bits.take(entry2.stateBits));
        state3 = entry3.nextBase + static_cast<std::uint32_t>(bits.take(entry3.stateBits));
        bits.checkTaken();  // an unowned state's bit count alone is more than can be held
        literals[group] = entry0.symbol;
        literals[group + 1] = entry1.symbol;
        literals[group + 2] = entry2.symbol;
        literals[group + 3] = entry3.symbol;
    }
}

/// One value of a triple: its state's bits, then its extra bits, taken in one read.
[[gnu::always_inline]] inline std::uint32_t takeValue(BackwardBits& bits, const ValueEntry& entry,
                                                      std::uint32_t& state) {
    const auto both = static_cast<std::uint32_t>(bits.take(entry.totalBits));
    state = entry.nextBase + (both >> entry.valueBits);
    return entry.valueBase + (both & ((std::uint32_t{1} << entry.valueBits) - 1));
}

[[gnu::always_inline]] inline void decodeSequencesBody(const SequenceSegment& segment, BlockOutput& output) {
    // Locals all: the stores of the copies could otherwise reach the segment's fields.
    BackwardBits bits = segment.bits;
    BlockOutput block = output;
    const ValueEntry* const values = segment.values;
    const std::uint8_t* literals = segment.literals;
    const std::uint8_t* const literalsEnd = segment.literals + segment.literalCount;
    std::uint32_t lState = segment.lState, mState = segment.mState, dState = segment.dState;
    std::size_t distance = 0;  // none yet
    for (std::uint32_t match = segment.matchCount; match != 0; --match) {
        bits.refill();  // 55 bits or more, and a triple reads at most 6 + 8, 6 + 11 and 8 + 15
        const std::uint32_t literalRun = takeValue(bits, values[lState], lState);
        const std::uint32_t length = takeValue(bits, values[mState], mState);
        const std::uint32_t newDistance = takeValue(bits, values[dState], dState);
        bits.checkTaken();  // an unowned state's bit count alone is more than can be held
        if (newDistance != 0) distance = newDistance;
        if (literalRun > static_cast<std::size_t>(literalsEnd - literals)) throwDamagedLZFSE();
        block.literalsAndMatch(literals, literalRun, distance, length);
        literals += literalRun;
    }
    output = block;
}

}  // namespace varnholt::lzfse
