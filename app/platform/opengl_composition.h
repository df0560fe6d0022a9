#pragma once
// A top-level window that composes its content with OpenGL from its first frame. Qt
// composes a window with OpenGL once an OpenGL view lives in it; when the first such view
// arrives in a window already shown, Qt makes the window's native window anew, which
// shows black until it is drawn again and leaves no window with the keyboard focus.
// Composing with OpenGL from the start leaves nothing to be made anew.

class QWidget;

namespace varnholt::platform {

/// Gives `window`, a top-level widget not shown yet, a hidden OpenGL view of its own, so
/// that its native window is made for OpenGL composition when it is first shown.
void composeWithOpenGL(QWidget& window);

}  // namespace varnholt::platform
