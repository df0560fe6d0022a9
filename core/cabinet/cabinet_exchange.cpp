#include "cabinet/cabinet_exchange.h"

#include <stdexcept>

namespace varnholt {
std::string cabinetURL(const CabinetEndpoint&, std::string_view, const CabinetQuery&) { throw std::logic_error("not built yet"); }
CabinetReply exchangeWithCabinet(const CabinetEndpoint&, const CabinetRequest&, const CabinetTimeouts&, std::stop_token) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
