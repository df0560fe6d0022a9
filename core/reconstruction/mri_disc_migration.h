/*
 * Pairs five migration values with Russian labels that the summary prints in two ways.
 */
#pragma once
// Migration of extruded disc material.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

// absent is a stated finding and gets printed, unlike an empty optional, which adds nothing to the
// summary.
enum class MRIDiscMigration { absent, cranial, caudal, both, other };

template <>
struct EnumLabels<MRIDiscMigration> {
    static constexpr std::array<std::pair<MRIDiscMigration, std::string_view>, 5> kCases{{
        {MRIDiscMigration::absent, "Без миграции"},
        {MRIDiscMigration::cranial, "Краниальная"},
        {MRIDiscMigration::caudal, "Каудальная"},
        {MRIDiscMigration::both, "Краниальная и каудальная"},
        {MRIDiscMigration::other, "Другое направление"},
    }};
};

}  // namespace varnholt
