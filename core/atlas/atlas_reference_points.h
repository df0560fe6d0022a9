#pragma once
// Where the five landmarks lie in the atlas: the centres of the three disc meshes and the
// hindmost vertex (largest y) of the L4 and L5 vertebrae, in the atlas's own axes and
// millimetres, shifted so that the centre of the L5–S1 disc is the origin.
#include <cstddef>
#include <map>
#include <span>

#include "atlas/anatomy_atlas.h"
#include "atlas/atlas_landmark.h"
#include "dicom/dicom_vector.h"
#include "support/resource_locator.h"

namespace varnholt {

using AtlasLandmarkPoints = std::map<AtlasLandmark, DICOMVector>;

/// All five points from a catalogue and its vertex file. Throws AtlasError when the
/// catalogue lacks the L5–S1 disc or a landmark's mesh (the first mesh of an id counts);
/// a vertebra's geometry errors pass through.
AtlasLandmarkPoints atlasReferencePoints(const AnatomyAtlas& catalogue, std::span<const std::byte> vertexFile);

/// The same from the files of the bundle (openAtlasGeometry), read again on every call.
AtlasLandmarkPoints atlasReferencePoints(const ResourceLocator& resources);

}  // namespace varnholt
