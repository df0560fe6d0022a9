#pragma once
// The bodies of the loops of fse_block_loops.h, always inlined into each build's
// functions so that each is compiled for that build's instructions.
#include "lzfse/backward_bits.h"
#include "lzfse/fse_block_loops.h"

namespace varnholt::lzfse {

[[gnu::always_inline]] inline void decodeLiteralGroupsBody(const LiteralSegment& segment, std::uint8_t* literals) {
    BackwardBits bits(segment.bytes, segment.finalBits);
    const LiteralEntry* table = segment.table.data();
    std::uint32_t state0 = segment.states[0], state1 = segment.states[1];
    std::uint32_t state2 = segment.states[2], state3 = segment.states[3];
    for (std::size_t group = 0; group < segment.count; group += 4) {
        bits.refill();  // 56 bits or more, and the four states read at most 40
        const LiteralEntry entry0 = table[state0], entry1 = table[state1];
        const LiteralEntry entry2 = table[state2], entry3 = table[state3];
        // An unowned state's bit count alone is more than can be held.
        bits.require(unsigned{entry0.stateBits} + entry1.stateBits + entry2.stateBits + entry3.stateBits);
        literals[group] = entry0.symbol;
        literals[group + 1] = entry1.symbol;
        literals[group + 2] = entry2.symbol;
        literals[group + 3] = entry3.symbol;
        state0 = entry0.nextBase + static_cast<std::uint32_t>(bits.takeHeld(entry0.stateBits));
        state1 = entry1.nextBase + static_cast<std::uint32_t>(bits.takeHeld(entry1.stateBits));
        state2 = entry2.nextBase + static_cast<std::uint32_t>(bits.takeHeld(entry2.stateBits));
        state3 = entry3.nextBase + static_cast<std::uint32_t>(bits.takeHeld(entry3.stateBits));
    }
}

/// One value of a triple: its state's bits, then its extra bits, taken in one read.
[[gnu::always_inline]] inline std::uint32_t takeValue(BackwardBits& bits, const ValueEntry& entry,
                                                      std::uint32_t& state) {
    const auto both = static_cast<std::uint32_t>(bits.takeHeld(entry.totalBits));
    state = entry.nextBase + (both >> entry.valueBits);
    return entry.valueBase + (both & ((std::uint32_t{1} << entry.valueBits) - 1));
}

[[gnu::always_inline]] inline void decodeSequencesBody(const SequenceSegment& segment, BlockOutput& output) {
    BackwardBits bits(segment.bytes, segment.finalBits);
    BlockOutput block = output;
    std::uint32_t lState = segment.lState, mState = segment.mState, dState = segment.dState;
    std::size_t literal = 0;
    std::size_t distance = 0;  // none yet
    for (std::uint32_t match = 0; match < segment.matchCount; ++match) {
        bits.refill();  // 56 bits or more, and a triple reads at most 6 + 8, 6 + 11 and 8 + 15
        const ValueEntry l = segment.lTable[lState];
        const ValueEntry m = segment.mTable[mState];
        const ValueEntry d = segment.dTable[dState];
        // An unowned state's bit count alone is more than can be held.
        bits.require(unsigned{l.totalBits} + m.totalBits + d.totalBits);
        const std::uint32_t literalRun = takeValue(bits, l, lState);
        const std::uint32_t length = takeValue(bits, m, mState);
        const std::uint32_t newDistance = takeValue(bits, d, dState);
        if (newDistance != 0) distance = newDistance;
        if (literalRun > segment.literalCount - literal) throwDamagedLZFSE();
        block.paddedLiterals(segment.literals + literal, literalRun);
        literal += literalRun;
        if (length > 0) block.match(distance, length);
    }
    output = block;
}

}  // namespace varnholt::lzfse
