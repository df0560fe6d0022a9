#pragma once
// The decoding tables of the entropy-coded blocks, built from the symbol frequencies in
// a block's header.
//
// A table has `states` entries (a power of two). Each symbol with frequency f > 0 owns f
// consecutive states, the symbols in order. For occurrence j of a symbol (0 <= j < f),
// with k the shift for which states <= f << k < 2 * states and j0 = (2 * states >> k) - f:
// below j0 the state reads k bits and the next state is ((f + j) << k) - states plus those
// bits; from j0 on it reads k - 1 bits and the next state is (j - j0) << (k - 1) plus
// them. The next states of one symbol thus cover 0 ... states - 1 once. States that no
// symbol owns (frequencies adding up to less than `states`) fail when they are reached.
#include <array>
#include <cstdint>
#include <span>

namespace varnholt::lzfse {

inline constexpr int kLiteralStates = 1024;
inline constexpr int kLStates = 64;
inline constexpr int kMStates = 64;
inline constexpr int kDStates = 256;
inline constexpr int kLiteralSymbols = 256;
inline constexpr int kLSymbols = 20;
inline constexpr int kMSymbols = 20;
inline constexpr int kDSymbols = 64;
/// The frequencies of a block, in the order the headers store them.
inline constexpr int kFrequencyCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

/// Marks a state that no symbol owns: its bit count is more than the 62 bits a segment's
/// reader ever holds (backward_bits.h), so taking its bits fails.
inline constexpr std::uint8_t kUnownedState = 63;

struct LiteralEntry {
    std::uint8_t stateBits = kUnownedState;
    std::uint8_t symbol = 0;
    std::uint16_t nextBase = 0;
};

/// An L, M or D entry, packed so that one 8-byte load gives all of it: the state bits
/// are read first, then the symbol's extra value bits, in one read of `totalBits`; the
/// value is `valueBase` plus the low `valueBits` of those bits, the next state `nextBase`
/// plus the rest. An unowned state reads more bits than a segment can ever hold.
struct ValueEntry {
    std::uint8_t totalBits = kUnownedState;
    std::uint8_t valueBits = 0;
    std::uint16_t nextBase = 0;
    std::uint32_t valueBase = 0;
};

/// The extra bits and the base value of each symbol of a value alphabet: symbol s stands
/// for bases[s] ... bases[s] + 2^extraBits[s] - 1, and the ranges follow each other from 0.
struct ValueAlphabet {
    std::span<const std::uint8_t> extraBits;
    std::span<const std::uint32_t> bases;
};
/// Literal runs L: 0 ... 15 exactly, then ranges of 4, 8, 32 and 256 (largest 315).
ValueAlphabet lAlphabet();
/// Match lengths M: 0 ... 15 exactly, then ranges of 8, 32, 256 and 2048 (largest 2359).
ValueAlphabet mAlphabet();
/// Distances D: 0 ... 3 exactly, then four ranges each of 2^1, 2^2, ... 2^15 (largest
/// 262139). The value 0 stands for the distance of the previous match.
ValueAlphabet dAlphabet();

/// Lays the table of `frequencies` into `table`, whose size is the number of states, over
/// whatever it held before. Fails with the damaged-stream error when the frequencies add
/// up to more than the states.
void layLiteralTable(std::span<const std::uint16_t> frequencies, std::span<LiteralEntry> table);
/// A value table may lie at `firstState` in an array of several: its next states are then
/// numbered in that array.
void layValueTable(std::span<const std::uint16_t> frequencies, const ValueAlphabet& alphabet,
                   std::span<ValueEntry> table, std::uint32_t firstState = 0);

}  // namespace varnholt::lzfse
