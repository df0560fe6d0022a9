/*
 * Flips the full-screen bit alone, so a maximized window returns maximized.
 */
#include "platform/full_screen.h"

#include <QWidget>

namespace varnholt::platform {

void toggleFullScreen(QWidget* window) {
    if (window) window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}

}  // namespace varnholt::platform
