/*
 * Defines both page readers so that each throws std::logic_error without looking at its arguments.
 */
#include "cabinet/cabinet_pages.h"

#include <stdexcept>

namespace varnholt {
CabinetList readCabinetList(std::string_view, CabinetKind, const std::optional<std::string>&) { throw std::logic_error("not built yet"); }
CabinetDetail readCabinetDetail(std::string_view, const CabinetEntry&, const std::optional<std::string>&) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
