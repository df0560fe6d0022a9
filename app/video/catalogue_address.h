#pragma once
// The address a catalogue card names, when its text is one: a scheme, and nothing a strict
// parser refuses. Cards are shown, linked and loaded only through this rule.
#include <QUrl>

#include <optional>
#include <string>

namespace varnholt {

std::optional<QUrl> catalogueAddress(const std::string& text);

}  // namespace varnholt
