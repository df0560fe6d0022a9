#pragma once
// One request to the chat-model service through our libcurl transport: a GET with no
// header of ours, or a POST of a JSON body with "Content-Type: application/json" as the
// only header of ours. No proxy, no cookies, no credentials, redirects not followed, TLS
// verified; plain HTTP must reach a loopback or private address.
#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

#include "net/curl_transfer.h"
#include "net/url_policy.h"

namespace varnholt {

/// The longest answer kept; a longer one counts as no answer.
inline constexpr size_t kMaximumAssistantReplyBytes = 8'000'000;

struct AssistantResponse {
    long status = 0;
    std::string body;
};

struct AssistantRequest {
    std::optional<std::string> jsonBody;  // none: GET
    std::chrono::seconds stallLimit{8};   // no connection or no data for this long ends it
    TestTransport test{};                 // tests only
};

/// The whole answer (any status); nothing when the transfer failed, stalled, was stopped,
/// reached a refused address, or the body grew past kMaximumAssistantReplyBytes.
std::optional<AssistantResponse> exchangeWithAssistant(const ParsedURL& url, const AssistantRequest& request,
                                                       std::stop_token stop = {});

}  // namespace varnholt
