// One exchange with the cabinet service driven through CurlTransfer on the calling thread.
#include "cabinet/cabinet_exchange.h"

#include <curl/curl.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "cabinet/cabinet_reply_receiver.h"
#include "cabinet/session_failure.h"
#include "net/curl_transfer.h"
#include "support/cancelled.h"
#include "support/header_text.h"

namespace varnholt {

namespace {

CabinetAccept acceptFor(const CabinetRequest& request) {
    // The html flag wins over an output file when both are set.
    if (request.html) return CabinetAccept::html;
    return request.output ? CabinetAccept::download : CabinetAccept::json;
}

/// Our request header lines, and nothing else: the cookies only when both are held.
std::vector<std::string> headerLines(const CabinetEndpoint& endpoint, const CabinetRequest& request,
                                     CabinetAccept accept) {
    std::vector<std::string> lines{"Accept: " + std::string(cabinetAcceptText(accept))};
    const auto session = request.cookies.find(kSessionCookie);
    const auto csrf = request.cookies.find(kCSRFCookie);
    // One cookie without the other is left out silently; the request still goes out.
    if (session != request.cookies.end() && csrf != request.cookies.end()) {
        lines.push_back("Cookie: " + std::string(kSessionCookie) + "=" + session->second + "; " + kCSRFCookie + "=" +
                        csrf->second);
    }
    if (request.post) {
        lines.emplace_back("Content-Type: application/json");
        lines.push_back("Origin: " + endpoint.origin());
        lines.push_back("X-CSRFToken: " + request.csrf);
    }
    return lines;
}

/// The flat JSON object of a POST; text that is not UTF-8 throws nlohmann's error as it is.
std::string postBody(const std::map<std::string, std::string>& fields) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : fields) object[name] = value;
    return object.dump();
}

/// The percent-encoded path of a URL built by cabinetURL.
std::string encodedPath(const CabinetEndpoint& endpoint, std::string_view url) {
    // The URL begins with the origin text, so cutting its length leaves the path and query.
    // Without a "?" find gives npos and the whole rest is the path.
    const std::string_view rest = url.substr(endpoint.origin().size());
    return std::string(rest.substr(0, rest.find('?')));
}

std::vector<std::string> setCookieValues(const ResponseHead& head) {
    std::vector<std::string> values;
    for (const auto& [name, value] : head.fields) {
        // Set-Cookie may occur on several lines; each value stays separate and in order.
        if (sameHeaderText(name, "Set-Cookie")) values.push_back(value);
    }
    return values;
}

}  // namespace

// Builds the URL and headers, then lets the transfer call back into the receiver, which judges the
// head, takes the body and gives the final text. The hooks hold references to locals, so
// everything they use must live until send returns.
CabinetReply exchangeWithCabinet(const CabinetEndpoint& endpoint, const CabinetRequest& request,
                                 const CabinetTimeouts& timeouts, std::stop_token stop) {
    throwIfStopped(stop);
    const std::string url = cabinetURL(endpoint, request.path, request.query);
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    // CURLU_PATH_AS_IS keeps curl from collapsing dot segments, so the path sent stays the one
    // given to the receiver below.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
        throw SessionError(SessionFailure::invalidRoute);
    }
    const CabinetAccept accept = acceptFor(request);
    const std::string body = request.post ? postBody(*request.post) : std::string();

    TransferRequest transferRequest;
    transferRequest.headerLines = headerLines(endpoint, request, accept);
    if (request.post) transferRequest.body = body;
    // The total limit depends on whether there is an output file, the stall limit on whether this
    // is a revocation; the two are chosen independently.
    transferRequest.timeLimit = request.output ? timeouts.download : timeouts.exchange;
    transferRequest.stallLimit = request.revoke ? timeouts.revokeStall : timeouts.stall;

    TestTransport trust;
    if (endpoint.trustFile) trust.certificateAuthorities = endpoint.trustFile->string();
    CurlTransfer transfer(TransferProfile{{}, true, std::chrono::seconds(45)}, trust);
    // Declared after the transfer, so it is destroyed first and the callback cannot run on a dead
    // transfer. Its destructor waits for a callback already running on another thread.
    const std::stop_callback wake(stop, [&transfer] { transfer.wake(); });

    CabinetReplyReceiver receiver(accept, encodedPath(endpoint, url), request.output);
    CabinetReply reply;
    const TransferHooks hooks{
        .mayConnect = [](std::string_view) { return true; },
        .head =
            [&](const ResponseHead& head) {
                // Status and cookies are stored before the receiver judges the head.
                reply.status = head.status;
                reply.setCookies = setCookieValues(head);
                return receiver.head(CabinetReplyHead{head.status, head.contentType, head.contentEncoding,
                                                      head.contentLength});
            },
        .body = [&](std::span<const uint8_t> chunk) { return !stop.stop_requested() && receiver.data(chunk); },
        // Asked before anything is sent: a stop requested by then sends nothing.
        .stopped = [&] { return stop.stop_requested(); },
    };
    const CURLcode result = transfer.send(parsed.get(), transferRequest, hooks);
    // Checked before finish, so a transfer broken off by a stop is reported as cancelled, not as a
    // failed exchange.
    throwIfStopped(stop);
    // The receiver learns here whether the transfer itself failed.
    reply.body = receiver.finish(result != CURLE_OK);
    return reply;
}

}  // namespace varnholt
