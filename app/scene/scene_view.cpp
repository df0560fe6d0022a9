#include "scene/scene_view.h"

#include <QLineF>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace varnholt::scene {

namespace {

/// A press and release farther apart than this are a drag, not a tap.
constexpr double kTapSlop = 1;

const Entity* cameraOf(const Entity& content) {
    const Entity* found = nullptr;
    content.walk([&found](const Entity& entity) {
        if (!found && entity.camera() && entity.isEnabledInHierarchy()) found = &entity;
    });
    return found;
}

}  // namespace

SceneView::SceneView(QWidget* parent) : QOpenGLWidget(parent) {}

SceneView::~SceneView() = default;

void SceneView::setContent(std::unique_ptr<Entity> content) {
    content_ = std::move(content);
    requestRedraw();
}

void SceneView::requestRedraw() { update(); }

void SceneView::setSamples(int samples) {
    QSurfaceFormat surface = format();
    surface.setSamples(samples);
    setFormat(surface);
}

void SceneView::setClearColor(const QColor& colour) {
    clearColor_ = colour;
    requestRedraw();
}

std::optional<PickHit> SceneView::pickAt(const QPointF& viewPoint, PickTarget target) const {
    if (!content_ || width() <= 0 || height() <= 0) return std::nullopt;
    const Entity* camera = cameraOf(*content_);
    if (!camera) return std::nullopt;
    const Ray ray = viewRay(camera->worldMatrix(), *camera->camera(), QSizeF(size()), viewPoint);
    return pick(*content_, ray, target);
}

void SceneView::paintGL() {
    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(clearColor_.redF(), clearColor_.greenF(), clearColor_.blueF(), clearColor_.alphaF());
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position();
    QOpenGLWidget::mousePressEvent(event);
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressedAt_) {
        const QPointF pressed = *pressedAt_;
        pressedAt_.reset();
        if (QLineF(pressed, event->position()).length() < kTapSlop) emit tapped(event->position());
    }
    QOpenGLWidget::mouseReleaseEvent(event);
}

}  // namespace varnholt::scene
