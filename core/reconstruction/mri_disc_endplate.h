/*
 * Pairs two endplate values with Russian feminine adjectives; the description's summary adds the
 * noun, giving "Верхняя замыкательная пластинка" for the superior one.
 */
#pragma once
// Endplate of a Schmorl node.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class MRIDiscEndplate { superior, inferior };

template <>
struct EnumLabels<MRIDiscEndplate> {
    static constexpr std::array<std::pair<MRIDiscEndplate, std::string_view>, 2> kCases{{
        {MRIDiscEndplate::superior, "Верхняя"},
        {MRIDiscEndplate::inferior, "Нижняя"},
    }};
};

}  // namespace varnholt
