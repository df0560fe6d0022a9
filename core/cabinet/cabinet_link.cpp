#include "cabinet/cabinet_link.h"

#include <stdexcept>

namespace varnholt {
std::string cabinetAccountFingerprint(std::string_view) { throw std::logic_error("not built yet"); }
CabinetLink makeCabinetLink(std::string_view, const CabinetEntry&) { throw std::logic_error("not built yet"); }
bool belongsTo(const CabinetLink&, std::string_view) { throw std::logic_error("not built yet"); }
std::optional<std::string> linkGrantID(const CabinetLink&) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
