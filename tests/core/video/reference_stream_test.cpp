// The reference stream found through the publisher's two pages, served over HTTPS by the
// loopback server under the publisher's name (a certificate made for the run, the
// connections to the name sent to the loopback port): what is found, every way the
// lookup fails, and the request on the wire.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/publisher_stand_in.h"
#include "support/test_folder.h"
#include "video/publisher_page_fetcher.h"
#include "video/publisher_pages.h"
#include "video/reference_stream.h"

namespace varnholt {
namespace {

// Each test puts a stream page and a player page on the loopback server and then looks the address
// up, mostly through lookUp, which hands findReferenceStream a callback that fetches pages with a
// real PublisherPageFetcher. The result is compared with an address or with nullopt, and two tests
// also read the requests the server recorded. Pages have to be served before the lookup, and the
// records read after it. GoogleTest builds the fixture anew for each test, so pages and requests
// do not carry over.
constexpr const char* kStreamPage = PublisherStandIn::kStreamPage;

// The link can be replaced so that a case may point the stream page at another host.
std::string streamPage(const std::string& playerLink = PublisherStandIn::kPlayerPage) {
    return PublisherStandIn::streamPage(playerLink);
}
std::string playerPage(const std::string& source) { return PublisherStandIn::playerPage(source); }

class ReferenceStream : public ::testing::Test {
protected:
    // Returned by value, so a test can clear fields of its own copy and leave later lookups as
    // they were.
    TestTransport transport() const { return publisher_.transport(); }

    std::optional<std::string> lookUp(const TestTransport& test) const {
        const PublisherPageFetcher fetcher(test);
        // The callback holds the fetcher by reference and is meant for use during this call only;
        // it passes no stop token.
        return findReferenceStream(kStreamPage, [&](const std::string& address) { return fetcher.fetch(address); });
    }
    std::optional<std::string> lookUp() const { return lookUp(transport()); }

    void serve(const std::string& stream, const std::string& player) { publisher_.serve(stream, player); }

    // The order of these three members matters: publisher_ is built from folder_, and server_ is
    // bound to what publisher_ returns.
    TestFolder folder_{currentTestName()};
    PublisherStandIn publisher_{folder_};
    LoopbackHTTPServer& server_ = publisher_.server();
};

TEST_F(ReferenceStream, ThePlayerPagesSourceWithItsAmpersandsRestored) {
    serve(streamPage(), playerPage("https://127.0.0.1:8443/v03.mp4?a=1&amp;b=2"));
    EXPECT_EQ(lookUp(), "https://127.0.0.1:8443/v03.mp4?a=1&b=2");
}

TEST_F(ReferenceStream, TwoPlainGETsWithLibcurlsOwnHeadersAndTheStatusUnread) {
    // Both error statuses come with usable pages, so an address can be found only if the lookup
    // goes by the body alone.
    server_.on("/stream/v03", PublisherStandIn::page(streamPage(), 404));
    server_.on("/player/0f3a-9c", PublisherStandIn::page(playerPage("https://cdn.test/v03.mp4"), 500));
    EXPECT_EQ(lookUp(), "https://cdn.test/v03.mp4");
    const std::vector<RecordedRequest> requests = server_.requests();
    // An ASSERT, because the lines below index both requests. The count also shows that the
    // address found is not itself requested.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/stream/v03");
    EXPECT_EQ(requests[1].target, "/player/0f3a-9c");
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "GET");
        using Header = std::pair<std::string, std::string>;
        // The whole list is compared, so an additional header such as User-Agent, or another
        // order, fails. Host carries no port although the connection goes to the loopback one.
        EXPECT_EQ(request.headers, (std::vector<Header>{{"Host", "video.publisher.test"}, {"Accept", "*/*"}}));
    }
}

TEST_F(ReferenceStream, EveryFailureGivesNothing) {
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte (80 to BF). It is
    // appended after a usable page, so the link or source before it must not be enough.
    const std::string notUTF8 = "\xC3\x28";
    struct Case {
        const char* name;
        std::string stream;
        std::string player;
    };
    // The padded stream page has size + (limit - size + 1) = limit + 1 bytes. Its spaces follow
    // the link, so cutting the page at the limit instead of refusing it would still find the
    // player and fail the row.
    const Case cases[] = {
        {"an http source", streamPage(), playerPage("http://cdn.test/v03.mp4")},
        {"the scheme in capitals", streamPage(), playerPage("HTTPS://cdn.test/v03.mp4")},
        {"a source that is no address", streamPage(), playerPage("https://")},
        {"no source element", streamPage(), "<video src=\"https://cdn.test/v03.mp4\"></video>"},
        {"no player link", "<html>no link</html>", playerPage("https://cdn.test/v03.mp4")},
        {"a player on another host", streamPage("https://other.test/player/0f3a-9c"),
         playerPage("https://cdn.test/v03.mp4")},
        {"a stream page that is not UTF-8", streamPage() + notUTF8, playerPage("https://cdn.test/v03.mp4")},
        {"a player page that is not UTF-8", streamPage(), playerPage("https://cdn.test/v03.mp4") + notUTF8},
        {"a stream page over the limit",
         streamPage() + std::string(publisher_pages::kMaximumPageBytes - streamPage().size() + 1, ' '),
         playerPage("https://cdn.test/v03.mp4")},
        {"a player page over the limit", streamPage(),
         std::string(publisher_pages::kMaximumPageBytes, ' ') + playerPage("https://cdn.test/v03.mp4")},
    };
    for (const Case& c : cases) {
        // The rows share one server, so both pages are set again before each lookup.
        serve(c.stream, c.player);
        EXPECT_EQ(lookUp(), std::nullopt) << c.name;
    }
}

TEST_F(ReferenceStream, APageOfExactlyTheLimitIsRead) {
    const std::string player = playerPage("https://cdn.test/v03.mp4");
    // The padding brings the page to exactly the limit and stands in front, so the source is found
    // only if the last bytes are read too.
    serve(streamPage(), std::string(publisher_pages::kMaximumPageBytes - player.size(), ' ') + player);
    EXPECT_EQ(lookUp(), "https://cdn.test/v03.mp4");
}

TEST_F(ReferenceStream, AnUntrustedOrUnreachableServerGivesNothing) {
    serve(streamPage(), playerPage("https://cdn.test/v03.mp4"));
    // Each lookup changes one field of a fresh copy of the working transport, so the other field
    // cannot be the cause of its failure.
    TestTransport untrusted = transport();
    untrusted.certificateAuthorities.clear();
    EXPECT_EQ(lookUp(untrusted), std::nullopt) << "the system's authorities only";
    TestTransport unreachable = transport();
    unreachable.connectTo.clear();
    EXPECT_EQ(lookUp(unreachable), std::nullopt) << "the reserved name resolves nowhere";
}

TEST_F(ReferenceStream, AStoppedFetchGivesNothing) {
    serve(streamPage(), playerPage("https://cdn.test/v03.mp4"));
    std::stop_source stop;
    // Stopped before the fetch begins, which leaves no race with the transfer; the server must
    // then have seen no request.
    stop.request_stop();
    EXPECT_EQ(PublisherPageFetcher(transport()).fetch(kStreamPage, stop.get_token()), std::nullopt);
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace varnholt
