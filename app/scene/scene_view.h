#pragma once
// The widget that shows a scene: it draws its content through the first enabled entity
// of the content that carries a perspective camera, picks from a point of the view, and
// reports a tap (a left press and release without a drag).
#include <QColor>
#include <QOpenGLWidget>
#include <QPointF>
#include <memory>
#include <optional>

#include "scene/scene_entity.h"
#include "scene/scene_picking.h"

namespace varnholt::scene {

class SceneView : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit SceneView(QWidget* parent = nullptr);
    ~SceneView() override;

    void setContent(std::unique_ptr<Entity> content);
    Entity* content() const { return content_.get(); }
    void requestRedraw();
    void setSamples(int samples);
    void setClearColor(const QColor& colour);

    /// What the ray through `viewPoint` (widget coordinates) hits first; nothing without
    /// content or camera.
    std::optional<PickHit> pickAt(const QPointF& viewPoint, PickTarget target) const;

signals:
    void tapped(QPointF viewPoint);

protected:
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Entity> content_;
    QColor clearColor_ = Qt::black;
    std::optional<QPointF> pressedAt_;
};

}  // namespace varnholt::scene
