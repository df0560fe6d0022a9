#pragma once
// A moment in time as the stored documents of the simulator keep it: seconds since
// the reference date 2001-01-01 00:00:00 UTC, with fractions. Two text forms exist:
// the number itself (preferences) and ISO 8601 internet date-time text (the journal).
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

/// Unix time of 2001-01-01 00:00:00 UTC.
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

struct Timestamp {
    double sinceReferenceDate = 0;  ///< seconds since 2001-01-01 00:00:00 UTC

    static Timestamp now();
    static Timestamp fromUnixSeconds(double seconds) { return {seconds - kReferenceDateUnixSeconds}; }
    double unixSeconds() const { return sinceReferenceDate + kReferenceDateUnixSeconds; }

    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

/// "2024-05-01T12:00:00Z": UTC, whole seconds (the fraction is dropped, rounding down).
/// Throws DataEncodingError for a non-finite moment or one outside the years 1…9999.
std::string iso8601Text(Timestamp moment);

/// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a "+HH:MM"/"-HH:MM" offset; no fraction.
/// Anything else, or an impossible date or time, gives nothing.
std::optional<Timestamp> timestampFromISO8601(std::string_view text);

}  // namespace varnholt
