/*
 * Gives each projection its shown name and finds a projection by that same name, so the text is
 * both label and key; "mip" in lower case, for example, yields nullopt.
 */
#include "volume/dicom_projection.h"

namespace varnholt {

std::string_view rawValue(DICOMProjection projection) {
    switch (projection) {
        case DICOMProjection::slice:
            return "Срез";
        case DICOMProjection::mip:
            return "MIP";
        case DICOMProjection::minip:
            return "MinIP";
        case DICOMProjection::average:
            return "Среднее";
    }
    return {};
}

std::optional<DICOMProjection> dicomProjection(std::string_view text) {
    for (DICOMProjection projection : kAllDICOMProjections)
        if (rawValue(projection) == text) return projection;
    return std::nullopt;
}

}  // namespace varnholt
