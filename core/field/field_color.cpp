/*
 * Converts hue, saturation and brightness to red, green and blue by picking a sector of the colour
 * wheel and blending inside it.
 */
#include "field/field_color.h"

#include <cmath>

namespace varnholt {

FieldColor FieldColor::hsb(double hue, double saturation, double brightness, double alpha) {
    // Six sectors round the colour wheel, each blending one primary in or out.
    const double turn = std::isfinite(hue) ? hue - std::floor(hue) : 0;
    const double sector = turn * 6;
    // The remainder matters when rounding makes turn exactly 1, as for a tiny negative hue: sector
    // 6 becomes 0.
    const int index = static_cast<int>(sector) % 6;
    const double fraction = sector - std::floor(sector);
    const double v = brightness;
    const double p = brightness * (1 - saturation);
    const double q = brightness * (1 - saturation * fraction);
    const double t = brightness * (1 - saturation * (1 - fraction));
    // Hue 0.25 at full saturation and brightness gives sector 1.5, so q is 0.5 and the colour
    // (0.5, 1, 0).
    switch (index) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

}  // namespace varnholt
