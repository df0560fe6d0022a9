#pragma once
// The one visual theme of the program: dark and green. Screens colour their own elements
// with these colours by name; installCorvasseTheme() makes them the application's
// palette, fonts and widget style.
#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

class QApplication;

namespace varnholt {

/// The display name of the program: window title, sidebar brand, header badge, logo label.
inline constexpr char kCorvasseBrandDisplayName[] = "Ombrisk Lantrel";

/// The palette. Every colour is sRGB with opacity 1, made once per process.
struct CorvasseTheme final {
    CorvasseTheme() = delete;

    static QColor pine();        // middle stop of the sidebar gradient; header ground
    static QColor panel();       // plain button at rest; first stop of the sidebar gradient
    static QColor mint();        // prominent fill; selected sidebar row
    static QColor accent();      // tint of every window; pressed prominent fill
    static QColor line();        // thin rules; plain button border at rest
    static QColor text();        // default foreground
    static QColor muted();       // secondary text; disabled labels
    static QColor base();        // window background
    static QColor field();       // text-field background; disabled fill
    static QColor orange();      // failures and warnings written in the screens
    static QColor systemMint();  // accepted actions; the ground of chosen tiles and rows
    static QColor systemCyan();  // corrected decisions

    /// The sidebar fill: panel, pine, base, evenly spaced, from the top-leading to the
    /// bottom-trailing corner of `area`.
    static QLinearGradient sidebar(const QRectF& area);
};

/// Accessibility settings the surfaces react to. Linux gives Qt no system-wide switch for
/// either, so both stay off; the surfaces still honour them.
struct ThemeAccessibility {
    bool increasedContrast = false;
    bool reduceMotion = false;
};
ThemeAccessibility themeAccessibility();

/// The theme's dark palette, which the application uses and a few bars force on
/// themselves whatever the system appearance.
QPalette corvasseDarkPalette();

/// Installs the theme on the whole application: the dark palette, the text font, and
/// the style that draws every button and text field with the theme's surfaces.
void installCorvasseTheme(QApplication& application);

}  // namespace varnholt
