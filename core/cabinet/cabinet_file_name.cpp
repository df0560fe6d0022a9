/*
 * Checks a file name one code point at a time and changes nothing: unlike cabinetDisplayName, it
 * neither trims the name nor limits its length.
 */
#include "cabinet/cabinet_file_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace varnholt {

bool isSafeCabinetFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // U8_NEXT gives a negative value for malformed UTF-8, which refuses the name.
        if (c < 0 || c == '/' || c == '\\') return false;
        const int8_t category = u_charType(c);
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) return false;
    }
    return true;
}

}  // namespace varnholt
