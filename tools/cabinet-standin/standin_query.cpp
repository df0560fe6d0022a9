/*
 * Splits a raw query at "&" and "=" into a map, decoding the values while the names stay as sent.
 */
#include "standin_query.h"

#include <cctype>

namespace varnholt::standin {

namespace {

// Expects a hex digit, which the caller has checked: "F" gives 5 + 10 = 15.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

std::string percentDecoded(std::string_view raw) {
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
            value += ' ';
        } else if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            value += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            value += raw[i];
        }
    }
    return value;
}

}  // namespace

// "a=b=c" gives "b=c", as only the first "=" separates. An empty item, as in "a=1&&b=2", is stored
// under the empty name, but a trailing "&" adds nothing.
std::map<std::string, std::string> queryItems(std::string_view query) {
    std::map<std::string, std::string> items;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view item = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        const std::size_t equals = item.find('=');
        items.emplace(std::string(item.substr(0, equals)),
                      equals == std::string_view::npos ? std::string{} : percentDecoded(item.substr(equals + 1)));
    }
    return items;
}

}  // namespace varnholt::standin
