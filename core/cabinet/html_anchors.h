#pragma once
// Reading the service's HTML pages through fixed markup anchors: plain substring search
// and splitting with hard caps on page size, card size and card count, so a broken or
// hostile page costs bounded work. Each function throws SessionError.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt::cabinet_html {

/// The page as text: at most 4 194 304 bytes of UTF-8; else invalidResponse.
std::string_view pageText(std::string_view bytes);
/// The text between the first `start` and the first `end` after it; either missing:
/// invalidResponse.
std::string_view region(std::string_view text, std::string_view start, std::string_view end);
/// The blocks after each `opening`, each cut before its first `closing`. More than
/// `maximum` blocks: tooLarge; a block without `closing` or a card over 8192 bytes:
/// invalidResponse. None when `opening` never occurs.
std::vector<std::string_view> cards(std::string_view text, std::string_view opening, std::string_view closing,
                                    std::size_t maximum);
/// The text from the end of the first `start` to the next double quote; either missing:
/// invalidResponse.
std::string_view linkAfter(std::string_view card, std::string_view start);
/// The lower-case UUID of `link` = `prefix` + UUID + "/"; any other form: accessDenied.
std::string_view identifier(std::string_view link, std::string_view prefix);
/// The display name in the first "<tag>…</tag>" of `card`, its entities decoded once
/// ("&amp;" last); a missing element, markup inside or a bad name: invalidResponse.
std::string label(std::string_view card, std::string_view tag);
/// The display name made from `text`; a bad name: invalidResponse.
std::string checkedName(std::string_view text);

}  // namespace varnholt::cabinet_html
