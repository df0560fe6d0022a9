#pragma once
// The diagnosis search of the case form: catalogue codes by code prefix or by a piece of
// their title.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "routing/icd10_catalog.h"

namespace varnholt {

/// One answer of the search.
struct DiagnosisChoice {
    std::string code;
    std::string title;

    bool operator==(const DiagnosisChoice&) const = default;
};

/// The most answers one search gives.
inline constexpr std::size_t kMaximumDiagnosisChoices = 15;

/// The diagnosis codes of `catalog` whose code begins with the normalised `query`, or
/// whose title contains `query` as typed (blanks included) without regard to letter
/// case; keys that are not diagnosis codes are never given. The code equal to the
/// normalised query comes first, the others in ascending order of their code text; at
/// most kMaximumDiagnosisChoices. An empty query gives nothing; a query of blanks only
/// gives the smallest codes.
std::vector<DiagnosisChoice> searchDiagnoses(const ICD10Catalog& catalog, std::string_view query);

}  // namespace varnholt
