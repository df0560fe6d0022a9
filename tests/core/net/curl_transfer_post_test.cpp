// A POST on the transfer's handle: the body and the one header line given, nothing else of
// ours, no "Expect: 100-continue" even for a large body, and the handle a plain GET again
// afterwards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "loopback_http_server.h"
#include "net/curl_transfer.h"
#include "net/url_policy.h"

namespace varnholt {

namespace {

using Headers = std::vector<std::string>;

const std::string kJSONType = "Content-Type: application/json";

Headers headerNames(const RecordedRequest& request) {
    Headers names;
    for (const auto& [name, value] : request.headers) names.push_back(name);
    return names;
}

TransferHooks acceptingHooks(std::string& body) {
    return {
        .mayConnect = [](std::string_view) { return true; },
        .head = [](const ResponseHead&) { return true; },
        .body =
            [&body](std::span<const uint8_t> chunk) {
                body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                return true;
            },
        .stopped = [] { return false; },
    };
}

class CurlTransferPost : public testing::Test {
protected:
    CurlTransferPost() {
        server_.on("/post", {replyHead(200, {"Content-Length: 2"}), "ok"});
        server_.on("/get", {replyHead(200, {"Content-Length: 3"}), "got"});
    }

    /// A POST of `body`, then a GET, on one transfer made with `profile`.
    void postThenGet(const TransferProfile& profile, const std::string& body) {
        CurlTransfer transfer(profile);
        const auto post = parseURL(server_.url("/post"));
        const auto get = parseURL(server_.url("/get"));
        std::string answer;
        ASSERT_EQ(transfer.post(post->url.get(), {kJSONType}, body, acceptingHooks(answer), std::chrono::seconds(20)),
                  CURLE_OK);
        EXPECT_EQ(answer, "ok");
        answer.clear();
        ASSERT_EQ(transfer.get(get->url.get(), acceptingHooks(answer), std::chrono::seconds(20)), CURLE_OK);
        EXPECT_EQ(answer, "got");
    }

    LoopbackHTTPServer server_;
};

TEST_F(CurlTransferPost, SendsTheBodyWithOnlyItsHeaderAndTheNextGetIsPlain) {
    // Past the size at which libcurl would otherwise ask "Expect: 100-continue".
    std::string body(2'000'000, 'x');
    body.replace(0, 9, "{\"a\":\"б\"}");
    postThenGet(TransferProfile{{}, false, std::chrono::seconds(5)}, body);
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/post");
    EXPECT_EQ(headerNames(requests[0]), (Headers{"Host", "Accept", "Content-Type", "Content-Length"}));
    EXPECT_EQ(requests[0].headers[2].second, "application/json");
    EXPECT_EQ(requests[0].headers[3].second, std::to_string(body.size()));
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/get");
    EXPECT_EQ(headerNames(requests[1]), (Headers{"Host", "Accept"}));
    EXPECT_EQ(requests[1].headers[1].second, "*/*");
    EXPECT_EQ(requests[1].body, "");
}

TEST_F(CurlTransferPost, KeepsTheProfilesHeadersOnBothRequests) {
    postThenGet(CurlTransfer::kDownloadProfile, "{}");
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(headerNames(requests[0]),
              (Headers{"Host", "Accept-Encoding", "Accept", "Content-Type", "Content-Length"}));
    EXPECT_EQ(headerNames(requests[1]), (Headers{"Host", "Accept-Encoding", "Accept"}));
    for (const auto& request : requests) {
        EXPECT_EQ("Accept: " + request.headers[2].second, CurlTransfer::kAcceptHeader);
    }
    EXPECT_EQ(requests[0].body, "{}");
}

TEST_F(CurlTransferPost, RefusesAHeaderLineWithALineBreak) {
    CurlTransfer transfer(TransferProfile{{}, false, std::chrono::seconds(5)});
    const auto post = parseURL(server_.url("/post"));
    std::string answer;
    for (const char* line : {"Content-Type: a\r\nAuthorization: b", "Content-Type: a\nX: b"}) {
        EXPECT_EQ(transfer.post(post->url.get(), {kJSONType, line}, "{}", acceptingHooks(answer), std::chrono::seconds(5)),
                  CURLE_BAD_FUNCTION_ARGUMENT);
    }
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace

}  // namespace varnholt
