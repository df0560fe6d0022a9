/*
 * Supplies colours and text conversion for the simulator's screens, taking the shared hues from
 * the theme and setting the opacities here.
 */
#include "practice/practice_look.h"

#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

QString practiceText(std::string_view utf8) { return platform::utf8Text(utf8); }

QColor practiceOrange() { return CorvasseTheme::orange(); }

QColor eventBannerFill() {
    QColor red(0xFF, 0x45, 0x3A);
    red.setAlphaF(0.8f);
    return red;
}

// Alpha is a whole number from 0 to 255: 0.04 * 255 = 10.2 is rounded to 10.
QColor cardFill() { return QColor(255, 255, 255, qRound(0.04 * 255)); }

QColor systemMint() { return CorvasseTheme::systemMint(); }

QColor chosenToolFill() {
    QColor mint = systemMint();
    mint.setAlphaF(0.18f);
    return mint;
}

QColor fieldGround() { return QColor(0, 0, 0, qRound(0.6 * 255)); }

}  // namespace varnholt
