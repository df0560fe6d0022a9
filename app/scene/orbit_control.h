#pragma once
// Turns, dollies and pans the camera of a scene view with the pointer, round a target:
// a left drag orbits the target (orbit_pose.h), the wheel moves the camera towards it or
// away, a right drag slides camera and target together across the view. It moves the
// camera entity the view draws through and nothing else: a light that should stay where
// the camera started is an entity of its own. A left press and release that stays within
// the view's tap distance turns nothing, so it stays the view's tap; a drag turns the
// camera and, as the view's own rule has it, is no tap.
//
// The control watches the view's events from the moment it is made and acts once it has a
// target; it belongs to the view. A view without one behaves as before.
#include <QObject>
#include <QPointF>
#include <QVector3D>
#include <optional>

namespace varnholt::scene {

class SceneView;

class OrbitControl final : public QObject {
    Q_OBJECT
public:
    /// The nearest and farthest the wheel takes the camera, as parts of its distance at
    /// the last reset().
    static constexpr float kNearestPart = 0.05f;
    static constexpr float kFarthestPart = 10;

    /// Watches `view`, which owns the control.
    explicit OrbitControl(SceneView& view);

    /// Orbits `target` from now on, in the space of the camera entity's parent, starting
    /// from wherever the view's camera stands now; a gesture under way ends. Call it after
    /// each new content or camera pose. Without a camera now, the wheel stays still until
    /// the next reset.
    void reset(const QVector3D& target);
    /// Nothing before the first reset().
    std::optional<QVector3D> target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A press of the left or right button followed until its release.
    struct Gesture {
        Qt::MouseButton button;
        QPointF pressedAt;
        QPointF lastAt;  ///< where the camera was last moved to follow the pointer
        bool dragging = false;
    };

    void follow(const QPointF& at);
    void dolly(double steps);

    SceneView& view_;
    std::optional<QVector3D> target_;
    float resetDistance_ = 0;  ///< 0: no camera at reset
    std::optional<Gesture> gesture_;
};

}  // namespace varnholt::scene
