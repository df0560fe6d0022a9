#pragma once
// The entropy-coded LZFSE blocks ("bvx1" with plain header fields, "bvx2" with packed
// ones). After the header come two segments: the literals, coded by four interleaved
// literal states, and the L, M, D triples, each L literals followed by a copy of M bytes
// from D bytes back (D = 0: the previous match's distance within the block).
//
// "bvx1" header, little-endian, 772 bytes: magic, n_raw_bytes, n_payload_bytes,
// n_literals, n_matches, n_literal_payload_bytes, n_lmd_payload_bytes (u32 each),
// literal_bits (i32), literal_state[4] (u16), lmd_bits (i32), l_state, m_state, d_state
// (u16), then the frequencies of L (20), M (20), D (64) and literal (256) symbols (u16),
// and two bytes of padding.
//
// "bvx2" header: magic, n_raw_bytes (u32), three u64 words of packed fields
//   word 0: n_literals (bits 0-19), n_literal_payload_bytes (20-39), n_matches (40-59),
//           literal_bits + 7 (60-62);
//   word 1: literal_state[0..3] (10 bits each from bit 0), n_lmd_payload_bytes (40-59),
//           lmd_bits + 7 (60-62);
//   word 2: header size in bytes (0-31), l_state (32-41), m_state (42-51), d_state (52-61);
// then the 360 frequencies in the same order as variable-length codes read from the low
// bits up: ...0 is 2 bits long (value: bit 1), ..01 3 bits (2 + bit 2), .011 5 bits
// (4 + bits 3-4), 0111 8 bits (8 + bits 4-7), 1111 14 bits (24 + bits 4-13); the codes
// end in the header's last byte.
//
// The literals are decoded in groups of four, so a block carries up to three literals
// beyond the n_literals that its triples may use.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lzfse/fse_block_loops.h"
#include "lzfse/fse_tables.h"
#include "lzfse/lzfse_bytes.h"

namespace varnholt::lzfse {

inline constexpr std::uint32_t kV1HeaderSize = 772;
inline constexpr std::uint32_t kV2FixedHeaderSize = 32;
inline constexpr std::uint32_t kLiteralsPerBlock = 40'000;
inline constexpr std::uint32_t kMatchesPerBlock = 10'000;

/// What a block's header says of its size: the bytes it decodes to and the bytes it
/// takes in the stream, magic included.
struct DeclaredBlock {
    std::uint32_t rawSize = 0;
    std::uint64_t streamSize = 0;
};

/// The sizes in the header of the entropy-coded block at the start of `block` (at its
/// magic; the bytes run to the end of the stream); nothing when the header is cut or
/// declares more matches or bytes than a block may hold. Reads the header's size fields
/// only.
std::optional<DeclaredBlock> declaredFSEBlock(std::span<const std::uint8_t> block, bool packedHeader);

/// The decoder of a stream's entropy-coded blocks. It keeps the tables and the buffer of
/// the decoded literals from one block to the next: a table is laid again only when its
/// frequencies differ from those of the block before.
class FSEBlockDecoder {
public:
    explicit FSEBlockDecoder(BlockLoops loops);
    FSEBlockDecoder(const FSEBlockDecoder&) = delete;
    FSEBlockDecoder& operator=(const FSEBlockDecoder&) = delete;

    /// Decodes the block at the cursor (at its magic) and appends it to `output`.
    void decodeBlock(InputCursor& input, bool packedHeader, StreamOutput& output);

private:
    /// A table's entries and the frequencies they were laid from.
    template <class Entry>
    struct Table {
        std::span<Entry> entries;
        std::vector<std::uint16_t> frequencies;  // empty: not laid yet
    };

    BlockLoops loops_;
    std::vector<LiteralEntry> literalEntries_;
    std::vector<ValueEntry> valueEntries_;  // the L, M and D tables one after the other: one pointer reaches all
    Table<LiteralEntry> literalTable_;
    Table<ValueEntry> lTable_, mTable_, dTable_;
    std::vector<std::uint8_t> literals_;  // the literals of one block, and the slack of a padded copy
};

}  // namespace varnholt::lzfse
