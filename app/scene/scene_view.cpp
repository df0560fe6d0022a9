#include "scene/scene_view.h"

#include <QLineF>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <utility>

#include "scene/scene_draw_list.h"
#include "scene/scene_renderer.h"

namespace varnholt::scene {

SceneView::SceneView(QWidget* parent) : QOpenGLWidget(parent) {
    QSurfaceFormat surface = format();
    surface.setRenderableType(QSurfaceFormat::OpenGL);
    surface.setVersion(3, 3);
    surface.setProfile(QSurfaceFormat::CoreProfile);
    surface.setDepthBufferSize(24);
    surface.setAlphaBufferSize(8);
    setFormat(surface);
}

SceneView::~SceneView() {
    // QOpenGLWidget's destructor destroys the context after this part of the view has
    // gone; the context's farewell must no longer reach releaseGpu() then.
    if (QOpenGLContext* gl = context()) disconnect(gl, nullptr, this, nullptr);
    releaseGpu();
}

void SceneView::setContent(std::unique_ptr<Entity> content) {
    owned_ = std::move(content);
    content_ = owned_.get();
    requestRedraw();
}

void SceneView::setBorrowedContent(Entity* content) {
    content_ = content;
    owned_.reset();
    requestRedraw();
}

void SceneView::requestRedraw() { update(); }

void SceneView::setSamples(int samples) {
    QSurfaceFormat surface = format();
    surface.setSamples(samples);
    setFormat(surface);
}

void SceneView::setClearColor(const QColor& color) {
    if (color == clearColor_) return;
    clearColor_ = color;
    requestRedraw();
}

void SceneView::setBackdrop(Backdrop backdrop) {
    backdrop_ = std::move(backdrop);
    requestRedraw();
}

std::optional<PickHit> SceneView::pickAt(const QPointF& viewPoint, PickTarget target) const {
    if (!content_ || width() <= 0 || height() <= 0) return std::nullopt;
    const std::optional<PlacedCamera> camera = findCamera(*content_);
    if (!camera) return std::nullopt;
    return pick(*content_, viewRay(camera->world, camera->camera, QSizeF(size()), viewPoint), target);
}

void SceneView::initializeGL() {
    renderer_ = std::make_unique<SceneRenderer>();
    // The context goes when the view moves to another window; so do the GPU copies.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SceneView::releaseGpu);
}

void SceneView::paintGL() {
    if (!renderer_) return;
    renderer_->render(content_, defaultFramebufferObject(), size() * devicePixelRatio(), clearColor_);
    if (!backdrop_) return;
    // The framebuffer holds premultiplied colour: "destination over" fills in exactly the
    // share of each pixel that the scene left uncovered.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    backdrop_(painter, QRectF(rect()));
}

void SceneView::releaseGpu() {
    if (!renderer_) return;
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

void SceneView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position();
    QOpenGLWidget::mousePressEvent(event);
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
    if (pressedAt_ && QLineF(*pressedAt_, event->position()).length() >= kDragDistance) pressedAt_.reset();
    QOpenGLWidget::mouseMoveEvent(event);
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const std::optional<QPointF> pressed = std::exchange(pressedAt_, std::nullopt);
        if (pressed && QLineF(*pressed, event->position()).length() < kDragDistance) emit tapped(*pressed);
    }
    QOpenGLWidget::mouseReleaseEvent(event);
}

}  // namespace varnholt::scene
