#pragma once
// Full screen for a top-level window, switched on and off by the user's command.
class QWidget;

namespace varnholt::platform {

/// Switches `window` into full screen, or out of it back to the state it had; nothing
/// without a window.
void toggleFullScreen(QWidget* window);

}  // namespace varnholt::platform
