/*
 * Pairs four side values with Russian adverbial labels that the summary prints unchanged; midline
 * is the one not offered for a herniation in a lateral zone.
 */
#pragma once
// Side of a disc finding.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class MRIDiscSide { left, right, midline, bilateral };

template <>
struct EnumLabels<MRIDiscSide> {
    static constexpr std::array<std::pair<MRIDiscSide, std::string_view>, 4> kCases{{
        {MRIDiscSide::left, "Слева"},
        {MRIDiscSide::right, "Справа"},
        {MRIDiscSide::midline, "По средней линии"},
        {MRIDiscSide::bilateral, "С обеих сторон"},
    }};
};

}  // namespace varnholt
