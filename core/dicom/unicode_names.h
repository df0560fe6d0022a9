#pragma once
// File names compared the way people read them: lower-cased for case-insensitive
// lookups, NFC so that canonically equivalent spellings sort together.
#include <string>
#include <string_view>

namespace varnholt {

/// Full Unicode lower-casing (root locale) of UTF-8 text.
std::string lowerCased(std::string_view utf8);
/// The NFC form of UTF-8 text.
std::string normalizedNFC(std::string_view utf8);
/// True for "DICOMDIR" in any letter case. Only ASCII letters lower-case to the
/// letters of "dicomdir" one for one, so an ASCII comparison is the Unicode one.
bool isDICOMDIRName(std::string_view name);

}  // namespace varnholt
