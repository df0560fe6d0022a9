#include "lzfse/output_pages.h"

#include <cstdint>

#include "support/page_populate.h"

namespace varnholt::lzfse {

void prefaultOutputPages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::uintptr_t kFewestPages = 4;  // below this the request costs about what it saves
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kPage - 1);
    if (end >= begin + kFewestPages * kPage) populatePages(reinterpret_cast<void*>(begin), end - begin);
}

}  // namespace varnholt::lzfse
