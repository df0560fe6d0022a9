// The cabinet exchange over real TLS against a scripted loopback server: the status table,
// media types, size limits, the request headers, cookies handed over, checked downloads,
// a stop before the start, a stall, and the certificates that are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_exchange.h"
#include "cabinet/session_failure.h"
#include "deflate.h"
#include "loopback_http_server.h"
#include "support/cancelled.h"
#include "support/sha256_digest.h"
#include "test_certificates.h"
#include "test_folder.h"

namespace varnholt {

namespace {

using namespace std::chrono_literals;

// Drives exchangeWithCabinet over TLS against a loopback server that answers chosen paths with
// scripted replies and records the requests it receives. The fixture makes an authority and a
// server certificate, points the endpoint at that authority's file and turns a thrown SessionError
// into an optional failure. A test first registers its reply with server_.on, then runs the
// exchange and looks at the failure, the body, the downloaded file or the recorded request. These
// timeouts are the default; the tests of stalls and of the whole time limit pass their own.
constexpr CabinetTimeouts kShortTimeouts{2'000ms, 2'000ms, 10'000ms, 10'000ms};

/// A server with a certificate from a CA made for this test run, and that CA as the
/// client's only trust anchor.
class CabinetExchangeTest : public testing::Test {
protected:
    // The names go into the server certificate, while the endpoint below keeps asking for
    // localhost. A derived fixture can thus set up a mismatch by passing another name.
    explicit CabinetExchangeTest(std::vector<std::string> names = {"localhost"})
        : folder_(currentTestName()),
          certificates_(makeTestCertificates(names)),
          server_(false, LoopbackIdentity{certificates_.certificatePEM, certificates_.keyPEM}) {
        // The stream is a temporary and closes with this statement, so the authority file is
        // complete before an exchange reads it.
        std::ofstream(folder_ / "ca.pem") << certificates_.authorityPEM;
        endpoint_ = CabinetEndpoint{"localhost", server_.port(), folder_ / "ca.pem"};
    }

    // The empty last argument is a stop token without a source, so an exchange started here cannot
    // be cancelled.
    CabinetReply exchange(const CabinetRequest& request, CabinetTimeouts timeouts = kShortTimeouts) {
        return exchangeWithCabinet(endpoint_, request, timeouts, {});
    }

    /// The failure of `request`, or none when it passed.
    std::optional<SessionFailure> failureOf(const CabinetRequest& request, CabinetTimeouts timeouts = kShortTimeouts) {
        // Catches SessionError alone; an exception of another type escapes and fails the test.
        try {
            exchange(request, timeouts);
            return std::nullopt;
        } catch (const SessionError& error) {
            return error.failure();
        }
    }

    // The order counts: server_ is built from certificates_, and as folder_ is declared first it
    // is destroyed last, after the server has gone.
    TestFolder folder_;
    TestCertificates certificates_;
    LoopbackHTTPServer server_;
    CabinetEndpoint endpoint_;
};

// Sets the path and nothing else. Tests turn the result into a POST, a page or a download by
// filling post, html or output.
CabinetRequest get(std::string path) {
    CabinetRequest request;
    request.path = std::move(path);
    return request;
}

// Elements of a braced list are evaluated from left to right, so the length is taken from body
// before body is moved away. Swapping the two would declare the wrong length.
ScriptedReply json(std::string body, int status = 200, std::string type = "application/json") {
    return {replyHead(status, {"Content-Type: " + type, "Content-Length: " + std::to_string(body.size())}),
            std::move(body)};
}

const std::string kEnvelope = R"({"schema":"ombrisk.native-cabinet/v1"})";

std::string headerValue(const RecordedRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) return value;
    }
    return "<none>";
}

TEST_F(CabinetExchangeTest, StatusTable) {
    struct Row {
        int status;
        std::string path;
        std::optional<SessionFailure> failure;
    };
    // A success other than 200 counts on certain pairing paths only: 201 on the device-pairs path
    // itself but not below it, 202 on consume. Likewise 409 and 410 mean an expired pairing on
    // consume but denied access on the roles path. Redirects are not followed; 302 and 304 count
    // as an expired session. The server errors end at 599, so 600 is an invalid response.
    const std::vector<Row> rows = {
        {200, "/api/native/v1/roles/", std::nullopt},
        {201, "/api/account/device-pairs/", std::nullopt},
        {201, "/api/account/device-pairs/x/", SessionFailure::invalidResponse},
        {202, "/api/account/device-pairs/abc/consume/", std::nullopt},
        {202, "/api/native/v1/roles/", SessionFailure::invalidResponse},
        {204, "/api/native/v1/roles/", SessionFailure::invalidResponse},
        {302, "/api/native/v1/roles/", SessionFailure::sessionExpired},
        {304, "/api/native/v1/roles/", SessionFailure::sessionExpired},
        {401, "/api/native/v1/roles/", SessionFailure::sessionExpired},
        {400, "/api/native/v1/roles/", SessionFailure::invalidResponse},
        {403, "/api/native/v1/roles/", SessionFailure::accessDenied},
        {404, "/api/native/v1/roles/", SessionFailure::accessDenied},
        {409, "/api/account/device-pairs/abc/consume/", SessionFailure::pairingExpired},
        {410, "/api/account/device-pairs/abc/consume/", SessionFailure::pairingExpired},
        {409, "/api/native/v1/roles/", SessionFailure::accessDenied},
        {410, "/api/native/v1/roles/", SessionFailure::accessDenied},
        {413, "/api/native/v1/roles/", SessionFailure::tooLarge},
        {429, "/api/native/v1/roles/", SessionFailure::unavailable},
        {500, "/api/native/v1/roles/", SessionFailure::unavailable},
        {503, "/api/native/v1/roles/", SessionFailure::unavailable},
        {599, "/api/native/v1/roles/", SessionFailure::unavailable},
        {600, "/api/native/v1/roles/", SessionFailure::invalidResponse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.path);
        // The roles path is scripted anew row after row, so the reply set last has to be the one
        // served.
        server_.on(row.path, json(kEnvelope, row.status));
        EXPECT_EQ(failureOf(get(row.path)), row.failure);
    }
}

TEST_F(CabinetExchangeTest, MediaTypes) {
    struct Row {
        std::string type;
        bool html;
        bool download;
        std::optional<SessionFailure> failure;
    };
    // Whether a type is right depends on the request: application/json passes for a plain read and
    // fails for a page, and text/html the other way round. Letter case and parameters such as
    // charset are ignored. Downloads take the three types listed first and refuse PDF and JPEG.
    const std::vector<Row> rows = {
        {"application/json", false, false, std::nullopt},
        {"Application/JSON; charset=utf-8", false, false, std::nullopt},
        {"text/plain", false, false, SessionFailure::invalidResponse},
        {"text/html", false, false, SessionFailure::invalidResponse},
        {"text/html; charset=utf-8", true, false, std::nullopt},
        {"application/json", true, false, SessionFailure::invalidResponse},
        {"application/octet-stream", false, true, std::nullopt},
        {"application/dicom", false, true, std::nullopt},
        {"application/zip", false, true, std::nullopt},
        {"application/pdf", false, true, SessionFailure::invalidResponse},
        {"image/jpeg", false, true, SessionFailure::invalidResponse},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const std::string path = "/m/" + std::to_string(index++);
        server_.on(path, json(kEnvelope, 200, row.type));
        CabinetRequest request = get(path);
        request.html = row.html;
        // The index has already moved on, so path /m/6 goes with file7. Each download row needs a
        // file name of its own, because a download refuses a file that exists.
        if (row.download) request.output = CabinetOutput{folder_ / ("file" + std::to_string(index)), std::nullopt, std::nullopt};
        EXPECT_EQ(failureOf(request), row.failure);
    }
}

TEST_F(CabinetExchangeTest, AMissingMediaTypeFails) {
    const std::string body = kEnvelope;
    // Writes the head by hand, since the json helper always adds a Content-Type.
    server_.on("/none", {replyHead(200, {"Content-Length: " + std::to_string(body.size())}), body});
    EXPECT_EQ(failureOf(get("/none")), SessionFailure::invalidResponse);
}

TEST_F(CabinetExchangeTest, BodyLimits) {
    struct Row {
        int64_t size;
        bool html;
        bool declared;  // Content-Length sent, else chunked
        std::optional<SessionFailure> failure;
    };
    // The limits are inclusive: a body of exactly the limit passes and one byte more is too large,
    // whether the size was declared or came out while reading chunks. An empty body is an
    // integrity failure, not an empty result.
    const std::vector<Row> rows = {
        {kCabinetJSONLimit, false, true, std::nullopt},
        {kCabinetJSONLimit + 1, false, true, SessionFailure::tooLarge},
        {kCabinetJSONLimit + 1, false, false, SessionFailure::tooLarge},
        {kCabinetHTMLLimit, true, true, std::nullopt},
        {kCabinetHTMLLimit + 1, true, true, SessionFailure::tooLarge},
        {kCabinetHTMLLimit + 1, true, false, SessionFailure::tooLarge},
        {0, false, true, SessionFailure::integrity},
        {0, false, false, SessionFailure::integrity},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + (row.html ? " html" : " json") + (row.declared ? " declared" : " chunked"));
        const std::string path = "/size/" + std::to_string(index++);
        std::vector<std::string> lines{row.html ? "Content-Type: text/html" : "Content-Type: application/json"};
        if (row.declared) lines.push_back("Content-Length: " + std::to_string(row.size));
        // A run of the letter a is not JSON, yet it passes under application/json: the exchange
        // checks type and size and leaves parsing to its caller.
        ScriptedReply reply{replyHead(200, lines), std::string(static_cast<size_t>(row.size), 'a')};
        // Sent in pieces of 1 MiB without a declared length, so the size can be learned only by
        // counting what arrives.
        if (!row.declared) reply.chunkSize = 1 << 20;
        server_.on(path, std::move(reply));
        CabinetRequest request = get(path);
        request.html = row.html;
        EXPECT_EQ(failureOf(request), row.failure);
        // A passing row is fetched a second time to look at the body, as failureOf throws the
        // reply away.
        if (!row.failure) {
            EXPECT_EQ(exchange(request).body.size(), static_cast<size_t>(row.size));
        }
    }
}

TEST_F(CabinetExchangeTest, ABodyLongerThanDeclaredIsCutAtTheDeclaredLength) {
    // The declared length bounds what is read; it is never a failure of the body itself.
    server_.on("/long", {replyHead(200, {"Content-Type: application/json", "Content-Length: 2"}), "{}xxxx"});
    // Six bytes are sent and two declared; the first two make up the body.
    EXPECT_EQ(exchange(get("/long")).body, "{}");
}

TEST_F(CabinetExchangeTest, ACompressedReplyIsDecodedNotLengthCheckedButLimited) {
    const std::string small = kEnvelope;
    const std::string smallGzip = gzipped(small);
    // The declared length is that of the compressed bytes: never compared with the body.
    server_.on("/gzip", {replyHead(200, {"Content-Type: application/json", "Content-Encoding: gzip",
                                         "Content-Length: " + std::to_string(smallGzip.size())}),
                         smallGzip});
    EXPECT_EQ(exchange(get("/gzip")).body, small);
    // A long run of spaces packs down to a small fraction of its size and unpacks to one byte over
    // the limit, which shows that the limit applies to the decoded body.
    const std::string big(static_cast<size_t>(kCabinetJSONLimit) + 1, ' ');
    const std::string bigGzip = gzipped(big);
    ASSERT_LT(bigGzip.size(), 1'000'000u);
    server_.on("/bomb", {replyHead(200, {"Content-Type: application/json", "Content-Encoding: gzip",
                                         "Content-Length: " + std::to_string(bigGzip.size())}),
                         bigGzip});
    EXPECT_EQ(failureOf(get("/bomb")), SessionFailure::tooLarge);
}

TEST_F(CabinetExchangeTest, SendsExactlyItsHeaders) {
    server_.on("/api/x/?kind=all&page=2", json(kEnvelope));
    server_.on("/api/p/", json(kEnvelope));
    CabinetRequest plain = get("/api/x/");
    // Given with page first, yet the target expected below starts with kind: the query is sent in
    // key order, and the server is scripted for that exact target.
    plain.query = {{"page", "2"}, {"kind", "all"}};
    plain.cookies = {{"csrftoken", "C0123456789abcdef"}};  // one cookie alone is never sent
    exchange(plain);
    CabinetRequest post = get("/api/p/");
    post.post = std::map<std::string, std::string>{{"device_secret", "s"}};
    // Of these three cookies two are sent, sessionid before csrftoken; the one named other stays
    // behind.
    post.cookies = {{"csrftoken", "C0123456789abcdef"}, {"sessionid", "S0123456789abcdef"}, {"other", "o"}};
    post.csrf = "T0123456789abcdef";
    exchange(post);
    CabinetRequest download = get("/api/p/");
    download.output = CabinetOutput{folder_ / "d", std::nullopt, std::nullopt};
    EXPECT_THROW(exchange(download), SessionError);  // a JSON type; only its Accept matters here
    CabinetRequest page = get("/api/p/");
    page.html = true;
    // Refused for its JSON type like the download above, but the request has been recorded by
    // then, and that is what the test needs.
    EXPECT_THROW(exchange(page), SessionError);

    const auto requests = server_.requests();
    // Guards the indexing below; the four requests are recorded in the order in which they were
    // made.
    ASSERT_EQ(requests.size(), 4u);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The port belongs to the host, and the Origin header of the POST is built from the same text.
    const std::string host = "localhost:" + std::to_string(server_.port());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/x/?kind=all&page=2");
    // Compares the whole list, so an added header, a lost one or a changed order fails. The lone
    // csrftoken has left no Cookie header.
    EXPECT_EQ(requests[0].headers,
              (Headers{{"Host", host}, {"Accept-Encoding", "identity"}, {"Accept", "application/json"}}));
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, R"({"device_secret":"s"})");
    // The length is that of the body above: {"device_secret":"s"} has 21 characters. Origin, the
    // token and the content type belong to the POST; the plain read above has none of them.
    EXPECT_EQ(requests[1].headers, (Headers{{"Host", host},
                                            {"Accept-Encoding", "identity"},
                                            {"Accept", "application/json"},
                                            {"Cookie", "sessionid=S0123456789abcdef; csrftoken=C0123456789abcdef"},
                                            {"Content-Type", "application/json"},
                                            {"Origin", "https://" + host},
                                            {"X-CSRFToken", "T0123456789abcdef"},
                                            {"Content-Length", "21"}}));
    EXPECT_EQ(headerValue(requests[2], "Accept"), "application/octet-stream");
    EXPECT_EQ(headerValue(requests[3], "Accept"), "text/html");
}

TEST_F(CabinetExchangeTest, AnEmptyPostSendsAnEmptyObject) {
    server_.on("/p/", json(kEnvelope));
    CabinetRequest post = get("/p/");
    // A map that is set but empty still makes a body, the two characters {}, rather than nothing.
    post.post = std::map<std::string, std::string>{};
    exchange(post);
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].body, "{}");
}

TEST_F(CabinetExchangeTest, HandsOverEverySetCookieLine) {
    const std::string body = kEnvelope;
    // One header name is in lower case, as names are matched without regard to case. The values
    // come back whole, attributes included and in order, and unknown cookies are kept, so choosing
    // among them is up to the caller.
    server_.on("/c/", {replyHead(200, {"Content-Type: application/json", "Set-Cookie: sessionid=a; Secure; Path=/",
                                       "set-cookie: csrftoken=b; Secure", "Set-Cookie: other=c",
                                       "Content-Length: " + std::to_string(body.size())}),
                       body});
    const CabinetReply reply = exchange(get("/c/"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.setCookies,
              (std::vector<std::string>{"sessionid=a; Secure; Path=/", "csrftoken=b; Secure", "other=c"}));
}

std::string sha256Text(const std::string& bytes) { return sha256Digest(bytes.data(), bytes.size()); }

TEST_F(CabinetExchangeTest, Downloads) {
    const std::string payload(300'000, 'p');
    const std::string digest = sha256Text(payload);
    std::string upper = digest;
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Row {
        std::string name;
        bool declared;
        std::optional<int64_t> expected;
        std::optional<std::string> digest;
        std::optional<SessionFailure> failure;
        // Shows when a failure was noticed. One found in the headers leaves no file; one found
        // while or after reading the body leaves the file behind, for the caller to deal with.
        bool fileCreated;
    };
    const int64_t size = static_cast<int64_t>(payload.size());
    // A download needs something to be measured against: a declared length, an expected count or a
    // digest. With none of them it is refused before a file is made, as is a declared length that
    // differs from the expected one. A wrong count or digest shows up only with the body. Digests
    // are compared as text in lower case, so the right digest in upper case still fails.
    const std::vector<Row> rows = {
        {"declared only", true, std::nullopt, std::nullopt, std::nullopt, true},
        {"declared and expected", true, size, digest, std::nullopt, true},
        {"declared differs from expected", true, size + 1, std::nullopt, SessionFailure::integrity, false},
        {"chunked with nothing known", false, std::nullopt, std::nullopt, SessionFailure::integrity, false},
        {"chunked with a digest", false, std::nullopt, digest, std::nullopt, true},
        {"chunked with a count", false, size, std::nullopt, std::nullopt, true},
        {"chunked with a shorter count", false, size - 1, std::nullopt, SessionFailure::integrity, true},
        {"chunked with a longer count", false, size + 1, std::nullopt, SessionFailure::integrity, true},
        {"digest mismatch", true, std::nullopt, sha256Text("other"), SessionFailure::integrity, true},
        {"upper-case digest", true, size, upper, SessionFailure::integrity, true},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = "/file/" + std::to_string(index);
        std::vector<std::string> lines{"Content-Type: application/octet-stream"};
        if (row.declared) lines.push_back("Content-Length: " + std::to_string(payload.size()));
        ScriptedReply reply{replyHead(200, lines), payload};
        // Pieces of 64 KiB cut the 300,000 bytes into five, the last of 37,856 bytes, so the count
        // and the digest have to carry on from piece to piece.
        if (!row.declared) reply.chunkSize = 64 * 1024;
        server_.on(path, std::move(reply));
        CabinetRequest request = get(path);
        const auto file = folder_ / ("out" + std::to_string(index++));
        request.output = CabinetOutput{file, row.expected, row.digest};
        EXPECT_EQ(failureOf(request), row.failure);
        // Checked for failing rows too, since whether a file remains is part of the expected
        // result.
        EXPECT_EQ(std::filesystem::exists(file), row.fileCreated);
        if (!row.failure) {
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), payload);
            struct stat status {};
            ASSERT_EQ(::stat(file.c_str(), &status), 0);
            // The mask drops the file-type bits. What is left must be read and write for the owner
            // and nothing for others.
            EXPECT_EQ(status.st_mode & 0777, 0600u);
        }
    }
}

TEST_F(CabinetExchangeTest, ADownloadNeverWritesOverAnExistingFile) {
    server_.on("/f", {replyHead(200, {"Content-Type: application/zip", "Content-Length: 3"}), "abc"});
    const auto file = folder_ / "there";
    std::ofstream(file) << "kept";
    CabinetRequest request = get("/f");
    // Type, length and count all fit the reply, so the file already there is the one reason to
    // fail.
    request.output = CabinetOutput{file, 3, std::nullopt};
    EXPECT_EQ(failureOf(request), SessionFailure::localStorage);
    std::ifstream in(file);
    // The old content must survive, which rules out truncating the file before noticing it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(CabinetExchangeTest, AStopBeforeTheStartSendsNothing) {
    server_.on("/s", json(kEnvelope));
    std::stop_source stop;
    // Requested before the call, so the exchange has to look at the token before it sends
    // anything; the empty request list below confirms it.
    stop.request_stop();
    EXPECT_THROW(exchangeWithCabinet(endpoint_, get("/s"), kShortTimeouts, stop.get_token()), Cancelled);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CabinetExchangeTest, AStopDuringTheTransferCancels) {
    // Shared with the scripted reply and set to true only after the exchange has ended and the
    // stopper has been joined.
    auto release = std::make_shared<std::atomic<bool>>(false);
    ScriptedReply slow{replyHead(200, {"Content-Type: application/json", "Content-Length: 4"}), "{}  ", 1, 0ms};
    slow.release = release;
    server_.on("/slow", slow);
    std::stop_source stop;
    // Waits until the server has recorded the request before asking for the stop. Without the wait
    // the stop could come before the start, which is the case of the test above.
    std::thread stopper([&] {
        while (server_.requests().empty()) std::this_thread::sleep_for(5ms);
        stop.request_stop();
    });
    EXPECT_THROW(exchangeWithCabinet(endpoint_, get("/slow"), kShortTimeouts, stop.get_token()), Cancelled);
    // EXPECT_THROW does not leave the test on a mismatch, so this line is reached either way. It
    // has to be: destroying a joinable std::thread ends the program, and the thread refers to the
    // local stop source.
    stopper.join();
    release->store(true);
}

TEST_F(CabinetExchangeTest, AStallLongerThanTheLimitIsUnavailable) {
    // One byte at a time with pauses longer than the stall limit, though the whole
    // exchange is allowed far longer.
    server_.on("/trickle", {replyHead(200, {"Content-Type: application/json", "Content-Length: 4"}), "{}  ", 1, 600ms});
    // The first value limits a stall in an ordinary exchange; 300 ms is half of the 600 ms pause
    // between bytes.
    const CabinetTimeouts stalling{300ms, 300ms, 10'000ms, 10'000ms};
    EXPECT_EQ(failureOf(get("/trickle"), stalling), SessionFailure::unavailable);
    CabinetRequest revoke = get("/trickle");
    revoke.revoke = true;
    // A revoke is held to the second value instead. With 5 s in first place and 300 ms in second
    // it still fails on the 600 ms pauses.
    EXPECT_EQ(failureOf(revoke, CabinetTimeouts{5'000ms, 300ms, 10'000ms, 10'000ms}), SessionFailure::unavailable);
    // The same timeouts without revoke: pauses of 600 ms stay under 5 s, and four bytes take
    // roughly 2.4 s of the 10 s allowed for the whole.
    EXPECT_EQ(failureOf(get("/trickle"), CabinetTimeouts{5'000ms, 300ms, 10'000ms, 10'000ms}), std::nullopt);
}

TEST_F(CabinetExchangeTest, TheWholeTimeLimitEndsASteadyTrickle) {
    server_.on("/trickle", {replyHead(200, {"Content-Type: application/json", "Content-Length: 20"}),
                            std::string(20, ' '), 1, 100ms});
    // The third value limits the whole exchange. Pauses of 100 ms never reach the stall limit of 1
    // s, but twenty bytes need about 2 s and the limit is 500 ms.
    EXPECT_EQ(failureOf(get("/trickle"), CabinetTimeouts{1'000ms, 1'000ms, 500ms, 10'000ms}),
              SessionFailure::unavailable);
}

TEST_F(CabinetExchangeTest, NoServerIsUnavailable) {
    CabinetEndpoint closed = endpoint_;
    closed.port = 1;
    // failureOf always uses endpoint_, so its catch is repeated here for the altered copy.
    EXPECT_EQ(std::invoke([&]() -> std::optional<SessionFailure> {
                  try {
                      exchangeWithCabinet(closed, get("/x"), kShortTimeouts, {});
                      return std::nullopt;
                  } catch (const SessionError& error) {
                      return error.failure();
                  }
              }),
              SessionFailure::unavailable);
}

// The authority is still the trusted one; only the name in the certificate is at odds with the
// localhost that the endpoint asks for.
class CabinetExchangeOtherName : public CabinetExchangeTest {
protected:
    CabinetExchangeOtherName() : CabinetExchangeTest({"cabinet.example"}) {}
};

TEST_F(CabinetExchangeOtherName, ACertificateForAnotherNameIsUnavailable) {
    server_.on("/x", json(kEnvelope));
    EXPECT_EQ(failureOf(get("/x")), SessionFailure::unavailable);
}

TEST_F(CabinetExchangeTest, AnotherAuthoritysCertificateIsUnavailable) {
    server_.on("/x", json(kEnvelope));
    // A second authority made for the same name. The server keeps the certificate of the first, so
    // the name fits and the lack of trust alone makes the exchange fail.
    const TestCertificates other = makeTestCertificates({"localhost"});
    std::ofstream(folder_ / "other.pem") << other.authorityPEM;
    // Replaces the trust file instead of adding to it, so the authority that signed the server's
    // certificate is no longer known to the client.
    endpoint_.trustFile = folder_ / "other.pem";
    EXPECT_EQ(failureOf(get("/x")), SessionFailure::unavailable);
}

}  // namespace

}  // namespace varnholt
