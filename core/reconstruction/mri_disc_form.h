/*
 * Pairs three herniation forms with Russian labels that the summary prints unchanged; the
 * description allows a migration for the second and third, not for protrusion.
 */
#pragma once
// Form of a disc herniation.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class MRIDiscForm { protrusion, extrusion, sequestration };

template <>
struct EnumLabels<MRIDiscForm> {
    static constexpr std::array<std::pair<MRIDiscForm, std::string_view>, 3> kCases{{
        {MRIDiscForm::protrusion, "Протрузия"},
        {MRIDiscForm::extrusion, "Экструзия"},
        {MRIDiscForm::sequestration, "Экструзия с секвестрацией"},
    }};
};

}  // namespace varnholt
