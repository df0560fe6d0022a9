#pragma once
// A link from a case card or a rehearsal version to an entry of a cabinet: the account,
// the entry's kind (a tab of the cabinet) and its identifier. A plain value; the case
// records keep such links without interpreting them.
#include <array>
#include <string>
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

struct CabinetLink {
    std::string account;  ///< fingerprint of the cabinet account
    CabinetKind kind = CabinetKind::patients;
    std::string id;  ///< the entry's identifier

    friend bool operator==(const CabinetLink&, const CabinetLink&) = default;
};

}  // namespace varnholt
