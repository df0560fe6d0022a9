#include "video/reference_lookup.h"

namespace varnholt {

// Interim: no lookup until the publisher's pages are read.
ReferenceLookup publisherReferenceLookup() {
    return [](const QUrl&, std::function<void(std::optional<QUrl>)> done) { done(std::nullopt); };
}

QUrl referenceStreamPage() { return QUrl(QStringLiteral("https://video.publisher.test/stream/v03")); }

}  // namespace varnholt
