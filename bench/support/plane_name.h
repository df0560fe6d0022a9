#pragma once
// The English name of an MPR plane in the benchmarks' output ("axial", …).
#include "volume/dicom_plane.h"

namespace varnholt {

inline const char* planeName(DICOMPlane plane) {
    switch (plane) {
        case DICOMPlane::axial:
            return "axial";
        case DICOMPlane::coronal:
            return "coronal";
        case DICOMPlane::sagittal:
            return "sagittal";
    }
    return "?";
}

}  // namespace varnholt
