#pragma once
// The border of a themed text field, as a pure function of the field's state.
#include <QColor>

namespace varnholt {

struct InputSurfaceState {
    bool editing = false;  // has keyboard focus
    bool hovered = false;
    bool enabled = true;
    bool increasedContrast = false;
};

struct InputBorder {
    QColor colour;
    qreal width = 1;
    friend bool operator==(const InputBorder&, const InputBorder&) = default;
};
InputBorder inputBorder(const InputSurfaceState& state);
/// The state of a field with these flags under the theme's current contrast setting.
InputSurfaceState inputSurfaceState(bool editing, bool hovered, bool enabled);

/// Insets of the text inside the field and the corner radius of its ground.
inline constexpr int kInputVerticalInset = 7;
inline constexpr int kInputHorizontalInset = 10;
inline constexpr qreal kInputRadius = 8;

}  // namespace varnholt
