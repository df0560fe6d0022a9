#include "cabinet_standin.h"

#include <stdexcept>

namespace varnholt {

struct CabinetStandIn::State {};

CabinetStandIn::CabinetStandIn() { throw std::logic_error("cabinet stand-in: not built yet"); }
CabinetStandIn::~CabinetStandIn() = default;

}  // namespace varnholt
