#pragma once
// What a field surface is cut out of: the volume's values at an iso level, or the
// selected labels of a mask aligned voxel for voxel with the volume (a selected label
// samples 1, any other 0, at level 0.5). A sample is inside when level <= value in
// double precision; NaN is never inside.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

#include "reconstruction/mri_field_mesh.h"
#include "reconstruction/mri_segmentation.h"
#include "volume/dicom_reslice.h"
#include "volume/dicom_volume.h"

namespace varnholt {

/// A closed range of continuous voxel indices along one volume axis.
struct FieldRange {
    double lower = 0;
    double upper = 0;

    friend bool operator==(const FieldRange&, const FieldRange&) = default;
};

struct FieldSource {
    const DICOMVolume* volume = nullptr;
    const std::vector<std::uint8_t>* mask = nullptr;  // none for the intensity surface
    double level = 0;
    std::array<float, 256> lookup{};  // with a mask: 1 for each selected label, else 0
    std::set<std::uint8_t> labels;    // the selected labels (none for the intensity surface)
    /// maskBounds' answer where the mask's maker already measured the label's box, so
    /// that no voxel need be read for it; nothing to search the mask.
    std::optional<std::vector<FieldRange>> knownBounds;

    bool inside(float value) const { return level <= static_cast<double>(value); }
    /// The smallest float t with level <= t in double: a value is inside exactly when
    /// value >= t (NaN never is). For a level that is finite as a float.
    float threshold() const;

    /// The box of the single selected label in voxel indices, widened by one voxel on each
    /// side (column, row, slice ranges); an empty list when the label does not occur;
    /// nothing without a mask or unless exactly one label is selected. knownBounds when
    /// given, else the mask is searched. Throws Cancelled (checked before every slice).
    std::optional<std::vector<FieldRange>> maskBounds(std::stop_token stop = {}, const DICOMRowRunner& rows = {}) const;
};

/// The bounds maskBounds gives for one label of the segmentation's mask, from the voxel
/// box its statistics hold; nothing where they hold none for the label.
std::optional<std::vector<FieldRange>> segmentationBounds(const MRISegmentation& segmentation, std::uint8_t label);

/// The surface of the source inside the sphere of `radius` mm round `center`: the grid
/// has `resolution` cells across the sphere (one and a half times that, at most 128, for a
/// single label, whose box then limits the grid) and is coarsened by two thirds at a time
/// until the surface fits into `limit` triangles. Mask surfaces are smoothed. Throws
/// DICOMError or Cancelled. The rows runner (parallelRows by default) gives the same
/// mesh, bit for bit, whichever runner is used.
MRIFieldMesh fieldSurface(const FieldSource& source, const DICOMVector& center, double radius, int resolution,
                          int limit, std::stop_token stop = {}, const DICOMRowRunner& rows = {});

/// The grid sizes an extraction starting with `cells` per axis tries, in order.
std::vector<int> fieldCellSequence(int cells);

}  // namespace varnholt
