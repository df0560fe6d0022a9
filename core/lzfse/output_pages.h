#pragma once
// The pages of a block's room in a fresh output buffer, mapped before the block is written:
// room of more than a few pages often comes straight from the kernel, and one request maps
// all of its pages in far less time than a fault per page as the writes first reach each.
#include <cstddef>

namespace varnholt::lzfse {

/// Maps the whole pages inside [data, data + bytes) for writing, where the system can do
/// so in one request and the range spans enough pages to gain from it. Only a hint: the
/// contents never change, and nothing happens where it is not supported or refused.
void prefaultOutputPages(void* data, std::size_t bytes);

}  // namespace varnholt::lzfse
