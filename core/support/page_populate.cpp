#include "support/page_populate.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace varnholt {

void populatePages(void* data, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    if (bytes == 0) return;
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = start & ~(kPage - 1);
    const std::uintptr_t end = (start + bytes + kPage - 1) & ~(kPage - 1);
    // Only a hint: an older kernel refuses it, and the pages are then faulted as written.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace varnholt
