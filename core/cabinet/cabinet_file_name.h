#pragma once
// The rule every file name from a cabinet record passes before it is shown or used.
#include <string_view>

namespace varnholt {

/// Not empty, not "." or "..", no "/" or backslash, and no control or format character
/// (Unicode categories Cc and Cf). Text that is not UTF-8 fails.
bool isSafeCabinetFileName(std::string_view name);

}  // namespace varnholt
