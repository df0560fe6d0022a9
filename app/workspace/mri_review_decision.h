#pragma once
// The doctor's decision on one findings-review item; each label is shown as it stands.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class MRIReviewDecision { pending, confirmed, rejected, corrected };

template <>
struct EnumLabels<MRIReviewDecision> {
    static constexpr std::array<std::pair<MRIReviewDecision, std::string_view>, 4> kCases{{
        {MRIReviewDecision::pending, "На проверке"},
        {MRIReviewDecision::confirmed, "Подтверждено"},
        {MRIReviewDecision::rejected, "Отклонено"},
        {MRIReviewDecision::corrected, "Исправлено"},
    }};
};

}  // namespace varnholt
