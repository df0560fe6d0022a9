/*
 * Builds the decoding tables for literals and for L, M and D values from symbol frequencies.
 * layStates shares the states out among the symbols and works out each state's bit count and next
 * states; the two public functions turn that into entries of their own kind. The value alphabets
 * are computed at compile time from their extra bits.
 */
#include "lzfse/fse_tables.h"

#include <algorithm>
#include <bit>

#include "lzfse/lzfse_error.h"

namespace varnholt::lzfse {

namespace {

constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits = [] {
    std::array<std::uint8_t, kDSymbols> bits{};
    for (int symbol = 4; symbol < kDSymbols; ++symbol) bits[symbol] = static_cast<std::uint8_t>(symbol / 4);
    return bits;
}();

// Each symbol starts where the range of the one before it ends. For L, symbols 0 to 15 stand for
// themselves, 16 has 2 extra bits and covers 16 to 19, so 17 starts at 20; the last covers 60 to
// 315.
template <std::size_t Symbols>
constexpr std::array<std::uint32_t, Symbols> basesOf(const std::array<std::uint8_t, Symbols>& extraBits) {
    std::array<std::uint32_t, Symbols> bases{};
    std::uint32_t next = 0;
    for (std::size_t symbol = 0; symbol < Symbols; ++symbol) {
        bases[symbol] = next;
        next += std::uint32_t{1} << extraBits[symbol];
    }
    return bases;
}

constexpr std::array<std::uint32_t, kLSymbols> kLBases = basesOf(kLExtraBits);
constexpr std::array<std::uint32_t, kMSymbols> kMBases = basesOf(kMExtraBits);
constexpr std::array<std::uint32_t, kDSymbols> kDBases = basesOf(kDExtraBits);

/// One owned state: how many bits it reads and where its next states start.
struct Transition {
    int bits;
    int nextBase;
};

/// Calls `place(state, symbol, transition)` for every owned state, and returns how many
/// there are (they come first).
template <class Place>
int layStates(int states, std::span<const std::uint16_t> frequencies, Place&& place) {
    int total = 0;
    for (const std::uint16_t frequency : frequencies) total += frequency;
    // Tested before any entry is placed, as more owned states than table entries would write past
    // the end.
    if (total > states) throwDamagedLZFSE();
    const int stateWidth = std::countl_zero(static_cast<unsigned>(states));
    int state = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const int frequency = frequencies[symbol];
        if (frequency == 0) continue;
        // `shift` brings the frequency up to at least `states`, a power of two. With 64 states and
        // frequency 5 it is 4, as 5 << 4 is 80. Then wide = 128 / 16 - 5 = 3: three states read 4
        // bits from bases 16, 32 and 48, and two read 3 bits from 0 and 8. Together they reach
        // each of the 64 next states exactly once.
        const int shift = std::countl_zero(static_cast<unsigned>(frequency)) - stateWidth;
        const int wide = std::min(((2 * states) >> shift) - frequency, frequency);
        for (int j = 0; j < wide; ++j, ++state)
            place(state, symbol, Transition{shift, ((frequency + j) << shift) - states});
        // When one symbol owns all states, shift is 0 and every state is wide, so this loop does
        // not run and no negative shift occurs.
        for (int j = wide; j < frequency; ++j, ++state)
            place(state, symbol, Transition{shift - 1, (j - wide) << (shift - 1)});
    }
    return total;
}

}  // namespace

ValueAlphabet lAlphabet() { return {kLExtraBits, kLBases}; }
ValueAlphabet mAlphabet() { return {kMExtraBits, kMBases}; }
ValueAlphabet dAlphabet() { return {kDExtraBits, kDBases}; }

void layLiteralTable(std::span<const std::uint16_t> frequencies, std::span<LiteralEntry> table) {
    const int owned =
        layStates(static_cast<int>(table.size()), frequencies, [&](int state, std::size_t symbol, Transition transition) {
            table[state] = {static_cast<std::uint8_t>(transition.bits), static_cast<std::uint8_t>(symbol),
                            static_cast<std::uint16_t>(transition.nextBase)};
        });
    // States no symbol owns get the default entry, which also clears what an earlier block left
    // there. Its bit count makes the decoding loop fail if such a state is reached.
    std::fill(table.begin() + owned, table.end(), LiteralEntry{});
}

void layValueTable(std::span<const std::uint16_t> frequencies, const ValueAlphabet& alphabet,
                   std::span<ValueEntry> table, std::uint32_t firstState) {
    const int owned = layStates(static_cast<int>(table.size()), frequencies, [&](int state, std::size_t symbol, Transition transition) {
        const std::uint8_t valueBits = alphabet.extraBits[symbol];
        // State bits and extra bits are counted together so that takeValue can read both at once.
        // `firstState` is added here, so the loop needs no offset per table.
        table[state] = {static_cast<std::uint8_t>(transition.bits + valueBits), valueBits,
                        static_cast<std::uint16_t>(firstState + transition.nextBase), alphabet.bases[symbol]};
    });
    std::fill(table.begin() + owned, table.end(), ValueEntry{});
}

}  // namespace varnholt::lzfse
