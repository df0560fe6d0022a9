/*
 * Checks the typed search form and turns it into the parts of DICOMweb requests. endpoint
 * validates the server text, and retrieve builds a download address on its result; filters
 * converts both ends of the date range through date. No result is stored, so each call reads the
 * form's fields and checks them again. Refused input is thrown as a DICOMError with a qido_message
 * sentence.
 */
#include "net/qido_query.h"

#include <algorithm>
#include <cctype>

#include "dicom/dicom_error.h"
#include "net/qido_messages.h"
#include "net/url_policy.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// month must be 1 to 12, since it indexes the table. February has 29 days in 2000 and 2024 but 28
// in 1900.
int daysInMonth(int month, long year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

/// Drops one last path component "studies" (any case; a trailing "/" ignored).
std::string withoutStudiesComponent(const std::string& path) {
    const std::string trimmed = withoutTrailingSlashes(path);
    const std::size_t slash = trimmed.rfind('/');
    std::string last = trimmed.substr(slash == std::string::npos ? 0 : slash + 1);
    std::transform(last.begin(), last.end(), last.begin(), [](unsigned char c) { return std::tolower(c); });
    // The slash before the component stays: "/dicom-web/Studies/" becomes "/dicom-web/". Without
    // any slash, npos + 1 wraps to 0 and the result is empty.
    return last == "studies" ? trimmed.substr(0, slash + 1) : path;
}

std::string textWith(const ParsedURL& url, const std::string& path, const char* failure) {
    std::optional<std::string> text = urlTextWithPath(url, path);
    if (!text) throw DICOMError(failure);
    return std::move(*text);
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

std::string QIDOQuery::endpoint() const {
    const std::string_view text = trimmedUnicode(server);
    if (text.empty() || containsBlankOrLineBreak(text)) throw DICOMError(qido_message::kAddress);
    const std::optional<ParsedURL> parsed = parseURL(text);
    if (!parsed || !allowedURL(*parsed) || hasQueryOrFragment(*parsed)) throw DICOMError(qido_message::kAddress);
    return textWith(*parsed, withoutStudiesComponent(urlPath(*parsed)), qido_message::kAddress);
}

std::string QIDOQuery::date(const std::string& text) {
    const std::string_view trimmed = trimmedUnicode(text, isSpaceOrTab);
    if (trimmed.empty()) return {};
    // dd.MM.yyyy exactly as the date would be written back: two-digit day and month, a
    // year of four digits or more without a leading zero beyond four.
    const auto firstDot = trimmed.find('.');
    const auto secondDot = trimmed.find('.', firstDot == std::string_view::npos ? firstDot : firstDot + 1);
    // Fixes the widths, so "1.2.2024" is refused, its first dot being at index 1. A dot at index 5
    // also means at least six characters, which keeps substr(6) below in range.
    if (firstDot != 2 || secondDot != 5) throw DICOMError(qido_message::kDate);
    const std::string_view day = trimmed.substr(0, 2), month = trimmed.substr(3, 2), year = trimmed.substr(6);
    // Nine digits at most keep the year within even a 32-bit long, so stol cannot overflow.
    if (!allDigits(day) || !allDigits(month) || !allDigits(year) || year.size() < 4 || year.size() > 9 ||
        (year.size() > 4 && year.front() == '0'))
        throw DICOMError(qido_message::kDate);
    const int dayValue = std::stoi(std::string(day)), monthValue = std::stoi(std::string(month));
    const long yearValue = std::stol(std::string(year));
    // The month is tested before daysInMonth uses it as an index; keep this order.
    if (yearValue < 1 || monthValue < 1 || monthValue > 12 || dayValue < 1 ||
        dayValue > daysInMonth(monthValue, yearValue))
        throw DICOMError(qido_message::kDate);
    return std::string(year) + std::string(month) + std::string(day);
}

std::vector<std::pair<std::string, std::string>> QIDOQuery::filters() const {
    const std::string first = date(start), last = date(end);
    // With four-digit years, text order is date order, because the year comes first. An empty end
    // leaves the range open and is not compared.
    if (!last.empty() && last != first && last < first) throw DICOMError(qido_message::kDateOrder);
    // Equal ends give a single date, and two empty ones give empty text, dropped below. A start
    // alone gives "20240201-", an end alone "-20240201".
    const std::string studyDate = first == last ? first : first + "-" + last;
    const std::pair<const char*, std::string> candidates[] = {
        {"PatientID", patientID},       {"PatientName", patientName},
        {"AccessionNumber", accession}, {"ModalitiesInStudy", upperCase(modality)},
        {"StudyDate", studyDate},
    };
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& [name, value] : candidates) {
        const std::string_view trimmed = trimmedUnicode(value);
        if (!trimmed.empty()) items.emplace_back(name, std::string(trimmed));
    }
    return items;
}

void QIDOQuery::validateUID(const std::string& uid) {
    if (uid.empty() || uid.size() > 64) throw DICOMError(qido_message::kUID);
    std::size_t begin = 0;
    for (;;) {
        const std::size_t dot = uid.find('.', begin);
        // For the last component dot is npos, and the oversized length takes the rest of the text.
        // "1..2" and "1.2." each produce an empty component, which allDigits refuses.
        const std::string_view component = std::string_view(uid).substr(begin, dot - begin);
        if (!allDigits(component)) throw DICOMError(qido_message::kUID);
        if (dot == std::string::npos) return;
        begin = dot + 1;
    }
}

std::string QIDOQuery::retrieve(const std::string& study, const std::optional<std::string>& series) const {
    // The identifiers go into the path unencoded, so they must first be shown to hold only digits
    // and dots.
    validateUID(study);
    const std::string base = endpoint();
    if (series) validateUID(*series);
    const std::optional<ParsedURL> parsed = parseURL(base);
    if (!parsed) throw DICOMError(qido_message::kAddress);
    // Slashes are stripped so that exactly one joins the parts: "/dicom-web/" gives
    // "/dicom-web/studies/1.2.3".
    std::string path = withoutTrailingSlashes(urlPath(*parsed)) + "/studies/" + study;
    if (series) path += "/series/" + *series;
    return textWith(*parsed, path, qido_message::kAddress);
}

}  // namespace varnholt
