#include "cabinet/allowed_paths.h"

#include <stdexcept>

namespace varnholt {
bool allowedRead(std::string_view, const CabinetQuery&) { throw std::logic_error("not built yet"); }
bool allowedFile(std::string_view) { throw std::logic_error("not built yet"); }
CabinetRead resolveInlineQuery(std::string_view, const CabinetQuery&) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
