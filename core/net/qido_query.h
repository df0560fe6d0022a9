#pragma once
// Searching a PACS over DICOMweb QIDO-RS: the search form, its checks, the wire request
// and the pages of studies or series it answers with, and the WADO-RS address of what
// the user picks. Every search is on its own: nothing is kept between calls, no
// credentials are sent, redirects are not followed and nothing is written to disk.
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "net/qido_row.h"

namespace varnholt {

/// One page of a search: at most kPageSize rows.
struct QIDOPage {
    std::vector<QIDORow> rows;
    bool hasMore = false;

    friend bool operator==(const QIDOPage&, const QIDOPage&) = default;
};

/// The search form, as typed.
struct QIDOQuery {
    std::string server;
    std::string patientID;
    std::string patientName;  // sent as typed, no wildcard added
    std::string accession;
    std::string modality;  // sent in upper case
    std::string start;     // first study date, ДД.ММ.ГГГГ, or empty
    std::string end;       // last study date, likewise

    static constexpr int kPageSize = 50;
    static constexpr std::size_t kMaximumBody = 8'000'000;

    friend bool operator==(const QIDOQuery&, const QIDOQuery&) = default;

    /// The DICOMweb base address: trimmed, without a last "studies" component. Throws
    /// DICOMError.
    std::string endpoint() const;
    /// The query items of a study search, in order, empty values left out. Throws
    /// DICOMError for bad dates.
    std::vector<std::pair<std::string, std::string>> filters() const;
    /// "01.02.2024" (blanks around allowed) → "20240201"; empty → empty. Throws DICOMError.
    static std::string date(const std::string& text);
    /// 1…64 bytes of dot-separated, non-empty runs of digits; else throws DICOMError.
    static void validateUID(const std::string& uid);
    /// base/studies/study[/series/series]. Throws DICOMError.
    std::string retrieve(const std::string& study, const std::optional<std::string>& series = std::nullopt) const;
    /// The studies matching the form, or the series of `study` (the filters then unused),
    /// from row `offset` on. Throws DICOMError, or Cancelled when stop is requested.
    QIDOPage search(const std::optional<std::string>& study, int offset, std::stop_token stop = {}) const;
};

}  // namespace varnholt
