#include "cabinet/internet_date.h"

#include <stdexcept>

namespace varnholt {
std::optional<std::chrono::system_clock::time_point> parseInternetDate(std::string_view) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
