#pragma once
// One plain GET of a publisher page through our libcurl transport: libcurl's own request
// headers only, the status and the response headers not examined, the body kept up to
// publisher_pages::kMaximumPageBytes.
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "net/curl_transfer.h"

namespace varnholt {

class PublisherPageFetcher {
public:
    /// How long a page may take, and how long it may stall.
    static constexpr std::chrono::seconds kTimeLimit{60};

    /// `test`: the tests' trusted certificate and connection map; the program passes none.
    explicit PublisherPageFetcher(TestTransport test = {});

    /// The body of `address`; nothing when the transfer failed, was stopped, or the body
    /// grew past the limit.
    std::optional<std::string> fetch(const std::string& address, std::stop_token stop = {}) const;

private:
    TestTransport test_;
};

}  // namespace varnholt
