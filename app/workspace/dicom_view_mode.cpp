/*
 * Turns view modes into their titles and back; the reverse search compares against rawValue()
 * itself, so both directions share one table.
 */
#include "workspace/dicom_view_mode.h"

namespace varnholt {

QString rawValue(DICOMViewMode mode) {
    switch (mode) {
        case DICOMViewMode::original:
            return QStringLiteral("2D");
        case DICOMViewMode::mpr:
            return QStringLiteral("MPR");
        case DICOMViewMode::volume:
            return QStringLiteral("3D");
        case DICOMViewMode::compare:
            return QStringLiteral("Сравнение");
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

std::optional<DICOMViewMode> dicomViewMode(QStringView text) {
    for (const DICOMViewMode mode : kAllDICOMViewModes)
        if (rawValue(mode) == text) return mode;
    return std::nullopt;
}

}  // namespace varnholt
