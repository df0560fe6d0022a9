#include "platform/opengl_composition.h"

#include <QOpenGLWidget>

namespace varnholt::platform {

void composeWithOpenGL(QWidget& window) {
    // Never shown, so it makes no context of its own; its presence alone decides how
    // the window is composed.
    auto* view = new QOpenGLWidget(&window);
    view->setObjectName(QStringLiteral("openGLComposition"));
    view->hide();
}

}  // namespace varnholt::platform
