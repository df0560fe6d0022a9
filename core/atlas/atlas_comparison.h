#pragma once
// The atlas laid onto one series: the landmarks marked on both sides, in landmark order,
// and the rigid registration fitted to them.
#include <vector>

#include "atlas/atlas_landmark.h"
#include "atlas/atlas_reference_points.h"
#include "reconstruction/mri_atlas_registration.h"

namespace varnholt {

struct AtlasComparison {
    MRIAtlasRegistration registration;
    std::vector<AtlasLandmark> points;  ///< paired landmarks, in landmark order

    /// Pairs the landmarks present in both maps (the others are ignored) and fits the
    /// registration; its DICOMError (too few pairs, degenerate points…) passes through.
    AtlasComparison(const AtlasLandmarkPoints& reference, const AtlasLandmarkPoints& study);

    friend bool operator==(const AtlasComparison&, const AtlasComparison&) = default;

private:
    AtlasComparison(std::vector<AtlasLandmark> paired, const AtlasLandmarkPoints& reference,
                    const AtlasLandmarkPoints& study);
};

}  // namespace varnholt
