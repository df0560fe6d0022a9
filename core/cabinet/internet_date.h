#pragma once
// The service's time stamps: the internet date-time of RFC 3339 ("2026-12-20T09:15:00Z",
// "…T09:15:00.250+03:00"): a full date, "T", the time to the second, optional fractional
// seconds after a full stop, and "Z" or a numeric offset. Nothing else is accepted (no
// lower-case "t" or "z", no space, no missing seconds, no date alone). Pure; any thread.
#include <chrono>
#include <optional>
#include <string_view>

namespace varnholt {

/// The moment the text names; nothing for any other form, or a moment beyond the clock's range.
std::optional<std::chrono::system_clock::time_point> parseInternetDate(std::string_view text);
/// Whether the text has the form, whatever the clock can hold.
bool isInternetDate(std::string_view text);

}  // namespace varnholt
