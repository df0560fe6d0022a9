#pragma once
// What the field learns of a volume before its first render, and the result of one render.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "field/field_layer.h"
#include "field/field_part.h"
#include "reconstruction/mri_segmentation.h"
#include "reconstruction/spider_observation.h"

namespace varnholt {

struct FieldPreparation {
    /// The teaching mask for the teaching series (later an installed mask); else nothing.
    std::optional<MRISegmentation> mask;
    std::vector<SPIDERObservation> observations;
    /// The centre of mask label 201 (the lowest disc) when the mask has it.
    std::optional<DICOMVector> target;
    double rangeLower = 0, rangeUpper = 1;  ///< finite intensities sampled, stored units
    double level = 0.5;                     ///< proposed iso level
    /// "Маска не прошла проверку. Доступна реконструкция сигнала." when the teaching mask
    /// exists but fails its checks.
    std::optional<std::string> warning;
};

/// The section image's side in pixels.
inline constexpr int kFieldSectionSize = 384;

struct FieldSnapshot {
    /// Every visible layer whose displayed part has at least one triangle.
    std::map<FieldLayer, FieldPart> parts;
    /// kFieldSectionSize² RGBA pixels, rows from the top; only when the request has `slice`.
    std::optional<std::vector<std::uint8_t>> image;
    /// "<layer> · <description>" per layer that failed, in build order.
    std::vector<std::string> failures;
};

}  // namespace varnholt
