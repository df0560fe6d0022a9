/*
 * Builds the export document and formats queue dates as calendar text. Records become JSON objects
 * through a date callable, which also notes any date that cannot be written, so one bad date
 * empties the whole export. A date becomes Unix seconds, then a day and a second within it, and
 * integer arithmetic yields the civil date.
 */
#include "assistant/surgeon_feedback.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "assistant/assistant_json.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

// The seconds since the Unix epoch of 0001-01-01T00:00:00Z and of 9999-12-31T23:59:59Z:
// the dates an internet date-time's four-digit year can write.
constexpr double kFirstWritableUnixSecond = -62'135'596'800.0;
constexpr double kLastWritableUnixSecond = 253'402'300'799.0;

/// A record as JSON, its date written by `date`.
template <class Date>
Json recordJSON(const SurgeonFeedback& record, Date&& date) {
    Json value = {{"id", record.id.text()},    {"date", date(record.date)}, {"comment", record.comment},
                  {"context", record.context}, {"modelID", record.modelID}, {"status", record.status}};
    if (record.candidateWeights) value["candidateWeights"] = *record.candidateWeights;
    return value;
}

/// The civil date of a day counted from 1970-01-01 (proleptic Gregorian calendar).
struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilDate(int64_t days) {
    // Counts from 0000-03-01, so leap days end their year. For 1970-01-01, day 719468 lies in era
    // 4 at day 135080: year 369, day 306, shifted month 10, hence January 1 of 369 + 1600 + 1.
    days += 719'468;
    const int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
    // The last term keeps day 146096, the era's final one, in year 399; without it the quotient
    // would be 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Plain division truncates toward zero and would put second -1 on day 0; this gives day -1,
// leaving second 86399 of it.
int64_t floorDivide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

std::string encodeFeedbackExport(std::span<const SurgeonFeedback> queue, std::string_view modelID, double exportedAt) {
    bool writable = true;
    const auto internetDate = [&writable](double date) {
        std::string text = feedbackInternetDate(date);
        writable = writable && !text.empty();
        return text;
    };
    // An empty queue must export [] here, as a default Json would be null.
    Json records = Json::array();
    for (const SurgeonFeedback& record : queue) records.push_back(recordJSON(record, internetDate));
    const Json document = {{"schema", kFeedbackExportSchema},
                           {"exportedAt", internetDate(exportedAt)},
                           {"modelID", modelID},
                           {"records", std::move(records)}};
    return writable ? indentedJSON(document) : std::string();
}

std::string feedbackInternetDate(double date) {
    const double unixSecond = std::floor(date) + kFeedbackDateOriginUnixSeconds;
    // The negated form also refuses NaN, and the check must precede the cast, which is undefined
    // for values int64_t cannot hold.
    if (!(unixSecond >= kFirstWritableUnixSecond && unixSecond <= kLastWritableUnixSecond)) return {};
    const auto seconds = static_cast<int64_t>(unixSecond);
    const int64_t days = floorDivide(seconds, 86'400);
    const int64_t secondOfDay = seconds - days * 86'400;
    const CivilDate civil = civilDate(days);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", civil.year, civil.month, civil.day, secondOfDay / 3600,
                       secondOfDay / 60 % 60, secondOfDay % 60);
}

}  // namespace varnholt
