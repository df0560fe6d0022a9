#pragma once
// Asks the kernel to back a large buffer with huge pages, so that reads far apart in it
// (across the slices of a volume) miss the address translation cache less often and a
// fresh buffer is faulted in 2 MB at a time rather than 4 KB.
#include <cstddef>

namespace varnholt {

/// Advises huge pages for the whole 2 MB pages inside [data, data + bytes); best done
/// before the buffer is first written. Only a hint: nothing changes where it is not
/// supported, and the contents never do.
void adviseHugePages(const void* data, std::size_t bytes);

}  // namespace varnholt
