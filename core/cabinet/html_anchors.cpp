/*
 * Cuts known pieces out of an HTML page by plain text search, without building a tree. A caller
 * takes pageText first, narrows it with region, splits that with cards, and then draws links,
 * identifiers and labels from each card. Apart from label and checkedName, the functions that
 * extract text return views into the caller's bytes, which must outlive them. A piece that is
 * missing or malformed throws SessionError, so no partial result comes back.
 */
#include "cabinet/html_anchors.h"

#include <array>
#include <optional>
#include <utility>

#include "cabinet/cabinet_display_name.h"
#include "cabinet/cabinet_identifiers.h"
#include "cabinet/session_failure.h"
#include "support/valid_utf8.h"

namespace varnholt::cabinet_html {

namespace {

constexpr std::size_t kMaximumPageBytes = 4'194'304;
// Measured from the end of the opening tag to the start of the closing one.
constexpr std::size_t kMaximumCardBytes = 8192;

[[noreturn]] void fail(SessionFailure failure) { throw SessionError(failure); }

/// Every `from` in `text` replaced by `to`, left to right, never inside a replacement.
std::string replacedAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    // The search resumes behind each match in the source text, so replacements are not scanned
    // again. `from` must not be empty, or the loop would never advance.
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
        result.append(text.substr(start, found - start));
        result.append(to);
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace

std::string_view pageText(std::string_view bytes) {
    if (bytes.size() > kMaximumPageBytes || !isValidUTF8(bytes)) fail(SessionFailure::invalidResponse);
    return bytes;
}

std::string_view region(std::string_view text, std::string_view start, std::string_view end) {
    const std::size_t opened = text.find(start);
    if (opened == std::string_view::npos) fail(SessionFailure::invalidResponse);
    const std::size_t begin = opened + start.size();
    // The end is sought only behind the start marker, and the first one found closes the region,
    // even if it belongs to a nested element.
    const std::size_t closed = text.find(end, begin);
    if (closed == std::string_view::npos) fail(SessionFailure::invalidResponse);
    return text.substr(begin, closed - begin);
}

std::vector<std::string_view> cards(std::string_view text, std::string_view opening, std::string_view closing,
                                    std::size_t maximum) {
    std::vector<std::size_t> openings;
    for (std::size_t found = text.find(opening); found != std::string_view::npos;
         found = text.find(opening, found + opening.size())) {
        // Exactly `maximum` cards pass; the next opening fails at once instead of being cut off
        // silently.
        if (openings.size() == maximum) fail(SessionFailure::tooLarge);
        openings.push_back(found);
    }
    std::vector<std::string_view> result;
    result.reserve(openings.size());
    for (std::size_t at = 0; at < openings.size(); ++at) {
        const std::size_t begin = openings[at] + opening.size();
        // Each block stops at the next opening, so a card without a closing tag fails instead of
        // borrowing the one of its neighbour.
        const std::size_t end = at + 1 < openings.size() ? openings[at + 1] : text.size();
        const std::string_view block = text.substr(begin, end - begin);
        const std::size_t closed = block.find(closing);
        if (closed == std::string_view::npos || closed > kMaximumCardBytes) fail(SessionFailure::invalidResponse);
        result.push_back(block.substr(0, closed));
    }
    return result;
}

std::string_view linkAfter(std::string_view card, std::string_view start) {
    const std::size_t opened = card.find(start);
    if (opened == std::string_view::npos) fail(SessionFailure::invalidResponse);
    const std::size_t begin = opened + start.size();
    // The value runs to the next double quote, so `start` has to end just behind the opening quote
    // of the attribute.
    const std::size_t quote = card.find('"', begin);
    if (quote == std::string_view::npos) fail(SessionFailure::invalidResponse);
    return card.substr(begin, quote - begin);
}

std::string_view identifier(std::string_view link, std::string_view prefix) {
    // The size test matters because a prefix ending in "/" would satisfy both other tests by
    // itself, and the length computed below would then wrap around.
    if (!link.starts_with(prefix) || !link.ends_with('/') || link.size() <= prefix.size())
        fail(SessionFailure::accessDenied);
    // What remains between the prefix and the final slash must be a single UUID, so additional
    // path segments or a query are refused.
    const std::string_view uuid = link.substr(prefix.size(), link.size() - prefix.size() - 1);
    if (!isLowerUUID(uuid)) fail(SessionFailure::accessDenied);
    return uuid;
}

std::string label(std::string_view card, std::string_view tag) {
    // Matches the bare tag only; an element with attributes is not found.
    const std::string opening = "<" + std::string(tag) + ">";
    const std::string closing = "</" + std::string(tag) + ">";
    const std::size_t opened = card.find(opening);
    if (opened == std::string_view::npos) fail(SessionFailure::invalidResponse);
    const std::size_t begin = opened + opening.size();
    const std::size_t closed = card.find(closing, begin);
    if (closed == std::string_view::npos) fail(SessionFailure::invalidResponse);
    const std::string_view inner = card.substr(begin, closed - begin);
    // Text with nested markup is refused, not stripped. This runs before decoding, so an escaped
    // "&lt;" in a name is still allowed.
    if (inner.find('<') != std::string_view::npos) fail(SessionFailure::invalidResponse);

    // "&amp;" must stay last. The text "&amp;lt;" stands for a literal "&lt;"; decoding the
    // ampersand first would let a later pass turn it into "<".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEntities{{
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&#x27;", "'"},
        {"&amp;", "&"},
    }};
    std::string text(inner);
    for (const auto& [entity, character] : kEntities) text = replacedAll(text, entity, character);
    return checkedName(text);
}

std::string checkedName(std::string_view text) {
    std::optional<std::string> name = cabinetDisplayName(text);
    // A name that cannot be displayed fails the page; no substitute is made up.
    if (!name) fail(SessionFailure::invalidResponse);
    return *std::move(name);
}

}  // namespace varnholt::cabinet_html
