#include "field/field_scene_view.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "field/field_caption_overlay.h"
#include "field/field_captions.h"
#include "field/field_scene_fixtures.h"
#include "field/field_stage.h"
#include "field/field_wheel.h"
#include "scene/scene_view.h"

namespace varnholt {

namespace {

constexpr int kSamples = 4;
/// How far the pointer moves, in points, before a press becomes a drag.
constexpr qreal kDragMinimum = 1;
/// How far a pinch strays from 1 before it zooms.
constexpr double kPinchMinimum = 0.01;
/// The ground: from this colour at the centre of the view to black at kGroundRadius points.
const QColor kGroundCentre = QColor::fromRgbF(0.1f, 0.16f, 0.2f);
constexpr qreal kGroundRadius = 420;

void paintGround(QPainter& painter, const QRectF& area) {
    QRadialGradient gradient(area.center(), kGroundRadius);
    gradient.setColorAt(0, kGroundCentre);
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(area, gradient);
}

}  // namespace

FieldSceneView::FieldSceneView(FieldStage& stage, QWidget* parent)
    : QWidget(parent), stage_(stage), view_(new scene::SceneView(this)), captions_(new FieldCaptionOverlay(this)) {
    setObjectName(QStringLiteral("fieldScene"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(view_, 0, 0);
    layers->addWidget(captions_, 0, 0);
    captions_->raise();

    addFieldSceneFixtures(stage_.rig().content());
    view_->setSamples(kSamples);
    view_->setBackdrop(paintGround);
    view_->setBorrowedContent(&stage_.rig().content());
    view_->installEventFilter(this);

    for (const auto change : {&FieldStage::settingsChanged, &FieldStage::displayChanged, &FieldStage::viewChanged,
                              &FieldStage::prepChanged}) {
        connect(&stage_, change, this, &FieldSceneView::refreshScene);
        connect(&stage_, change, this, &FieldSceneView::refreshCaptions);
    }
    connect(&stage_, &FieldStage::sceneReplaced, this, &FieldSceneView::refreshScene);
    // The stage places the rig after each of its steps; this places it for the state the
    // view starts on.
    stage_.updateRig();
    refreshScene();
    refreshCaptions();
}

// The stage places its rig after every step that moves it; the scene only needs drawing.
void FieldSceneView::refreshScene() { view_->requestRedraw(); }

void FieldSceneView::refreshCaptions() { captions_->showCaptions(fieldCaptions(stage_)); }

bool FieldSceneView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::NativeGesture) return handleGesture(static_cast<QNativeGestureEvent*>(event));
        handlePointer(event);
        // Without the mouse or the window the release or the pinch's end may never come.
        const QEvent::Type type = event->type();
        if (type == QEvent::UngrabMouse || type == QEvent::FocusOut || type == QEvent::WindowDeactivate ||
            type == QEvent::Hide) {
            endDrag();
            endPinch();
        }
    }
    // The scene view still sees every press and release (its taps).
    return QWidget::eventFilter(watched, event);
}

void FieldSceneView::handlePointer(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return;
            // A drag still going has lost its release; it ends before the new one starts.
            endDrag();
            pressedAt_ = mouse->position();
            return;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton)) return;
            const QPointF translation = mouse->position() - *pressedAt_;
            if (!dragging_ && QLineF(QPointF(), translation).length() < kDragMinimum) return;
            dragging_ = true;
            stage_.drag(translation, QSizeF(size()));
            return;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !pressedAt_) return;
            endDrag();
            return;
        }
        default:
            return;
    }
}

bool FieldSceneView::handleGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
        case Qt::BeginNativeGesture:
            // A pinch still going has lost its end; the new one zooms from the zoom now.
            endPinch();
            magnification_ = 1;
            return true;
        case Qt::ZoomNativeGesture: {
            // Each event gives the change of magnification since the one before.
            magnification_ = magnification_.value_or(1) + event->value();
            if (!magnifying_ && std::abs(*magnification_ - 1) < kPinchMinimum) return true;
            magnifying_ = true;
            stage_.magnify(*magnification_);
            return true;
        }
        case Qt::EndNativeGesture:
            endPinch();
            return true;
        default:
            return false;
    }
}

void FieldSceneView::endDrag() {
    pressedAt_.reset();
    if (std::exchange(dragging_, false)) stage_.endDrag();
}

void FieldSceneView::endPinch() {
    magnification_.reset();
    if (std::exchange(magnifying_, false)) stage_.endMagnify();
}

void FieldSceneView::wheelEvent(QWheelEvent* event) {
    const std::optional<double> step = fieldWheelStep(event->pixelDelta(), event->angleDelta());
    if (!step || stage_.videoVisible() || sheetOpen() || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    stage_.wheel(*step);
}

bool FieldSceneView::sheetOpen() const {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window()) return false;
    if (modal->windowModality() == Qt::ApplicationModal) return true;
    const QWidget* owner = modal->parentWidget();
    return owner && owner->window() == window();
}

}  // namespace varnholt
