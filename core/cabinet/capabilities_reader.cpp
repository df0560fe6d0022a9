#include "cabinet/capabilities_reader.h"

#include <stdexcept>

namespace varnholt {
CabinetCapabilities readCapabilities(std::string_view, std::string_view) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
