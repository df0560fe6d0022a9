#pragma once
// The five atlas landmarks the doctor can mark on the MPR crosshair of a study, each with
// its Russian title (the text it is listed and read back by).
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class AtlasLandmark { disc34, disc45, disc51, posterior4, posterior5 };

template <>
struct EnumLabels<AtlasLandmark> {
    static constexpr std::array<std::pair<AtlasLandmark, std::string_view>, 5> kCases{{
        {AtlasLandmark::disc34, "L3–L4 · центр диска"},
        {AtlasLandmark::disc45, "L4–L5 · центр диска"},
        {AtlasLandmark::disc51, "L5–S1 · центр диска"},
        {AtlasLandmark::posterior4, "L4 · крайняя задняя точка"},
        {AtlasLandmark::posterior5, "L5 · крайняя задняя точка"},
    }};
};

inline constexpr std::array<AtlasLandmark, 5> kAllAtlasLandmarks = allCases<AtlasLandmark>();

/// Whether the landmark is the centre of a disc (else the hindmost point of a vertebra).
constexpr bool isDiscLandmark(AtlasLandmark landmark) {
    return landmark == AtlasLandmark::disc34 || landmark == AtlasLandmark::disc45 || landmark == AtlasLandmark::disc51;
}

}  // namespace varnholt
