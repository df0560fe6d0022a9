#pragma once
// What the simulator's screens share in their look: the colours they use besides the
// theme's palette, the rounded ground their cards lie on (theme/rounded_panel.h), and the
// Russian texts of the simulator's tables as Qt strings.
#include <QColor>
#include <QString>

#include <string_view>

#include "theme/rounded_panel.h"

namespace varnholt {

/// A UTF-8 text of the simulator's tables.
QString practiceText(std::string_view utf8);

/// The system orange: warnings, explanations of teaching events, refused actions.
QColor practiceOrange();
/// The system mint: accepted actions, the chosen instrument.
QColor systemMint();
/// The capsule of the event banner: red at 80 % opacity.
QColor eventBannerFill();
/// Cards and list rows: white at 4 % opacity.
QColor cardFill();
/// The tile of the chosen instrument: the system mint at 18 % opacity.
QColor chosenToolFill();
/// The ground of the operative field: black at 60 % opacity.
QColor fieldGround();

}  // namespace varnholt
