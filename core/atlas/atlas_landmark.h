#pragma once
// The five atlas landmarks the doctor can mark on the MPR crosshair of a study.
#include <array>

namespace varnholt {

enum class AtlasLandmark { disc34, disc45, disc51, posterior4, posterior5 };

inline constexpr std::array<AtlasLandmark, 5> kAllAtlasLandmarks{AtlasLandmark::disc34, AtlasLandmark::disc45,
                                                                 AtlasLandmark::disc51, AtlasLandmark::posterior4,
                                                                 AtlasLandmark::posterior5};

}  // namespace varnholt
