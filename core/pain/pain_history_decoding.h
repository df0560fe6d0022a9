#pragma once
// The pain history's JSON read into its records, before any check against the request:
// strict everywhere (a required value missing or null, a value of another type, a number
// with a fraction where an integer belongs: StrictJsonError), except in a snapshot's
// drawing, pose and list of systems, which are dropped instead of failing the record.
#include <string_view>

#include "pain/pain_history.h"

namespace varnholt::PainHistory::detail {

/// Throws StrictJsonError.
Page decodePage(std::string_view body);
/// Throws StrictJsonError.
Frame decodeFrame(std::string_view body);

}  // namespace varnholt::PainHistory::detail
