#pragma once
// Reading the publisher's two pages of the reference recording: the stream page links to
// the player page, whose first <source> element names the stream. A scanner of ours
// rather than a regular expression engine: the pages come from outside, and a
// backtracking engine's recursion can overflow the stack on a long page.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt::publisher_pages {

/// The most a page body may hold; a longer page is not read.
inline constexpr std::size_t kMaximumPageBytes = std::size_t{4} << 20;

/// The first "https://" + host + "/player/" + one or more of [a-fA-F0-9-] in the page,
/// case-sensitive, with the host matched literally; the longest such run at the first
/// place where one starts.
std::optional<std::string_view> playerPageLink(std::string_view page, std::string_view host);

/// The first capture of `<source[^>]+src="([^"]+)"` in the page, matched without regard to
/// ASCII case, as a backtracking engine finds it: the leftmost "<source" that can match,
/// and in its tag the last src=" that is followed by a non-empty value and a closing quote
/// (the value itself may run past the tag's end, as in the pattern).
std::optional<std::string_view> sourceAddress(std::string_view page);

/// The text with every "&amp;" replaced by "&".
std::string withPlainAmpersands(std::string_view text);

}  // namespace varnholt::publisher_pages
