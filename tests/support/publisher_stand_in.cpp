#include "support/publisher_stand_in.h"

#include <fstream>
#include <stdexcept>

#include "test_certificates.h"

namespace varnholt {

PublisherStandIn::PublisherStandIn(const std::filesystem::path& folder) : authority_(folder / "authority.pem") {
    const TestCertificates certificates = makeTestCertificates({"video.publisher.test"});
    std::ofstream file(authority_);
    file << certificates.authorityPEM;
    if (!file.flush()) throw std::runtime_error("publisher stand-in: cannot write the authority");
    server_ =
        std::make_unique<LoopbackHTTPServer>(false, LoopbackIdentity{certificates.certificatePEM, certificates.keyPEM});
}

TestTransport PublisherStandIn::transport() const {
    return {authority_.string(), {"video.publisher.test:443:127.0.0.1:" + std::to_string(server_->port())}};
}

void PublisherStandIn::serve(const std::string& streamBody, const std::string& playerBody) {
    server_->on("/stream/v03", page(streamBody));
    server_->on("/player/0f3a-9c", page(playerBody));
}

ScriptedReply PublisherStandIn::page(const std::string& body, int status) {
    return {
        replyHead(status, {"Content-Type: text/html; charset=utf-8", "Content-Length: " + std::to_string(body.size())}),
        body};
}

std::string PublisherStandIn::streamPage(const std::string& playerLink) {
    return "<html><body><iframe src=\"" + playerLink + "\"></iframe></body></html>";
}

std::string PublisherStandIn::playerPage(const std::string& source) {
    return "<html><video controls><source src=\"" + source + "\" type=\"video/mp4\"></video></html>";
}

}  // namespace varnholt
