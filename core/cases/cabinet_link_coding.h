#pragma once
// Cabinet links in the JSON of the case records.
#include <nlohmann/json.hpp>

#include "cabinet/cabinet_link.h"

namespace varnholt {

nlohmann::json toJSON(const CabinetLink& link);
/// Throws DataDecodingError for a missing key or a kind that names no case.
CabinetLink cabinetLinkFromJSON(const nlohmann::json& value);

}  // namespace varnholt
