#include "atlas/atlas_comparison.h"

#include <utility>

namespace varnholt {

namespace {

/// The landmarks marked on both sides, in landmark order.
std::vector<AtlasLandmark> pairedLandmarks(const AtlasLandmarkPoints& reference, const AtlasLandmarkPoints& study) {
    std::vector<AtlasLandmark> paired;
    for (const AtlasLandmark landmark : kAllAtlasLandmarks)
        if (reference.contains(landmark) && study.contains(landmark)) paired.push_back(landmark);
    return paired;
}

MRIAtlasRegistration fitted(const std::vector<AtlasLandmark>& points, const AtlasLandmarkPoints& reference,
                            const AtlasLandmarkPoints& study) {
    std::vector<DICOMVector> atlasSide, studySide;
    for (const AtlasLandmark landmark : points) {
        atlasSide.push_back(reference.at(landmark));
        studySide.push_back(study.at(landmark));
    }
    return MRIAtlasRegistration::fit(atlasSide, studySide);
}

}  // namespace

AtlasComparison::AtlasComparison(const AtlasLandmarkPoints& reference, const AtlasLandmarkPoints& study)
    : AtlasComparison(pairedLandmarks(reference, study), reference, study) {}

AtlasComparison::AtlasComparison(std::vector<AtlasLandmark> paired, const AtlasLandmarkPoints& reference,
                                 const AtlasLandmarkPoints& study)
    : registration(fitted(paired, reference, study)), points(std::move(paired)) {}

}  // namespace varnholt
