#pragma once
// The display tables of record projections: Russian labels of well-known member names and
// Russian texts of state values. Built once, on first use; never changed.
#include <string>
#include <string_view>

namespace varnholt::projection_tables {

/// The display label of a member name, or nullptr when the table has none.
const std::string* label(std::string_view member);
/// The display text of a state value, or nullptr when the table has none.
const std::string* state(std::string_view value);

/// The state text of `value`, or `value` itself when the table has none.
std::string_view stateOr(std::string_view value);

}  // namespace varnholt::projection_tables
