#include "theme/theme_fonts.h"

#include <QFontDatabase>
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

/// The system family first, then the named Debian fallback.
QFont withFamilies(QFontDatabase::SystemFont systemFont, const QString& fallback) {
    QFont font;
    QStringList families;
    const QString system = QFontDatabase::systemFont(systemFont).family();
    if (!system.isEmpty()) families << system;
    if (!families.contains(fallback)) families << fallback;
    font.setFamilies(families);
    font.setStyleHint(systemFont == QFontDatabase::FixedFont ? QFont::Monospace : QFont::SansSerif);
    return font;
}

QFont sized(QFont font, int pixelSize, QFont::Weight weight) {
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

int textStylePixelSize(TextStyle style) { return rowOf(style).pixelSize; }

QFont themeFont(TextStyle style, std::optional<QFont::Weight> weight) {
    const StyleRow& row = rowOf(style);
    return sized(withFamilies(QFontDatabase::GeneralFont, QStringLiteral("DejaVu Sans")), row.pixelSize,
                 weight.value_or(row.weight));
}

QFont themeMonospacedFont(TextStyle style, std::optional<QFont::Weight> weight) {
    const StyleRow& row = rowOf(style);
    return sized(withFamilies(QFontDatabase::FixedFont, QStringLiteral("DejaVu Sans Mono")), row.pixelSize,
                 weight.value_or(row.weight));
}

QFont themeFontOfSize(int pixelSize, QFont::Weight weight) {
    return sized(withFamilies(QFontDatabase::GeneralFont, QStringLiteral("DejaVu Sans")), pixelSize, weight);
}

}  // namespace varnholt
