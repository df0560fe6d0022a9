#pragma once
// The teaching study that ships with the program, as the 3D field opens it: the volume of
// its series built from SPIDER29-DICOM.zip by the core's own reading code, its teaching
// mask (SPIDER29.fieldmask, recognised by the generated volume signature and digest) and
// the bundle's resources, which hold the atlas (bodyparts3d.json and .bin). The study and
// the bundle's lookup are the tests' own (varnholt_teaching_study).
#include <array>
#include <cstdint>
#include <filesystem>

#include "dicom/dicom_vector.h"
#include "field/field_pose.h"
#include "field/field_settings.h"
#include "reconstruction/mri_segmentation.h"
#include "support/resource_locator.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct TeachingField {
    DICOMVolume volume;
    MRISegmentation mask;
    ResourceLocator resources;  ///< files of the bundle by name and extension
    DICOMVector target;         ///< the centre of mask label 201, where the field opens
};

/// Unpacks the archive of `bundle` into `scratch` and builds the field's inputs. Throws
/// std::runtime_error when the bundle has no teaching study or its mask does not load.
TeachingField loadTeachingField(const std::filesystem::path& bundle, const std::filesystem::path& scratch);

/// The mask labels the teaching field shows: the two vertebrae and two discs of the mask.
inline constexpr std::uint8_t kTeachingLabels[] = {1, 2, 201, 202};

/// The request of the teaching field with both the study and the atlas in view ("Вместе",
/// without a registration, so the atlas follows `pose`): the four labels as voxel-face
/// surfaces and the ten atlas parts, every surface cut at the coronal plane `depth` mm
/// from the target; no section image.
FieldSettings teachingRequest(const TeachingField& field, const FieldPose& pose, double depth);

/// The affine map of voxel indices of the volume to field mm about `center`, three rows
/// of four (the last column the translation).
std::array<double, 12> voxelToField(const DICOMVolume& volume, const DICOMVector& center);

}  // namespace varnholt
