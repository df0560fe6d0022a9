#pragma once
// The four ways the DICOM screen shows a study. The raw value of a mode is its title.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace varnholt {

enum class DICOMViewMode { original, mpr, volume, compare };

/// Declaration order: 2D, MPR, 3D, comparison.
inline constexpr std::array<DICOMViewMode, 4> kAllDICOMViewModes{DICOMViewMode::original, DICOMViewMode::mpr,
                                                                 DICOMViewMode::volume, DICOMViewMode::compare};

/// "2D", "MPR", "3D" or "Сравнение"; also the title shown to the user.
QString rawValue(DICOMViewMode mode);
/// The mode whose raw value is exactly `rawValue`, else nothing.
std::optional<DICOMViewMode> dicomViewMode(QStringView rawValue);

}  // namespace varnholt
