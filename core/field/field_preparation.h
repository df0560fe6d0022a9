#pragma once
// The steps of the field source that build no surface: preparing the field for a volume
// and an opening point, the sagittal preview through the centre, the section image of a
// request, and reading a label mask file the doctor chose.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "field/field_settings.h"
#include "field/field_snapshot.h"
#include "reconstruction/mri_segmentation.h"
#include "reconstruction/spider_field_mask.h"
#include "reconstruction/spider_observation.h"
#include "support/resource_locator.h"

namespace varnholt {

struct DICOMVolume;
struct DICOMWindow;

/// What the field learns of a volume before its first render.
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

/// What the preparation reads from the bundle.
struct FieldResources {
    ResourceLocator locate;
    SPIDERFieldMask::Digests teachingDigests;
};

/// The intensity range and starting level of the volume, and the teaching mask with its
/// gradings and target for the teaching series. Throws only Cancelled.
FieldPreparation prepareField(const DICOMVolume& volume, const DICOMVector& point, const FieldResources& resources,
                              std::stop_token stop = {});

/// A windowed sagittal slice through a point and where the point lies in it.
struct FieldPreview {
    std::vector<std::uint8_t> rgba;  ///< width × height straight-alpha RGBA pixels, rows from the top
    int width = 0, height = 0;
    double x = 0, y = 0;  ///< the point as fractions of the width and height
};

/// Throws the reslice's DICOMError or Cancelled; nothing when no image can be made.
std::optional<FieldPreview> fieldPreview(const DICOMVolume& volume, const DICOMVector& point, const DICOMWindow& window,
                                         std::stop_token stop = {});

/// The kFieldSectionSize² RGBA section of the request's plane; transparent where the
/// volume has no finite sample. Throws Cancelled (checked before every row).
std::vector<std::uint8_t> fieldSection(const FieldSettings& request, const DICOMVolume& volume,
                                       const DICOMWindow& window, std::stop_token stop = {});

/// Smallest and largest mask file the field accepts.
inline constexpr std::uintmax_t kFieldMaskMinimumBytes = 352;
inline constexpr std::uintmax_t kFieldMaskMaximumBytes = 536'870'912;

/// The label mask in a regular ".nii" file (any case) of 352 bytes to 512 MiB, opened
/// once and read from that descriptor. Throws DICOMError "Выберите несжатую маску NIfTI-1
/// .nii до 512 МиБ." for any other file, "Размер файла изменился." when the bytes read
/// differ from the size found, the label reader's DICOMError, Cancelled, or
/// std::filesystem::filesystem_error when an existing regular file cannot be opened or read.
MRISegmentation readFieldMask(const std::filesystem::path& path, const DICOMVolume& volume, std::stop_token stop = {});

}  // namespace varnholt
