#pragma once
// The widget that shows a scene with OpenGL 3.3 core. It draws a scene it owns, or one
// its caller keeps alive, through the scene's own camera: the first enabled entity under the content,
// depth first, that carries a perspective camera (none: only the clear colour). Lights
// are the enabled entities with a light. Frames are drawn on demand only: after
// requestRedraw(), a resize or an expose, never continuously. A press and release of the
// left button that did not move it by a point or more is a tap. A backdrop, when set, is
// painted beneath the scene: it shows wherever the scene left the view transparent.
#include <QColor>
#include <QOpenGLWidget>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

#include "scene/scene_entity.h"
#include "scene/scene_picking.h"

class QPainter;

namespace varnholt::scene {

class SceneRenderer;

class SceneView : public QOpenGLWidget {
    Q_OBJECT
public:
    /// How far, in points, the pointer may move between the press and the release of a tap.
    static constexpr qreal kDragDistance = 1;

    explicit SceneView(QWidget* parent = nullptr);
    ~SceneView() override;

    /// What is drawn; the view owns it. Asks for a redraw.
    void setContent(std::unique_ptr<Entity> content);
    /// What is drawn, owned by the caller, who keeps it alive while the view shows it (or
    /// sets other content first). Asks for a redraw.
    void setBorrowedContent(Entity* content);
    /// Null before setContent() or setBorrowedContent().
    Entity* content() const { return content_; }

    /// Draws the content again; call it after changing the scene.
    void requestRedraw();
    /// The multisampling of the framebuffer (0: none); takes effect only before the view is
    /// first shown.
    void setSamples(int samples);
    /// What the view shows where the scene draws nothing; transparent black at first.
    void setClearColor(const QColor& color);
    /// Paints the view's rectangle (logical coordinates) beneath what the scene drew, over a
    /// transparent clear colour; nothing: no backdrop.
    using Backdrop = std::function<void(QPainter& painter, const QRectF& area)>;
    void setBackdrop(Backdrop backdrop);

    /// The entity under `viewPoint` (widget coordinates) through the content's camera and
    /// the widget's size; nothing without content, camera or hit.
    std::optional<PickHit> pickAt(const QPointF& viewPoint, PickTarget target) const;

signals:
    /// A tap at `viewPoint` (widget coordinates, where the button went down).
    void tapped(QPointF viewPoint);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void releaseGpu();

    std::unique_ptr<Entity> owned_;
    Entity* content_ = nullptr;  ///< owned_ or the caller's
    std::unique_ptr<SceneRenderer> renderer_;
    Backdrop backdrop_;
    QColor clearColor_{0, 0, 0, 0};
    std::optional<QPointF> pressedAt_;  ///< while a left press may still become a tap
};

}  // namespace varnholt::scene
