#include "theme/input_surface.h"

#include "theme/corvasse_theme.h"

namespace varnholt {

InputBorder inputBorder(const InputSurfaceState& s) {
    const bool edited = s.editing && s.enabled;
    QColor colour = CorvasseTheme::line();
    if (edited)
        colour = CorvasseTheme::accent();
    else if ((s.hovered && s.enabled) || s.increasedContrast)
        colour = CorvasseTheme::muted();
    const qreal width = (edited || s.increasedContrast) ? 2 : 1;
    return {colour, width};
}

InputSurfaceState inputSurfaceState(bool editing, bool hovered, bool enabled) {
    return {editing, hovered, enabled, themeAccessibility().increasedContrast};
}

}  // namespace varnholt
