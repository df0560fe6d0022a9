#pragma once
// The name under which a downloadable file is shown and saved: the given text without the
// white space and line breaks at its ends, 1 to 200 characters as people see them
// (extended grapheme clusters), not "." or "..", with no "/", no backslash and no control
// or format character. Pure; any thread.
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

/// The display name made from `text` (UTF-8), or nothing when it breaks the rule.
std::optional<std::string> cabinetDisplayName(std::string_view text);

}  // namespace varnholt
