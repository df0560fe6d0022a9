#include "support/shorter_attribute_file.h"

#include <string>
#include <system_error>

#include "support/file_bytes.h"

namespace varnholt {

std::optional<std::filesystem::path> attributeFileShorterThanItsSize(std::uintmax_t minimum, std::uintmax_t maximum) {
    for (const char* candidate : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled",
                                  "/sys/power/state", "/sys/kernel/osrelease"}) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(candidate, error);
        if (error || size < minimum || size > maximum) continue;
        const std::string content = readBytes(candidate);
        if (!content.empty() && content.size() < size) return std::filesystem::path(candidate);
    }
    return std::nullopt;
}

}  // namespace varnholt
