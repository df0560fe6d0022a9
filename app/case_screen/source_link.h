#pragma once
// What a direction's source text shows on its card. Only a web address (http or https with
// a host) is offered as a link: handing any other scheme to the desktop could start a
// local program, so such an address keeps its label as plain text.
#include <QString>
#include <QUrl>

#include <optional>

namespace varnholt {

struct SourceLink {
    /// The address's host, or "Материал" when it has none.
    QString label;
    /// The address a click opens; empty when the label is plain text.
    QUrl address;

    bool opens() const { return !address.isEmpty(); }
};

/// The row of `text`; nothing when the text is empty or does not parse as an address
/// (parsed strictly: a blank or a "%" without two hex digits makes it no address).
std::optional<SourceLink> sourceLink(const QString& text);

}  // namespace varnholt
