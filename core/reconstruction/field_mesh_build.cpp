// The two field surfaces of MRIFieldMesh: the iso-surface of the values and the smoothed
// boundary of mask labels.
#include <algorithm>

#include "dicom/dicom_error.h"
#include "reconstruction/field_surface/field_source.h"
#include "reconstruction/mri_field_mesh.h"
#include "reconstruction/mri_segmentation.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

const char* const kMaskInvalid = "Проверьте размер маски и выбранные метки разметки.";
constexpr double kMaskLevel = 0.5;

/// The source of the selected labels of a mask of the volume's size. Throws DICOMError.
FieldSource maskSource(const DICOMVolume& volume, const std::vector<std::uint8_t>* mask,
                       const std::set<std::uint8_t>& labels) {
    // A volume without values counts as 0 voxels, so a mask that holds any voxels is then refused.
    const size_t voxels = volume.values ? volume.values->size() : 0;
    // The null test must stay first, since the size is read through the pointer. Label 0 cannot be
    // selected, even together with others.
    if (!mask || mask->size() != voxels || labels.empty() || labels.contains(0)) throw DICOMError(kMaskInvalid);
    FieldSource source;
    // The source keeps plain pointers to the volume and the mask, so both must outlive its use.
    source.volume = &volume;
    source.mask = mask;
    source.level = kMaskLevel;
    // Selected labels are looked up as 1, which lies above the surface level of 0.5.
    for (const std::uint8_t label : labels) source.lookup[label] = 1;
    source.labels = labels;
    return source;
}

}  // namespace

// Runs on the volume's own values: no mask is set, and isoLevel becomes the surface level
// unchanged.
MRIFieldMesh MRIFieldMesh::build(const DICOMVolume& volume, const DICOMVector& crosshair, double radius,
                                 double isoLevel, int resolution, int maxTriangles, std::stop_token stop) {
    FieldSource source;
    source.volume = &volume;
    source.level = isoLevel;
    return fieldSurface(source, crosshair, radius, resolution, maxTriangles, std::move(stop));
}

MRIFieldMesh MRIFieldMesh::build(const DICOMVolume& volume, const DICOMVector& crosshair, double radius,
                                 const std::vector<std::uint8_t>& mask, const std::set<std::uint8_t>& labels,
                                 int resolution, int maxTriangles, std::stop_token stop) {
    // The temporary source lives until fieldSurface returns, and the caller's mask outlasts it.
    return fieldSurface(maskSource(volume, &mask, labels), crosshair, radius, resolution, maxTriangles,
                        std::move(stop));
}

MRIFieldMesh MRIFieldMesh::build(const DICOMVolume& volume, const DICOMVector& crosshair, double radius,
                                 const MRISegmentation& segmentation, std::uint8_t label, int resolution,
                                 int maxTriangles, std::stop_token stop) {
    // A segmentation without a mask passes null here and is refused with the same DICOMError as a
    // mask of the wrong size.
    FieldSource source = maskSource(volume, segmentation.mask.get(), {label});
    // Set only after maskSource has accepted the mask and label, so the bounds are not computed
    // for a refused segmentation. The overload taking a bare mask leaves knownBounds untouched.
    source.knownBounds = segmentationBounds(segmentation, label);
    return fieldSurface(source, crosshair, radius, resolution, maxTriangles, std::move(stop));
}

}  // namespace varnholt
