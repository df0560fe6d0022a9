/*
 * Turns text into a URL, giving nothing for empty, malformed or scheme-less text such as
 * "example/page".
 */
#include "video/catalogue_address.h"

namespace varnholt {

std::optional<QUrl> catalogueAddress(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace varnholt
