#include "video_screen/reference_publication.h"

namespace varnholt {

// The publication's pages stand in for the publisher's until the program ships their
// addresses; the citation names no real author for the same reason.
QUrl ReferencePublication::abstractPage() {
    return QUrl(QStringLiteral("https://example.org/varnholt/sources/v03-abstract"));
}

QUrl ReferencePublication::articlePage() {
    return QUrl(QStringLiteral("https://example.org/varnholt/sources/v03-article"));
}

QString ReferencePublication::citation() {
    return QStringLiteral("Автор публикации и соавт. · Neurosurg Focus Video, 2024");
}

}  // namespace varnholt
