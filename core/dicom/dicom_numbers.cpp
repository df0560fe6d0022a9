// Numbers and integers in attribute text, read the same way under every locale.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "dicom/dicom_document.h"
#include "dicom/dicom_text_decoding.h"

namespace varnholt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One decimal number, the whole text: optional sign, digits with an optional fraction
// (at least one digit in all), optional exponent. No hexadecimal, "inf" or "nan".
// Overflow gives nothing; underflow gives a signed zero, as strtod does.
std::optional<double> parseDecimal(std::string_view text) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t mantissaStart = i;
    size_t digits = 0;
    long long magnitude = 0;  // decimal exponent of the leading significant digit, + 1
    bool significant = false, fraction = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            ++digits;
            if (text[i] != '0') significant = true;
            if (!fraction && significant) ++magnitude;
            if (fraction && !significant) --magnitude;
        } else if (text[i] == '.' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == text.size() || !isDigit(text[i])) return std::nullopt;
        for (; i < text.size() && isDigit(text[i]); ++i)
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    double value = 0;
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (magnitude + exponent > 0) return std::nullopt;  // too large for a double
        value = 0;
    } else if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::vector<double> DICOMDocument::numbers(std::optional<std::string_view> text) {
    std::vector<double> values;
    if (!text || text->empty()) return values;
    std::string_view rest = *text;
    for (;;) {
        const size_t separator = rest.find('\\');
        const auto value = parseDecimal(trimWhitespace(rest.substr(0, separator)));
        if (!value || !std::isfinite(*value)) return {};
        values.push_back(*value);
        if (separator == std::string_view::npos) return values;
        rest.remove_prefix(separator + 1);
    }
}

std::optional<int64_t> parseDICOMInteger(std::string_view text) {
    // from_chars takes a "-" but no "+"; either sign must be followed by a digit.
    const bool plus = !text.empty() && text.front() == '+';
    const size_t digitsStart = (plus || (!text.empty() && text.front() == '-')) ? 1 : 0;
    if (digitsStart >= text.size() || !isDigit(text[digitsStart])) return std::nullopt;
    if (plus) text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace varnholt
