// A page and a full record checked against the request they answer: a page is taken
// whole or refused, never trimmed.
#include <set>

#include "pain/pain_history.h"
#include "pain/pain_history_decoding.h"
#include "pain/pain_history_forms.h"

namespace varnholt::PainHistory {

namespace {

constexpr std::size_t kLargestPage = 24;

bool acceptable(const Page& page, int64_t number) {
    if (number < kFirstPage || number > kLastPage || page.items.size() > kLargestPage) return false;

    // The views point into the strings of page.items, which stay unchanged while the set exists.
    std::set<std::string_view> seen;
    for (const Details& item : page.items)
        if (!seen.insert(item.id).second) return false;

    for (const Details& item : page.items) {
        if (!detail::validID(item.id)) return false;
        // Without diary permission a single plain observation makes the whole page unacceptable.
        if (!page.diaryAllowed && !item.id.starts_with(kMapVersionPrefix)) return false;
    }
    // A link may lead only to the neighbouring page within 1…200: page 5 may name 6 as next and 4
    // as previous, page 200 no next at all.
    if (page.next && (number == kLastPage || *page.next != number + 1)) return false;
    if (page.previous && (number == kFirstPage || *page.previous != number - 1)) return false;
    return true;
}

}  // namespace

// Decoding comes first, so malformed JSON is reported as such even when the number is out of range
// too.
Page page(std::string_view body, int64_t number) {
    Page decoded = detail::decodePage(body);
    if (!acceptable(decoded, number)) throw Error(Failure::invalidPage);
    return decoded;
}

Frame frame(std::string_view body, std::string_view matching) {
    Frame decoded = detail::decodeFrame(body);
    if (decoded.details.id != matching || !detail::validID(matching)) throw Error(Failure::unexpectedFrame);
    return decoded;
}

}  // namespace varnholt::PainHistory
