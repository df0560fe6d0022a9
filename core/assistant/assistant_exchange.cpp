/*
 * Runs one blocking request and gathers its answer in memory. The hooks handed to the transfer
 * share the local state below: they refuse addresses, collect status and body, note when data last
 * came, and end the transfer on a stop request, a stall or an oversized answer. The outcome is
 * then judged from the transfer's result and the flags together.
 */
#include "assistant/assistant_exchange.h"

#include <curl/curl.h>

#include "assistant/assistant_endpoint.h"

namespace varnholt {

namespace {

constexpr char kJSONContentType[] = "Content-Type: application/json";
// However steadily an answer trickles in, the whole exchange ends after this long.
constexpr auto kWholeTimeLimit = std::chrono::minutes(15);

}  // namespace

std::optional<AssistantResponse> exchangeWithAssistant(const ParsedURL& url, const AssistantRequest& request,
                                                       std::stop_token stop) {
    if (stop.stop_requested()) return std::nullopt;
    const bool needsLocalPeer = assistantNeedsLocalPeer(url);
    CurlTransfer transfer(TransferProfile{{}, false, request.stallLimit}, request.test);
    // Declared after the transfer and so destroyed before it: a stop request from another thread
    // can never wake a transfer that is already gone.
    const std::stop_callback wake(stop, [&transfer] { transfer.wake(); });
    // libcurl's own low-speed check averages over several seconds, so a few bytes and then
    // silence would outlast the stall limit; the time since the last data is watched here.
    using Clock = std::chrono::steady_clock;
    // Starting the clock here makes the time spent connecting count towards the stall limit.
    Clock::time_point lastData = Clock::now();
    const auto stalled = [&] { return Clock::now() - lastData > request.stallLimit; };
    AssistantResponse response;
    bool answered = false;
    bool overflow = false;
    const TransferHooks hooks{
        .mayConnect =
            [needsLocalPeer](std::string_view address) { return !needsLocalPeer || knownLocalAddress(address); },
        .head =
            [&](const ResponseHead& head) {
                lastData = Clock::now();
                response.status = head.status;
                answered = true;
                // The limit is cast to a signed type so that a negative length compares as small
                // instead of huge; the body hook still counts the bytes that really arrive.
                overflow = head.contentLength > static_cast<int64_t>(kMaximumAssistantReplyBytes);
                return !overflow;
            },
        .body =
            [&](std::span<const uint8_t> chunk) {
                // Checked before appending, so the body never exceeds the limit: 7,999,000 bytes
                // plus a chunk of 1,000 is kept, one byte more ends the transfer.
                if (response.body.size() + chunk.size() > kMaximumAssistantReplyBytes) {
                    overflow = true;
                    return false;
                }
                response.body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                lastData = Clock::now();
                return !stop.stop_requested();
            },
        .stopped = [&] { return stop.stop_requested() || stalled(); },
    };
    const CURLcode result =
        request.jsonBody ? transfer.post(url.url.get(), {kJSONContentType}, *request.jsonBody, hooks, kWholeTimeLimit)
                         : transfer.get(url.url.get(), hooks, kWholeTimeLimit);
    // The stop is asked about once more because it may come after the last chunk, when the
    // transfer itself has succeeded.
    if (result != CURLE_OK || !answered || overflow || stop.stop_requested()) return std::nullopt;
    return response;
}

}  // namespace varnholt
