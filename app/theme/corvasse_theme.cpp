/*
 * Defines the theme's colours and puts them into effect. corvasseDarkPalette() maps the colour
 * functions onto Qt's palette roles, and installCorvasseTheme() gives the application its style,
 * that palette and the body font. Colours made by design() are function-local statics, built on
 * the first call and returned by value, so a caller that alters its copy changes nothing for
 * others.
 */
#include "theme/corvasse_theme.h"

#include <QApplication>
#include <QPalette>

#include "theme/corvasse_style.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

QColor design(float red, float green, float blue) { return QColor::fromRgbF(red, green, blue, 1.0f); }

}  // namespace

QPalette corvasseDarkPalette() {
    QPalette palette;
    // Writes all three colour groups, Disabled included, so a role set here keeps nothing from the
    // default palette in any state.
    const auto both = [&](QPalette::ColorRole role, const QColor& colour) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        palette.setColor(QPalette::Disabled, role, colour);
    };
    both(QPalette::Window, CorvasseTheme::base());
    both(QPalette::WindowText, CorvasseTheme::text());
    both(QPalette::Base, CorvasseTheme::field());
    both(QPalette::AlternateBase, CorvasseTheme::pine());
    both(QPalette::Text, CorvasseTheme::text());
    both(QPalette::Button, CorvasseTheme::panel());
    both(QPalette::ButtonText, CorvasseTheme::text());
    both(QPalette::BrightText, CorvasseTheme::mint());
    both(QPalette::Highlight, CorvasseTheme::accent());
    both(QPalette::HighlightedText, CorvasseTheme::base());
    both(QPalette::ToolTipBase, CorvasseTheme::panel());
    both(QPalette::ToolTipText, CorvasseTheme::text());
    both(QPalette::PlaceholderText, CorvasseTheme::muted());
    both(QPalette::Link, CorvasseTheme::mint());
    both(QPalette::LinkVisited, CorvasseTheme::accent());
    both(QPalette::Light, CorvasseTheme::line());
    both(QPalette::Midlight, CorvasseTheme::line());
    both(QPalette::Mid, CorvasseTheme::line());
    both(QPalette::Dark, CorvasseTheme::field());
    both(QPalette::Shadow, CorvasseTheme::field());
    // Has to come after the calls above, which have already given Disabled the active colours and
    // would overwrite these. Disabled text thereby goes from text() to muted().
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, CorvasseTheme::muted());
    palette.setColor(QPalette::Disabled, QPalette::Button, CorvasseTheme::field());
    return palette;
}

QColor CorvasseTheme::pine() {
    static const QColor c = design(0.063f, 0.176f, 0.145f);
    return c;
}
QColor CorvasseTheme::panel() {
    static const QColor c = design(0.09f, 0.224f, 0.184f);
    return c;
}
QColor CorvasseTheme::mint() {
    static const QColor c = design(0.698f, 0.91f, 0.8f);
    return c;
}
QColor CorvasseTheme::accent() {
    static const QColor c = design(0.314f, 0.839f, 0.647f);
    return c;
}
QColor CorvasseTheme::line() {
    static const QColor c = design(0.192f, 0.337f, 0.294f);
    return c;
}
QColor CorvasseTheme::text() {
    static const QColor c = design(0.949f, 0.98f, 0.965f);
    return c;
}
QColor CorvasseTheme::muted() {
    static const QColor c = design(0.671f, 0.773f, 0.729f);
    return c;
}
QColor CorvasseTheme::base() {
    static const QColor c = design(0.047f, 0.118f, 0.098f);
    return c;
}
// Whole channel values out of 255, so these are built directly on each call and need no design().
QColor CorvasseTheme::orange() { return QColor(0xFF, 0x95, 0x00); }
QColor CorvasseTheme::systemMint() { return QColor(0x63, 0xE6, 0xE2); }
QColor CorvasseTheme::systemCyan() { return QColor(0x64, 0xD2, 0xFF); }

QColor CorvasseTheme::field() {
    static const QColor c = design(0.035f, 0.09f, 0.075f);
    return c;
}

QLinearGradient CorvasseTheme::sidebar(const QRectF& area) {
    // The gradient is fixed to the corners of `area`, so it must be made anew when the area
    // changes. For an area of 200 by 600 at the origin, the middle stop lies at (100, 300).
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0.0, panel());
    gradient.setColorAt(0.5, pine());
    gradient.setColorAt(1.0, base());
    return gradient;
}

ThemeAccessibility themeAccessibility() { return {}; }

void installCorvasseTheme(QApplication& application) {
    // QApplication takes ownership of the style. The palette follows it so that the theme's
    // colours replace any that the change of style brings in.
    application.setStyle(new CorvasseStyle);
    application.setPalette(corvasseDarkPalette());
    application.setFont(themeFont(TextStyle::body));
}

}  // namespace varnholt
