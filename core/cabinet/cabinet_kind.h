#pragma once
// The four kinds of cabinet lists (the tabs of the cabinet screen), written in JSON as
// their raw values; a link to a cabinet entry carries one too. A kind is made from a raw
// value only on an exact, case-sensitive match (fromRawValue).
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class CabinetKind { patients, charts, plans, projects };

template <>
struct EnumLabels<CabinetKind> {
    static constexpr std::array<std::pair<CabinetKind, std::string_view>, 4> kCases{{
        {CabinetKind::patients, "patients"},
        {CabinetKind::charts, "charts"},
        {CabinetKind::plans, "plans"},
        {CabinetKind::projects, "projects"},
    }};
};

}  // namespace varnholt
