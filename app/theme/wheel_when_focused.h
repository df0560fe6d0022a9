#pragma once
// Controls that sit in a scrolling column or strip (sliders, combo boxes) take the wheel
// only while they have the keyboard focus: a wheel over one that has not goes on to the
// widgets around (the column scrolls), so scrolling past a control never changes it. A
// click or Tab gives the control the focus; the wheel itself never does.
class QWidget;

namespace varnholt {

/// Lets `control` take wheel events only while it has the focus.
void takeWheelOnlyWhenFocused(QWidget* control);

}  // namespace varnholt
