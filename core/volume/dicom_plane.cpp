/*
 * Maps each plane to its names, its axis and its untilted image directions. The raw name is also
 * the lookup key: dicomPlane compares against rawValue, so changing a name there changes which
 * text is accepted.
 */
#include "volume/dicom_plane.h"

namespace varnholt {

std::string_view rawValue(DICOMPlane plane) {
    switch (plane) {
        case DICOMPlane::axial:
            return "Аксиальная";
        case DICOMPlane::coronal:
            return "Фронтальная";
        case DICOMPlane::sagittal:
            return "Сагиттальная";
    }
    // Reached only by a value that is no enumerator.
    return {};
}

std::string_view latin(DICOMPlane plane) {
    switch (plane) {
        case DICOMPlane::axial:
            return "Planum transversum";
        case DICOMPlane::coronal:
            return "Planum coronale";
        case DICOMPlane::sagittal:
            return "Planum sagittale";
    }
    return {};
}

int axis(DICOMPlane plane) {
    switch (plane) {
        case DICOMPlane::axial:
            return 2;
        case DICOMPlane::coronal:
            return 1;
        case DICOMPlane::sagittal:
            return 0;
    }
    return 2;
}

DICOMVector planeU(DICOMPlane plane) {
    return plane == DICOMPlane::sagittal ? DICOMVector(0, 1, 0) : DICOMVector(1, 0, 0);
}

// Coronal and sagittal rows run towards decreasing z, so row 0 has the highest z.
DICOMVector planeV(DICOMPlane plane) {
    return plane == DICOMPlane::axial ? DICOMVector(0, 1, 0) : DICOMVector(0, 0, -1);
}

// Compares bytes exactly; a different case or an added space gives nullopt.
std::optional<DICOMPlane> dicomPlane(std::string_view text) {
    for (DICOMPlane plane : kAllDICOMPlanes)
        if (rawValue(plane) == text) return plane;
    return std::nullopt;
}

}  // namespace varnholt
