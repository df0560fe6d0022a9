#include "routing/diagnosis_search.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace varnholt {

namespace {

/// `utf8` case-folded (full folding) and composed, so that texts differing only in
/// letter case, or in how an accented letter is encoded, compare equal.
icu::UnicodeString foldedText(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    icu::UnicodeString composed = nfc->normalize(text, status);
    return U_SUCCESS(status) ? composed : text;
}

}  // namespace

std::vector<DiagnosisChoice> searchDiagnoses(const ICD10Catalog& catalog, std::string_view query) {
    if (query.empty()) return {};
    const std::string normal = ICD10Catalog::normalize(query);
    const icu::UnicodeString foldedQuery = foldedText(query);
    std::vector<DiagnosisChoice> kept;
    // The map is ordered by code text, so the kept entries already come in code order.
    for (const auto& [code, title] : catalog.titles) {
        if (!catalog.isDiagnosisCode(code)) continue;
        if (code.starts_with(normal) || foldedText(title).indexOf(foldedQuery) >= 0) kept.push_back({code, title});
    }
    const auto exact =
        std::find_if(kept.begin(), kept.end(), [&](const DiagnosisChoice& c) { return c.code == normal; });
    if (exact != kept.end()) std::rotate(kept.begin(), exact, exact + 1);
    if (kept.size() > kMaximumDiagnosisChoices) kept.resize(kMaximumDiagnosisChoices);
    return kept;
}

}  // namespace varnholt
