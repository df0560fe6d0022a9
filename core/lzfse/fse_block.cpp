/*
 * Decodes one entropy-coded block from the input cursor into the output. Either header form is
 * read into the same FSEBlockHeader and checked, then the literal segment and the triples' segment
 * are taken in stream order. All literals are decoded into a buffer first, and the triples then
 * place them and copy matches. Tables and buffer stay in the decoder between blocks, so a block
 * with the same frequencies reuses its tables. declaredFSEBlock stands apart: it reads sizes from
 * the raw bytes and moves no cursor.
 */
#include "lzfse/fse_block.h"

#include <algorithm>
#include <array>

namespace varnholt::lzfse {

namespace {

// Both header forms end up here, so the decoding after them is the same. The counts and states are
// as the stream gave them until checkHeader has passed.
struct FSEBlockHeader {
    std::uint32_t rawSize = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadSize = 0;
    std::uint32_t lmdPayloadSize = 0;
    int literalBits = 0;
    int lmdBits = 0;
    std::array<std::uint32_t, 4> literalStates{};
    std::uint32_t lState = 0;
    std::uint32_t mState = 0;
    std::uint32_t dState = 0;
    std::array<std::uint16_t, kFrequencyCount> frequencies{};

    // The four alphabets share one array in stream order: L from 0, M from 20, D from 40, literals
    // from 104. The spans point into this header and must not outlive it.
    std::span<const std::uint16_t> lFrequencies() const { return std::span(frequencies).subspan(0, kLSymbols); }
    std::span<const std::uint16_t> mFrequencies() const { return std::span(frequencies).subspan(kLSymbols, kMSymbols); }
    std::span<const std::uint16_t> dFrequencies() const {
        return std::span(frequencies).subspan(kLSymbols + kMSymbols, kDSymbols);
    }
    std::span<const std::uint16_t> literalFrequencies() const {
        return std::span(frequencies).subspan(kLSymbols + kMSymbols + kDSymbols, kLiteralSymbols);
    }
};

std::uint32_t field(std::uint64_t word, int first, int width) {
    return static_cast<std::uint32_t>((word >> first) & ((std::uint64_t{1} << width) - 1));
}

FSEBlockHeader readPlainHeader(InputCursor& input) {
    const std::uint8_t* bytes = input.take(kV1HeaderSize).data();
    FSEBlockHeader header;
    header.rawSize = readU32(bytes + 4);
    const std::uint32_t payloadSize = readU32(bytes + 8);
    header.literalCount = readU32(bytes + 12);
    header.matchCount = readU32(bytes + 16);
    header.literalPayloadSize = readU32(bytes + 20);
    header.lmdPayloadSize = readU32(bytes + 24);
    // Kept signed and not tested here: the BackwardBits constructor refuses anything outside -7 to
    // 0.
    header.literalBits = static_cast<std::int32_t>(readU32(bytes + 28));
    for (int i = 0; i < 4; ++i) header.literalStates[i] = readU16(bytes + 32 + 2 * i);
    header.lmdBits = static_cast<std::int32_t>(readU32(bytes + 40));
    header.lState = readU16(bytes + 44);
    header.mState = readU16(bytes + 46);
    header.dState = readU16(bytes + 48);
    for (int i = 0; i < kFrequencyCount; ++i)
        header.frequencies[i] = static_cast<std::uint16_t>(readU16(bytes + 50 + 2 * i));
    // Added in 64 bits, since two 32-bit sizes could wrap round to a matching sum.
    if (std::uint64_t{header.literalPayloadSize} + header.lmdPayloadSize != payloadSize) throwDamagedLZFSE();
    return header;
}

/// The frequency codes of a packed header, between its fixed part and its end.
void readFrequencyCodes(std::span<const std::uint8_t> codes, std::array<std::uint16_t, kFrequencyCount>& out) {
    // `bits` holds the unread bits with the next one lowest, and `count` says how many of them
    // came from the codes; the bits above are zero.
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t next = 0;
    for (std::uint16_t& frequency : out) {
        // Stopping at 24 leaves room for a whole byte in the 32-bit buffer. While bytes remain
        // this leaves at least 25 bits, enough for the longest code of 14.
        while (next < codes.size() && count <= 24) {
            bits |= std::uint32_t{codes[next++]} << count;
            count += 8;
        }
        int length = 0;
        // The low bits select the length, tested from the shortest prefix up. With low bits 01101
        // the last two are 01, so the code is 3 bits long and its value is 2 + 1 = 3. The longest
        // form reaches 24 + 1023 = 1047.
        if ((bits & 1) == 0) {
            length = 2;
            frequency = (bits >> 1) & 1;
        } else if ((bits & 3) == 1) {
            length = 3;
            frequency = 2 + ((bits >> 2) & 1);
        } else if ((bits & 7) == 3) {
            length = 5;
            frequency = 4 + ((bits >> 3) & 3);
        } else if ((bits & 15) == 7) {
            length = 8;
            frequency = 8 + ((bits >> 4) & 15);
        } else {
            length = 14;
            frequency = 24 + ((bits >> 4) & 1023);
        }
        // Past the end the buffer reads as zeros, which look like a valid 2-bit code; only this
        // test tells a cut code from a real one.
        if (length > count) throwDamagedLZFSE();
        bits >>= length;
        count -= length;
    }
    // Every byte must have been loaded and less than one byte may be left over, so a header size
    // that is too large is refused too.
    if (next != codes.size() || count >= 8) throwDamagedLZFSE();
}

FSEBlockHeader readPackedHeader(InputCursor& input) {
    // The header's full size is inside its fixed part, so that part is looked at first and the
    // whole header is taken from its start afterwards.
    const std::uint8_t* fixed = input.peek(kV2FixedHeaderSize).data();
    const std::uint64_t word0 = readU64(fixed + 8);
    const std::uint64_t word1 = readU64(fixed + 16);
    const std::uint64_t word2 = readU64(fixed + 24);
    const std::uint32_t headerSize = field(word2, 0, 32);
    // A smaller size would put the start of the frequency codes beyond the bytes taken. A size of
    // exactly 32 passes here but fails later, as 360 codes need at least 90 bytes.
    if (headerSize < kV2FixedHeaderSize) throwDamagedLZFSE();
    const auto bytes = input.take(headerSize);

    FSEBlockHeader header;
    header.rawSize = readU32(bytes.data() + 4);
    header.literalCount = field(word0, 0, 20);
    header.literalPayloadSize = field(word0, 20, 20);
    header.matchCount = field(word0, 40, 20);
    // Three bits give 0 to 7, hence -7 to 0, the range BackwardBits accepts. The cast comes before
    // the subtraction because an unsigned result would wrap.
    header.literalBits = static_cast<int>(field(word0, 60, 3)) - 7;
    for (int i = 0; i < 4; ++i) header.literalStates[i] = field(word1, 10 * i, 10);
    header.lmdPayloadSize = field(word1, 40, 20);
    header.lmdBits = static_cast<int>(field(word1, 60, 3)) - 7;
    header.lState = field(word2, 32, 10);
    header.mState = field(word2, 42, 10);
    header.dState = field(word2, 52, 10);
    readFrequencyCodes(bytes.subspan(kV2FixedHeaderSize), header.frequencies);
    return header;
}

// The loops index tables by state and fill the literal buffer without testing either, so these
// limits must hold before any segment is decoded. The states need it because a packed field of 10
// bits can hold up to 1023.
void checkHeader(const FSEBlockHeader& header) {
    bool sound = header.literalCount <= kLiteralsPerBlock && header.matchCount <= kMatchesPerBlock &&
                 header.lState < kLStates && header.mState < kMStates && header.dState < kDStates;
    for (const std::uint32_t state : header.literalStates) sound = sound && state < kLiteralStates;
    // Each triple yields at most 315 literals and 2359 copied bytes.
    sound = sound && header.rawSize <= std::uint64_t{header.matchCount} * (315 + 2359);
    if (!sound) throwDamagedLZFSE();
}

/// The entries laid from `frequencies`: those laid for an earlier block from the same
/// frequencies, else laid from them now.
template <class Entry, class Lay>
std::span<const Entry> laidTable(std::span<Entry> entries, std::vector<std::uint16_t>& laidFrom,
                                 std::span<const std::uint16_t> frequencies, Lay&& lay) {
    // The comparison includes the lengths, so the empty list of a table not yet laid never
    // matches.
    if (!std::equal(frequencies.begin(), frequencies.end(), laidFrom.begin(), laidFrom.end())) {
        laidFrom.clear();  // a refused table is not kept
        lay(frequencies, entries);
        laidFrom.assign(frequencies.begin(), frequencies.end());
    }
    return entries;
}

// Where the L, M and D tables lie in the array of all three.
constexpr std::uint32_t kLFirstState = 0;
// The three tables are numbered as one range of states, so a state is directly an index into the
// joint array.
constexpr std::uint32_t kMFirstState = kLFirstState + kLStates;
constexpr std::uint32_t kDFirstState = kMFirstState + kMStates;
constexpr std::uint32_t kValueStates = kDFirstState + kDStates;

}  // namespace

// A result means only that the sizes are plausible: states, frequencies and segments are first
// tested in decodeBlock.
std::optional<DeclaredBlock> declaredFSEBlock(std::span<const std::uint8_t> block, bool packedHeader) {
    DeclaredBlock declared;
    std::uint32_t matchCount = 0;
    if (packedHeader) {
        if (block.size() < kV2FixedHeaderSize) return std::nullopt;
        const std::uint64_t word0 = readU64(block.data() + 8);
        const std::uint64_t word1 = readU64(block.data() + 16);
        const std::uint64_t word2 = readU64(block.data() + 24);
        declared.rawSize = readU32(block.data() + 4);
        matchCount = field(word0, 40, 20);
        // Summed in 64 bits because the header size alone can fill 32.
        declared.streamSize = std::uint64_t{field(word2, 0, 32)} + field(word0, 20, 20) + field(word1, 40, 20);
    } else {
        if (block.size() < kV1HeaderSize) return std::nullopt;
        declared.rawSize = readU32(block.data() + 4);
        matchCount = readU32(block.data() + 16);
        declared.streamSize = std::uint64_t{kV1HeaderSize} + readU32(block.data() + 8);
    }
    // One match allows at most 315 + 2359 = 2674 bytes, and a block without matches may declare
    // only 0.
    if (matchCount > kMatchesPerBlock || declared.rawSize > std::uint64_t{matchCount} * (315 + 2359) ||
        declared.streamSize > block.size())
        return std::nullopt;
    return declared;
}

// The table spans point into the two entry vectors, which must therefore be declared before the
// tables and never be resized. The literal buffer has kCopySlack extra bytes because copies may
// read past the last literal.
FSEBlockDecoder::FSEBlockDecoder(BlockLoops loops)
    : loops_(loops),
      literalEntries_(kLiteralStates),
      valueEntries_(kValueStates),
      literalTable_{literalEntries_, {}},
      lTable_{std::span(valueEntries_).subspan(kLFirstState, kLStates), {}},
      mTable_{std::span(valueEntries_).subspan(kMFirstState, kMStates), {}},
      dTable_{std::span(valueEntries_).subspan(kDFirstState, kDStates), {}},
      literals_(kLiteralsPerBlock + kCopySlack) {}

void FSEBlockDecoder::decodeBlock(InputCursor& input, bool packedHeader, StreamOutput& output) {
    const FSEBlockHeader header = packedHeader ? readPackedHeader(input) : readPlainHeader(input);
    checkHeader(header);
    const auto literalSegment = input.take(header.literalPayloadSize);
    const auto lmdSegment = input.take(header.lmdPayloadSize);

    const auto layTable = [](auto& table, std::span<const std::uint16_t> frequencies, auto&& lay) {
        return laidTable(table.entries, table.frequencies, frequencies, lay);
    };
    const auto literalTable = layTable(literalTable_, header.literalFrequencies(), layLiteralTable);
    // The count is rounded up to whole groups, so 5 literals decode as 8. The limit of 40000 is
    // itself a multiple of four, so the rounded count still fits the buffer.
    decodeLiteralGroups(loops_,
                        {literalTable, literalSegment, header.literalBits, header.literalStates,
                         (header.literalCount + 3) / 4 * 4},
                        literals_.data());
    // Binds an alphabet and its first state, leaving a function with the two parameters laidTable
    // passes.
    const auto layValues = [](const ValueAlphabet& alphabet, std::uint32_t firstState) {
        return [alphabet, firstState](std::span<const std::uint16_t> frequencies, std::span<ValueEntry> table) {
            layValueTable(frequencies, alphabet, table, firstState);
        };
    };
    layTable(lTable_, header.lFrequencies(), layValues(lAlphabet(), kLFirstState));
    layTable(mTable_, header.mFrequencies(), layValues(mAlphabet(), kMFirstState));
    layTable(dTable_, header.dFrequencies(), layValues(dAlphabet(), kDFirstState));
    // The header counts states from 0 within each table, so each is moved to its place in the
    // joint array. The triples get the header's literal count, not the rounded one, and so cannot
    // use the padding literals.
    const SequenceSegment sequences{valueEntries_.data(),
                                    kLFirstState + header.lState,
                                    kMFirstState + header.mState,
                                    kDFirstState + header.dState,
                                    BackwardBits(lmdSegment, header.lmdBits),
                                    header.matchCount,
                                    literals_.data(),
                                    header.literalCount};
    BlockOutput block = output.openBlock(header.rawSize);  // after the segment is opened, as its refusal comes first
    decodeSequences(loops_, sequences, block);
    // Triples that end before the declared size has been written make the block damaged.
    if (!block.full()) throwDamagedLZFSE();
}

}  // namespace varnholt::lzfse
