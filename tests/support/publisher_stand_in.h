#pragma once
// The publisher's site for tests: a loopback HTTPS server with a certificate made for the
// test, reached under the publisher's name "video.publisher.test" through a transfer's
// test options (the authority trusted, the name's connections sent to the loopback port),
// serving a stream page and a player page the test writes.
#include <filesystem>
#include <memory>
#include <string>

#include "net/curl_transfer.h"
#include "loopback_http_server.h"

namespace varnholt {

class PublisherStandIn {
public:
    static constexpr const char* kStreamPage = "https://video.publisher.test/stream/v03";
    static constexpr const char* kPlayerPage = "https://video.publisher.test/player/0f3a-9c";

    /// Keeps the authority's certificate in `folder`, which must outlive the stand-in.
    explicit PublisherStandIn(const std::filesystem::path& folder);

    /// The trusted authority and the connection map of the publisher's name.
    TestTransport transport() const;
    /// The stream page and the player page as HTML with status 200.
    void serve(const std::string& streamBody, const std::string& playerBody);
    LoopbackHTTPServer& server() const { return *server_; }

    static ScriptedReply page(const std::string& body, int status = 200);
    /// A stream page whose player frame links `playerLink`.
    static std::string streamPage(const std::string& playerLink = kPlayerPage);
    /// A player page whose video has one <source> of `source`.
    static std::string playerPage(const std::string& source);

private:
    std::filesystem::path authority_;
    std::unique_ptr<LoopbackHTTPServer> server_;
};

}  // namespace varnholt
