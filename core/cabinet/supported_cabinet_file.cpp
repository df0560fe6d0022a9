/*
 * Accepts a file when either its name's extension or its media type is on a fixed list, ignoring
 * ASCII case.
 */
#include <array>
#include <string>

#include "cabinet/ombrisk_images.h"
#include "support/header_text.h"

namespace varnholt {

bool supportedCabinetFile(std::string_view name, std::string_view mediaType) {
    static constexpr std::array<std::string_view, 8> kExtensions{".dcm", ".dicom", ".ima", ".zip",
                                                                 ".pdf", ".jpg",   ".jpeg", ".png"};
    static constexpr std::array<std::string_view, 5> kMediaTypes{"application/dicom", "application/zip",
                                                                 "application/pdf", "image/jpeg", "image/png"};
    const std::string lowerName = asciiLowercase(name);
    // A match on the name settles it, so "SCAN.DCM" passes whatever its media type says.
    for (const std::string_view extension : kExtensions)
        if (lowerName.ends_with(extension)) return true;
    const std::string lowerType = asciiLowercase(mediaType);
    // The whole type must match: "image/png; x=1" is not accepted.
    for (const std::string_view type : kMediaTypes)
        if (lowerType == type) return true;
    return false;
}

}  // namespace varnholt
