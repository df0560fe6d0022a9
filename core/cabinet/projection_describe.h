#pragma once
// What the record readers need of the value renderer beyond Projection::describe.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnholt::projection_describe {

/// Projection::describe of `object` at depth 0 with no descriptors, as if the members
/// named in `without` were not there.
std::string objectWithout(const nlohmann::json& object, std::initializer_list<std::string_view> without);

}  // namespace varnholt::projection_describe
