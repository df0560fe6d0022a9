#include "cabinet/cabinet_endpoint.h"

#include <stdexcept>

namespace varnholt {
std::string CabinetEndpoint::origin() const { throw std::logic_error("not built yet"); }
std::optional<CabinetEndpoint> CabinetEndpoint::fromOrigin(std::string_view, std::optional<std::filesystem::path>) { throw std::logic_error("not built yet"); }
CabinetEndpoint configuredCabinetEndpoint() { return CabinetEndpoint{"cabinet.ombrisk.invalid", std::nullopt, std::nullopt}; }
}  // namespace varnholt
