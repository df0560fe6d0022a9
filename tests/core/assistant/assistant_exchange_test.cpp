// One request to a chat-model service, against the loopback stand-in: exactly the method,
// target, headers and body meant, the whole answer with any status, and no answer for a
// stall, an answer over the size limit, a stop, or a plain HTTP peer outside the local
// network.
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "assistant/assistant_endpoint.h"
#include "assistant/assistant_exchange.h"
#include "loopback_http_server.h"

namespace varnholt {

namespace {

using Headers = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

Headers headerNames(const RecordedRequest& request) {
    Headers names;
    for (const auto& [name, value] : request.headers) names.push_back(name);
    return names;
}

class AssistantExchange : public testing::Test {
protected:
    /// The service's address under the stand-in, with `userInfo` ("user:pass@") if any.
    ParsedURL serviceURL(std::string_view path, std::string_view userInfo = "") const {
        const std::string endpoint =
            "http://" + std::string(userInfo) + "127.0.0.1:" + std::to_string(server_.port()) + "/service/";
        return *assistantURL(endpoint, path);
    }

    AssistantRequest shortRequest(std::optional<std::string> body = std::nullopt) const {
        AssistantRequest request;
        request.jsonBody = std::move(body);
        request.stallLimit = std::chrono::seconds(1);
        return request;
    }

    LoopbackHTTPServer server_;
};

TEST_F(AssistantExchange, GetsWithLibcurlsHeadersOnly) {
    server_.on("/service/v1/models", {replyHead(200, {"Content-Length: 11"}), R"({"data":[]})"});
    const auto response = exchangeWithAssistant(serviceURL("v1/models", "doctor:secret@"), shortRequest());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, R"({"data":[]})");
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/service/v1/models");
    EXPECT_EQ(headerNames(requests[0]), (Headers{"Host", "Accept"}));
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(AssistantExchange, PostsTheJSONBodyWithItsContentTypeOnly) {
    const std::string answer = R"({"message":{"content":"Ответ"}})";
    server_.on("/service/api/chat", {replyHead(200, {"Content-Length: " + std::to_string(answer.size())}), answer});
    const std::string body = R"({"model":"m","messages":[{"role":"user","content":"Вопрос?"}]})";
    const auto response = exchangeWithAssistant(serviceURL("api/chat", "doctor:secret@"), shortRequest(body));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, answer);
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/service/api/chat");
    // Neither Authorization (the endpoint's user information), nor Expect, nor User-Agent.
    EXPECT_EQ(headerNames(requests[0]), (Headers{"Host", "Accept", "Content-Type", "Content-Length"}));
    EXPECT_EQ(requests[0].headers[1].second, "*/*");
    EXPECT_EQ(requests[0].headers[2].second, "application/json");
    EXPECT_EQ(requests[0].body, body);
}

TEST_F(AssistantExchange, ReturnsAnotherStatusWithItsBody) {
    server_.on("/service/v1/chat/completions", {replyHead(500, {"Content-Length: 5"}), "boom!"});
    const auto response = exchangeWithAssistant(serviceURL("v1/chat/completions"), shortRequest("{}"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
    EXPECT_EQ(response->body, "boom!");
}

TEST_F(AssistantExchange, AStalledAnswerEndsWithinTheStallLimit) {
    server_.on("/service/api/chat", {replyHead(200, {"Content-Length: 100"}), "{\"mess", 0, {}, true});
    const auto start = Clock::now();
    EXPECT_FALSE(exchangeWithAssistant(serviceURL("api/chat"), shortRequest("{}")));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::milliseconds(4500));  // the limit, the transfer's polls and a busy machine
}

TEST_F(AssistantExchange, AnAnswerPastTheSizeLimitIsNoAnswer) {
    const std::string limit(kMaximumAssistantReplyBytes, ' ');
    const std::string over = limit + " ";
    server_.on("/service/declared", {replyHead(200, {"Content-Length: " + std::to_string(over.size())}), over});
    server_.on("/service/undeclared", {replyHead(200), over});
    server_.on("/service/exact", {replyHead(200), limit});
    EXPECT_FALSE(exchangeWithAssistant(serviceURL("declared"), shortRequest()));
    EXPECT_FALSE(exchangeWithAssistant(serviceURL("undeclared"), shortRequest()));
    const auto exact = exchangeWithAssistant(serviceURL("exact"), shortRequest());
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->body.size(), kMaximumAssistantReplyBytes);
}

TEST_F(AssistantExchange, AStopEndsTheWait) {
    server_.on("/service/api/chat", {replyHead(200, {"Content-Length: 100"}), "", 0, {}, true});
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(exchangeWithAssistant(serviceURL("api/chat"), shortRequest("{}"), stopped.get_token()));
    EXPECT_TRUE(server_.requests().empty());

    std::stop_source later;
    AssistantRequest patient = shortRequest("{}");
    patient.stallLimit = std::chrono::seconds(30);
    std::jthread stopper([&later] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        later.request_stop();
    });
    const auto start = Clock::now();
    EXPECT_FALSE(exchangeWithAssistant(serviceURL("api/chat"), patient, later.get_token()));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(AssistantExchange, PlainHTTPRefusesAPeerOutsideTheLocalNetwork) {
    // The name is sent to a public documentation address (TEST-NET-3), which the transfer
    // refuses before it opens a socket: no packet leaves the machine.
    AssistantRequest request = shortRequest();
    request.test.connectTo = {"localhost:" + std::to_string(server_.port()) +
                              ":203.0.113.5:" + std::to_string(server_.port())};
    const auto url = assistantURL("http://localhost:" + std::to_string(server_.port()), "v1/models");
    ASSERT_TRUE(url);
    const auto start = Clock::now();
    EXPECT_FALSE(exchangeWithAssistant(*url, request));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));

    // The same name sent to the loopback address goes through.
    server_.on("/v1/models", {replyHead(200, {"Content-Length: 2"}), "{}"});
    request.test.connectTo = {"localhost:" + std::to_string(server_.port()) +
                              ":127.0.0.1:" + std::to_string(server_.port())};
    EXPECT_TRUE(exchangeWithAssistant(*url, request));
}

TEST_F(AssistantExchange, AConnectToEntryKeepsAPrivateAddressOnLoopback) {
    // The tests' refused private endpoints are sent to loopback this way: the request,
    // were it ever made, lands on this machine and names the private host only in Host.
    server_.on("/v1/models", {replyHead(200, {"Content-Length: 2"}), "{}"});
    AssistantRequest request = shortRequest();
    request.test.connectTo = {"172.16.0.5:1234:127.0.0.1:" + std::to_string(server_.port())};
    const auto url = parseURL("http://172.16.0.5:1234/v1/models");
    ASSERT_TRUE(url);
    EXPECT_TRUE(exchangeWithAssistant(*url, request));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers[0].second, "172.16.0.5:1234");
}

}  // namespace

}  // namespace varnholt
