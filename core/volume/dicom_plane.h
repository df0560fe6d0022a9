#pragma once
// The three MPR planes. Each untilted plane is perpendicular to one volume axis; u and v
// are the patient directions of its image columns and rows before any tilt.
#include <array>
#include <optional>
#include <string_view>

#include "dicom/dicom_vector.h"

namespace varnholt {

enum class DICOMPlane { axial, coronal, sagittal };

/// Axial, coronal, sagittal: the order in which the viewer shows the planes.
inline constexpr std::array<DICOMPlane, 3> kAllDICOMPlanes{DICOMPlane::axial, DICOMPlane::coronal,
                                                           DICOMPlane::sagittal};

/// The Russian name, also the plane's identity ("Аксиальная", "Фронтальная", "Сагиттальная").
std::string_view rawValue(DICOMPlane plane);
/// The Latin anatomical name ("Planum transversum", …).
std::string_view latin(DICOMPlane plane);
/// The volume axis (0 x, 1 y, 2 z) the untilted plane is perpendicular to.
int axis(DICOMPlane plane);
/// Untilted patient direction of increasing image column.
DICOMVector planeU(DICOMPlane plane);
/// Untilted patient direction of increasing image row.
DICOMVector planeV(DICOMPlane plane);
/// The plane whose raw value is exactly this text.
std::optional<DICOMPlane> dicomPlane(std::string_view rawValue);

}  // namespace varnholt
