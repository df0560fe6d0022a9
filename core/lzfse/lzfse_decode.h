#pragma once
// The decoder of LZFSE streams, the format of the platform's LZFSE compression: a
// sequence of blocks, each starting with a four-byte magic, ended by "bvx$".
//
//   "bvx-"  stored:   magic, n_raw_bytes (u32), the bytes themselves
//   "bvxn"  LZVN      (lzvn_block.h)
//   "bvx1"  entropy-coded, plain header   (fse_block.h)
//   "bvx2"  entropy-coded, packed header  (fse_block.h)
//   "bvx$"  end of stream: nothing may follow it
//
// Matches may copy from the output of earlier blocks. Every length and distance is
// checked before use: a cut or damaged stream fails with LZFSEError and no byte outside
// the input or the output is touched.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "lzfse/lzfse_error.h"

namespace varnholt {

namespace lzfse {
enum class BlockLoops;  // fse_block_loops.h
}

/// The bytes `stream` decodes to. Throws LZFSEError when the stream is damaged or cut,
/// and when it would decode to more than `maximumSize` bytes (checked before the memory
/// of each block is taken).
std::vector<std::uint8_t> decodeLZFSE(std::span<const std::uint8_t> stream, std::size_t maximumSize);
/// The same with the given build of the entropy-coded blocks' loops; decodeLZFSE takes the
/// fastest this processor runs.
std::vector<std::uint8_t> decodeLZFSE(std::span<const std::uint8_t> stream, std::size_t maximumSize,
                                      lzfse::BlockLoops loops);

}  // namespace varnholt
