#pragma once
// The text styles of the theme, each with a fixed size. Sizes are design points, which
// are the logical pixels of the screen, so they are set as pixel sizes: a style looks the
// same at every screen resolution setting, in proportion with the layout lengths.
#include <QFont>
#include <optional>

namespace varnholt {

enum class TextStyle { body, callout, subheadline, caption, caption2, headline, title2, title3 };

/// The size of a text style in logical pixels.
int textStylePixelSize(TextStyle style);

/// DejaVu Sans in `style`. The theme asks for DejaVu Sans and DejaVu Sans Mono by name and
/// for nothing else, so the screen looks the same whatever other fonts are installed.
/// `weight` overrides the style's own weight (headline is semibold, the rest regular).
QFont themeFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

/// The same in DejaVu Sans Mono.
QFont themeMonospacedFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

/// The sans-serif font at an explicit size, for the few texts the design sizes by number.
QFont themeFontOfSize(int pixelSize, QFont::Weight weight);

/// The monospaced font at an explicit size.
QFont themeMonospacedFontOfSize(int pixelSize, QFont::Weight weight);

}  // namespace varnholt
