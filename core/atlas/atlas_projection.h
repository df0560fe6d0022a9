#pragma once
// The six directions the atlas is seen from, each with its Russian title (the text the
// screen shows and the scene key carries).
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class AtlasProjection { posterior, anterior, right, left, superior, inferior };

template <>
struct EnumLabels<AtlasProjection> {
    static constexpr std::array<std::pair<AtlasProjection, std::string_view>, 6> kCases{{
        {AtlasProjection::posterior, "Сзади"},
        {AtlasProjection::anterior, "Спереди"},
        {AtlasProjection::right, "Справа"},
        {AtlasProjection::left, "Слева"},
        {AtlasProjection::superior, "Сверху"},
        {AtlasProjection::inferior, "Снизу"},
    }};
};

inline constexpr std::array<AtlasProjection, 6> kAllAtlasProjections = allCases<AtlasProjection>();

}  // namespace varnholt
