#include "video/reference_lookup.h"

#include <QCoreApplication>

#include <memory>
#include <stop_token>
#include <string>

#include "platform/tasks/application_end.h"
#include "platform/tasks/background.h"
#include "platform/utf8_text.h"
#include "video/reference_stream.h"

namespace varnholt {
namespace {

/// The found text as an address: an absolute https address with a host, or nothing.
std::optional<QUrl> streamAddress(const std::optional<std::string>& found) {
    if (!found) return std::nullopt;
    const QUrl address(platform::utf8Text(*found), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return std::nullopt;
    return address;
}

}  // namespace

ReferenceLookup publisherReferenceLookup() { return publisherReferenceLookup(PublisherPageFetcher()); }

ReferenceLookup publisherReferenceLookup(PublisherPageFetcher fetcher) {
    auto shared = std::make_shared<const PublisherPageFetcher>(std::move(fetcher));
    return [shared](const QUrl& streamPage, std::function<void(std::optional<QUrl>)> done) {
        const std::string page = streamPage.toString(QUrl::FullyEncoded).toStdString();
        platform::runInBackground<std::optional<std::string>>(
            QCoreApplication::instance(), platform::TaskHandle::make(platform::applicationEnd()),
            [shared, page](std::stop_token stop) {
                return findReferenceStream(page,
                                           [&](const std::string& address) { return shared->fetch(address, stop); });
            },
            [done](std::optional<std::string> found) { done(streamAddress(found)); },
            [done](std::exception_ptr) { done(std::nullopt); });
    };
}

// A stand-in on a reserved name that never resolves: the lookup ends in the message that
// the source is unavailable, and the screen offers the publisher's page and a local file.
QUrl referenceStreamPage() { return QUrl(QStringLiteral("https://video.publisher.test/stream/v03")); }

}  // namespace varnholt
