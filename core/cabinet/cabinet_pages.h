#pragma once
// One page of a cabinet list and the detail of one entry, read from the service's reply
// and checked against what was asked for. Pure functions of the bytes; they fetch nothing.
#include <optional>
#include <string>
#include <string_view>

#include "cabinet/cabinet_records.h"

namespace varnholt {

/// A page of `kind`; `subject` is the expected account (unused for plans). Throws
/// CabinetReadError (format, account, selection).
CabinetList readCabinetList(std::string_view data, CabinetKind kind, const std::optional<std::string>& subject);

/// The detail of `entry` (its id, kind and grantID are used). Throws CabinetReadError.
CabinetDetail readCabinetDetail(std::string_view data, const CabinetEntry& entry,
                                const std::optional<std::string>& subject);

}  // namespace varnholt
