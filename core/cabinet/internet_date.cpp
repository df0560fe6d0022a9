/*
 * Turns a date-time text into a system clock moment in two stages. A Scanner walks the text once
 * from left to right, and scan uses it to collect the fields and check their ranges without regard
 * to any clock. isInternetDate stops there, while parseInternetDate goes on to shift the fields to
 * UTC and refuses a moment the clock's tick type can't hold. A text can therefore have the right
 * form and still yield no moment.
 */
#include "cabinet/internet_date.h"

#include <cstdint>
#include <limits>

namespace varnholt {

namespace {

struct DateFields {
    std::chrono::year_month_day day;
    int hour = 0, minute = 0, second = 0;
    int64_t nanoseconds = 0;
    int offsetMinutes = 0;
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Takes exactly `count` digits and leaves a further digit for the next read to refuse. A
    // failure may leave the position advanced and `value` half built, so scan gives up at once.
    bool digits(int count, int& value) {
        value = 0;
        for (int at = 0; at < count; ++at) {
            if (!isDigitNext()) return false;
            value = value * 10 + (text_[position_++] - '0');
        }
        return true;
    }
    bool literal(char c) {
        if (position_ >= text_.size() || text_[position_] != c) return false;
        ++position_;
        return true;
    }
    bool isDigitNext() const { return position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9'; }
    // The end of the text gives a zero character, which is no zone sign, so scan refuses a stamp
    // that stops after its seconds.
    char next() { return position_ < text_.size() ? text_[position_++] : '\0'; }
    bool atEnd() const { return position_ == text_.size(); }

private:
    std::string_view text_;
    size_t position_ = 0;
};

// The fractional seconds after the full stop: at least one digit; digits beyond the
// nanosecond are read and dropped.
bool fraction(Scanner& scanner, int64_t& nanoseconds) {
    if (!scanner.isDigitNext()) return false;
    nanoseconds = 0;
    int64_t scale = 100'000'000;
    while (scanner.isDigitNext()) {
        int digit = 0;
        scanner.digits(1, digit);
        // ".25" gives 200,000,000 + 50,000,000 = 250,000,000 ns. From the tenth digit on the scale
        // is 0 and adds nothing.
        nanoseconds += digit * scale;
        scale /= 10;
    }
    return true;
}

// Leap seconds (":60") are refused: no stamp of this service names one.
std::optional<DateFields> scan(std::string_view text) {
    Scanner scanner(text);
    int year = 0, month = 0, day = 0;
    DateFields fields;
    if (!scanner.digits(4, year) || !scanner.literal('-') || !scanner.digits(2, month) || !scanner.literal('-') ||
        !scanner.digits(2, day) || !scanner.literal('T') || !scanner.digits(2, fields.hour) || !scanner.literal(':') ||
        !scanner.digits(2, fields.minute) || !scanner.literal(':') || !scanner.digits(2, fields.second))
        return std::nullopt;
    if (scanner.literal('.') && !fraction(scanner, fields.nanoseconds)) return std::nullopt;
    const char zone = scanner.next();
    if (zone == '+' || zone == '-') {
        int hours = 0, minutes = 0;
        if (!scanner.digits(2, hours) || !scanner.literal(':') || !scanner.digits(2, minutes)) return std::nullopt;
        if (hours > 23 || minutes > 59) return std::nullopt;
        fields.offsetMinutes = (zone == '+' ? 1 : -1) * (hours * 60 + minutes);
    } else if (zone != 'Z') {
        return std::nullopt;
    }
    if (!scanner.atEnd()) return std::nullopt;
    fields.day = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                 std::chrono::day{static_cast<unsigned>(day)};
    // The digit counts alone would let 2026-02-30 or 24:00:00 through.
    if (!fields.day.ok() || fields.hour > 23 || fields.minute > 59 || fields.second > 59) return std::nullopt;
    return fields;
}

}  // namespace

bool isInternetDate(std::string_view text) { return scan(text).has_value(); }

std::optional<std::chrono::system_clock::time_point> parseInternetDate(std::string_view text) {
    using namespace std::chrono;
    const std::optional<DateFields> fields = scan(text);
    if (!fields) return std::nullopt;
    // The fields are local time, so the offset is subtracted: 09:15 at +03:00 has offsetMinutes
    // 180 and becomes 06:15 UTC.
    const int64_t seconds = int64_t{sys_days{fields->day}.time_since_epoch().count()} * 86'400 +
                            fields->hour * 3'600 + fields->minute * 60 + fields->second -
                            int64_t{fields->offsetMinutes} * 60;
    using Tick = system_clock::duration;
    constexpr int64_t ticksPerSecond = Tick::period::den / Tick::period::num;
    // One second is held back so that adding the fraction can't overflow. With nanosecond ticks in
    // 64 bits the limit is 9,223,372,035 seconds. The test must precede duration_cast, which
    // doesn't check for overflow.
    constexpr int64_t limit = std::numeric_limits<Tick::rep>::max() / ticksPerSecond - 1;
    if (seconds > limit || seconds < -limit) return std::nullopt;
    return system_clock::time_point{duration_cast<Tick>(std::chrono::seconds{seconds}) +
                                    duration_cast<Tick>(std::chrono::nanoseconds{fields->nanoseconds})};
}

}  // namespace varnholt
