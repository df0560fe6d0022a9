/*
 * Pairs five zone values with Russian feminine adjectives, which the summary completes with
 * "зона".
 */
#pragma once
// Zone of a disc herniation in the axial plane.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

// The three middle values count as lateral and rule out a midline side; central and anterior allow
// every side.
enum class MRIDiscZone { central, subarticular, foraminal, extraforaminal, anterior };

template <>
struct EnumLabels<MRIDiscZone> {
    static constexpr std::array<std::pair<MRIDiscZone, std::string_view>, 5> kCases{{
        {MRIDiscZone::central, "Центральная"},
        {MRIDiscZone::subarticular, "Субартикулярная"},
        {MRIDiscZone::foraminal, "Фораминальная"},
        {MRIDiscZone::extraforaminal, "Экстрафораминальная"},
        {MRIDiscZone::anterior, "Передняя"},
    }};
};

}  // namespace varnholt
