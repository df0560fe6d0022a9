#pragma once
// The two system colours the simulator's screens use beside the theme's own, in their
// dark-appearance values (the theme is always dark).
#include <QColor>

namespace varnholt {

/// The system orange: warnings and refused actions.
inline QColor systemOrange() { return {0xFF, 0x9F, 0x0A}; }
/// The system mint: accepted actions.
inline QColor systemMint() { return {0x63, 0xE6, 0xE2}; }

}  // namespace varnholt
