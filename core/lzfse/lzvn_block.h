#pragma once
// The LZVN block ("bvxn"): magic, n_raw_bytes, n_payload_bytes (u32 each), then a byte
// code of n_payload_bytes. Each instruction is an opcode byte, perhaps followed by
// length or distance bytes, then its literal bytes; a match copies from D bytes back.
//
//   opcode              literals      match          distance
//   LLMMMDDD dddddddd   L             MMM + 3        DDD dddddddd (11 bits, below 1536)
//   LLMMM110            L             MMM + 3        the previous one
//   LLMMM111 d16        L             MMM + 3        d16 (little-endian)
//   101LLMMM d16        LL            MMM·4 + (d16 & 3) + 3   d16 >> 2
//   1110LLLL            LLLL (1-15)   -              -
//   11100000 n          n + 16        -              -
//   1111MMMM            -             MMMM (1-15)    the previous one
//   11110000 n          -             n + 16         the previous one
//   00000110            end of the block, 8 bytes in all
//   00001110, 00010110  nothing
// Undefined: the other LLMMM110 bytes with LL = 00, the bytes 0111xxxx and 1101xxxx
// (a 2-bit L leaves room for fewer M values as L grows: 0-7, 0-5, 0-3, 0-1).
#include <optional>
#include <span>

#include "lzfse/fse_block.h"
#include "lzfse/lzfse_bytes.h"

namespace varnholt::lzfse {

inline constexpr std::uint32_t kLZVNHeaderSize = 12;

/// The sizes in the header of the LZVN block at the start of `block` (at its magic; the
/// bytes run to the end of the stream); nothing when the header is cut or declares more
/// bytes than its code can yield.
std::optional<DeclaredBlock> declaredLZVNBlock(std::span<const std::uint8_t> block);

/// Decodes the block at the cursor (at its magic) and appends it to `output`.
void decodeLZVNBlock(InputCursor& input, StreamOutput& output);

}  // namespace varnholt::lzfse
