#pragma once
// The capabilities reply: the roles of the signed-in account.
#include <string_view>

#include "cabinet/cabinet_records.h"

namespace varnholt {

/// Throws CabinetReadError: format for a broken envelope or roles, account for another
/// subject than `subject`.
CabinetCapabilities readCapabilities(std::string_view data, std::string_view subject);

}  // namespace varnholt
