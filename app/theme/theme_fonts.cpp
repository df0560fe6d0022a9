#include "theme/theme_fonts.h"

#include <QStringList>

namespace varnholt {

namespace {

struct StyleRow {
    TextStyle style;
    int pixelSize;
    QFont::Weight weight;
};

constexpr StyleRow kStyles[] = {
    {TextStyle::body, 13, QFont::Normal},        {TextStyle::callout, 12, QFont::Normal},
    {TextStyle::subheadline, 11, QFont::Normal}, {TextStyle::caption, 10, QFont::Normal},
    {TextStyle::caption2, 10, QFont::Normal},    {TextStyle::headline, 13, QFont::DemiBold},
    {TextStyle::title2, 17, QFont::Normal},      {TextStyle::title3, 15, QFont::Normal},
};

const StyleRow& rowOf(TextStyle style) {
    for (const StyleRow& row : kStyles)
        if (row.style == style) return row;
    return kStyles[0];
}

/// The one family asked for by name: the program's dependencies ship it (fonts-dejavu-core),
/// so whatever else is installed changes nothing on screen. The hint only matters for
/// characters the family lacks, which Qt then finds in another font.
QFont ofFamily(const QString& family, QFont::StyleHint hint) {
    QFont font;
    font.setFamilies(QStringList{family});
    font.setStyleHint(hint);
    return font;
}

QFont sansSerif() { return ofFamily(QStringLiteral("DejaVu Sans"), QFont::SansSerif); }

QFont monospaced() { return ofFamily(QStringLiteral("DejaVu Sans Mono"), QFont::Monospace); }

QFont sized(QFont font, int pixelSize, QFont::Weight weight) {
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

int textStylePixelSize(TextStyle style) { return rowOf(style).pixelSize; }

QFont themeFont(TextStyle style, std::optional<QFont::Weight> weight) {
    const StyleRow& row = rowOf(style);
    return sized(sansSerif(), row.pixelSize, weight.value_or(row.weight));
}

QFont themeMonospacedFont(TextStyle style, std::optional<QFont::Weight> weight) {
    const StyleRow& row = rowOf(style);
    return sized(monospaced(), row.pixelSize, weight.value_or(row.weight));
}

QFont themeFontOfSize(int pixelSize, QFont::Weight weight) { return sized(sansSerif(), pixelSize, weight); }

QFont themeMonospacedFontOfSize(int pixelSize, QFont::Weight weight) { return sized(monospaced(), pixelSize, weight); }

}  // namespace varnholt
