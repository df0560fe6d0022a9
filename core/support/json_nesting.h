#pragma once
// How deeply JSON text nests its arrays and objects, found in one pass over the bytes
// without parsing them, so that text too deep to parse safely can be refused first.
#include <string_view>

namespace varnholt {

/// The most arrays and objects open at once in `text`: "[]" is 1, "[{}]" 2. Brackets
/// inside strings (escaped quotes included) do not count. Text that is not JSON gets a
/// number all the same: a closing bracket with nothing open is passed over, and an
/// unclosed string runs to the end.
int jsonNestingDepth(std::string_view text);

}  // namespace varnholt
