/*
 * Follows two pages to a stream address: the first yields a player link on its own host, the
 * second a source address. The steps run in order and the first failure ends the search, so the
 * second fetch happens only once a link is found.
 */
#include "video/reference_stream.h"

#include "net/url_policy.h"
#include "support/valid_utf8.h"
#include "video/publisher_pages.h"

namespace varnholt {
namespace {

std::optional<std::string> pageText(const std::string& address, const PageFetch& fetch) {
    std::optional<std::string> body = fetch(address);
    // The fetch comes from the caller, so the size limit is enforced here whatever it returns, and
    // before the UTF-8 scan.
    if (!body || body->size() > publisher_pages::kMaximumPageBytes || !isValidUTF8(*body)) return std::nullopt;
    return body;
}

/// An absolute address written with the scheme "https" (not "HTTPS") and a host.
bool httpsAddress(const std::string& text) {
    if (!text.starts_with("https:")) return false;
    const std::optional<ParsedURL> parsed = parseURL(text);
    return parsed && !urlHost(*parsed).empty();
}

}  // namespace

std::optional<std::string> findReferenceStream(std::string_view streamPage, const PageFetch& fetch) {
    const std::optional<ParsedURL> stream = parseURL(streamPage);
    if (!stream) return std::nullopt;
    // Kept in a local because player is a view into this text, as source is into playerText.
    const std::optional<std::string> streamText = pageText(std::string(streamPage), fetch);
    if (!streamText) return std::nullopt;
    const std::optional<std::string_view> player = publisher_pages::playerPageLink(*streamText, urlHost(*stream));
    if (!player) return std::nullopt;
    const std::optional<std::string> playerText = pageText(std::string(*player), fetch);
    if (!playerText) return std::nullopt;
    const std::optional<std::string_view> source = publisher_pages::sourceAddress(*playerText);
    if (!source) return std::nullopt;
    std::string address = publisher_pages::withPlainAmpersands(*source);
    // Tested after the ampersands are decoded, so the check sees the very address that is
    // returned.
    if (!httpsAddress(address)) return std::nullopt;
    return address;
}

}  // namespace varnholt
