/*
 * Turns the C string or null from realpath into an optional path.
 */
#include "support/real_path.h"

#include <cstdlib>
#include <memory>

namespace varnholt {

std::optional<std::filesystem::path> realPath(const std::filesystem::path& path) {
    // Given a null buffer, realpath allocates with malloc, hence free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real) return std::nullopt;
    return std::filesystem::path(real.get());
}

}  // namespace varnholt
