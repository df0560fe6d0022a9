#pragma once
// How an MPR plane is rendered: one sample on the plane, or a slab across it combined by
// maximum, minimum or mean of its valid samples.
#include <array>
#include <optional>
#include <string_view>

namespace varnholt {

enum class DICOMProjection { slice, mip, minip, average };

inline constexpr std::array<DICOMProjection, 4> kAllDICOMProjections{DICOMProjection::slice, DICOMProjection::mip,
                                                                     DICOMProjection::minip, DICOMProjection::average};

/// The shown name, also the projection's identity ("Срез", "MIP", "MinIP", "Среднее").
std::string_view rawValue(DICOMProjection projection);
/// The projection whose raw value is exactly this text.
std::optional<DICOMProjection> dicomProjection(std::string_view rawValue);

}  // namespace varnholt
