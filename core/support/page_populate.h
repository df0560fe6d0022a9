#pragma once
// Maps the pages of a fresh buffer ahead of its first writes: the kernel's fault for a
// page never touched costs a few microseconds on a virtual machine, hundreds of them for
// a buffer of a few hundred kilobytes, so threads that each map a part of a large buffer
// spare the one thread that writes it whole those faults.
#include <cstddef>

namespace varnholt {

/// Maps every page that [data, data + bytes) touches as if written, without changing
/// what any of them holds. Only a hint: where it is not supported, nothing happens.
void populatePages(void* data, std::size_t bytes);

}  // namespace varnholt
