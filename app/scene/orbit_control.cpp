/*
 * Translates the mouse and wheel events of a scene view into new camera poses. The event filter
 * keeps at most one drag gesture, follow() turns its movement into an orbit or a pan, and dolly()
 * handles the wheel; the geometry comes from the orbit_pose functions. The camera is looked up
 * afresh each time, so replaced content leaves no stale pointer here. Until reset() supplies a
 * target, events pass through untouched.
 */
#include "scene/orbit_control.h"

#include <QLineF>
#include <QMouseEvent>
#include <QWheelEvent>

#include "scene/orbit_pose.h"
#include "scene/scene_draw_list.h"
#include "scene/scene_view.h"

namespace varnholt::scene {

namespace {

/// The wheel's angle per notch, in eighths of a degree.
constexpr double kNotch = 120;

Entity* cameraOf(SceneView& view) { return view.content() ? findCameraEntity(*view.content()) : nullptr; }

}  // namespace

OrbitControl::OrbitControl(SceneView& view) : QObject(&view), view_(view) { view.installEventFilter(this); }

void OrbitControl::reset(const QVector3D& target) {
    target_ = target;
    gesture_.reset();
    const Entity* camera = cameraOf(view_);
    // This distance is the scale for the wheel's range: a camera 4 units away at reset can be
    // moved between 0.2 and 40 units.
    resetDistance_ = camera ? (camera->transform().translation - target).length() : 0;
}

bool OrbitControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &view_ || !target_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A second button does not take over while the first is still down. If the first one's
            // release was never seen, buttons() no longer lists it and the new press starts a
            // fresh gesture.
            const bool otherHeld =
                gesture_ && gesture_->button != mouse->button() && mouse->buttons() & gesture_->button;
            if ((mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) && !otherHeld)
                gesture_ = Gesture{mouse->button(), mouse->position(), mouse->position()};
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (gesture_ && !(mouse->buttons() & gesture_->button)) gesture_.reset();  // its release went elsewhere
            if (gesture_) follow(mouse->position());
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (gesture_ && mouse->button() == gesture_->button) {
                // Covers any movement between the last move event and the release.
                follow(mouse->position());
                gesture_.reset();
            }
            break;
        }
        case QEvent::Wheel:
            // One notch of 120 gives one step, and a fine wheel reporting 30 gives a quarter step.
            dolly(static_cast<QWheelEvent*>(event)->angleDelta().y() / kNotch);
            return true;  // the view's wheel, not a scrolling parent's
        default:
            break;
    }
    return false;  // the view still sees the buttons, for its taps
}

void OrbitControl::follow(const QPointF& at) {
    if (!gesture_->dragging) {
        // Until the threshold is passed lastAt stays at the press point, so the first drag step
        // covers the whole way from there.
        if (QLineF(gesture_->pressedAt, at).length() < SceneView::kDragDistance) return;
        gesture_->dragging = true;
    }
    const QPointF drag = at - gesture_->lastAt;
    // Updated even when there is no camera, so one that appears later does not jump by the
    // movement missed meanwhile.
    gesture_->lastAt = at;
    Entity* camera = cameraOf(view_);
    if (!camera || drag.isNull()) return;
    const OrbitPose pose{camera->transform(), *target_};
    const OrbitPose moved = gesture_->button == Qt::LeftButton
                                ? orbited(pose, drag)
                                : panned(pose, drag, camera->camera()->verticalFieldOfView, view_.height());
    camera->setTransform(moved.camera);
    // A pan shifts the target along with the camera, and the next orbit or dolly must use the
    // shifted one; an orbit returns it unchanged.
    target_ = moved.target;
    view_.requestRedraw();
}

void OrbitControl::dolly(double steps) {
    Entity* camera = cameraOf(view_);
    if (!camera || resetDistance_ <= 0 || steps == 0) return;
    const OrbitPose pose{camera->transform(), *target_};
    camera->setTransform(dollied(pose, steps, resetDistance_ * kNearestPart, resetDistance_ * kFarthestPart).camera);
    view_.requestRedraw();
}

}  // namespace varnholt::scene
