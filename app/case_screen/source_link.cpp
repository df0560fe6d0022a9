/*
 * Tells apart no row, a plain label and a link, checking the host before the scheme.
 */
#include "case_screen/source_link.h"

namespace varnholt {

std::optional<SourceLink> sourceLink(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString host = url.host();
    if (host.isEmpty()) return SourceLink{QStringLiteral("Материал"), QUrl()};
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return SourceLink{host, web ? url : QUrl()};
}

}  // namespace varnholt
