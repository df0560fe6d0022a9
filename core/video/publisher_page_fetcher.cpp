/*
 * Fetches one page body over a CurlTransfer. The address is parsed first; then the hooks collect
 * the chunks, refuse growth past the page limit and report a stop request.
 */
#include "video/publisher_page_fetcher.h"

#include "net/url_policy.h"
#include "video/publisher_pages.h"

namespace varnholt {
namespace {

constexpr TransferProfile kPageProfile{"", false, PublisherPageFetcher::kTimeLimit};

}  // namespace

PublisherPageFetcher::PublisherPageFetcher(TestTransport test) : test_(std::move(test)) {}

std::optional<std::string> PublisherPageFetcher::fetch(const std::string& address, std::stop_token stop) const {
    const std::optional<ParsedURL> url = parseURL(address);
    if (!url || stop.stop_requested()) return std::nullopt;
    CurlTransfer transfer(kPageProfile, test_);
    // Declared after transfer so that it is destroyed first: its destructor waits for a callback
    // running on another thread, so wake() cannot reach a destroyed transfer.
    const std::stop_callback wake(stop, [&transfer] { transfer.wake(); });
    std::string body;
    bool tooLong = false;
    const TransferHooks hooks{
        .mayConnect = [](std::string_view) { return true; },
        .head = [](const ResponseHead&) { return true; },
        .body =
            [&](std::span<const uint8_t> chunk) {
                // The body never exceeds the limit, so the subtraction cannot wrap; a chunk that
                // exactly fills the limit is still accepted.
                if (chunk.size() > publisher_pages::kMaximumPageBytes - body.size()) {
                    tooLong = true;
                    return false;
                }
                body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                return true;
            },
        .stopped = [&stop] { return stop.stop_requested(); },
    };
    if (transfer.get(url->url.get(), hooks, kTimeLimit) != CURLE_OK || tooLong) return std::nullopt;
    return body;
}

}  // namespace varnholt
