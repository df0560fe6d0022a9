/*
 * Maps frames, MPR planes and pointer heights to fractions of the rail and back, and draws the
 * result as a capsule thumb. Painting runs from the workspace through sliceTrackFraction to
 * thumbRect. A press or drag runs through sliceTrackPressFraction into the workspace, whose
 * signals then bring the repaint; the mouse handlers do not move the thumb themselves.
 */
#include "panels/dicom_slice_track.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "panels/dicom_panel_content.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

double sliceTrackTravel(double height) { return std::max(height - (kSliceThumbHeight + 1), 0.0); }

// The upper end is exclusive, so the last frame lands on 1: in 10 … 20, frame 19 gives 9 / 9. The
// divisor is at least 1, so a range of one frame gives 0 instead of dividing by zero.
double sliceTrackFraction(int frameIndex, DICOMFrameRange range) {
    const int count = range.upper - range.lower;
    return static_cast<double>(frameIndex - range.lower) / static_cast<double>(std::max(count - 1, 1));
}

double sliceTrackFraction(const std::optional<DICOMSlicePath>& path) { return path ? path->fraction() : 0.5; }

double sliceTrackFraction(const DICOMWorkspace& workspace, int index) {
    if (workspace.mode() == DICOMViewMode::mpr) return sliceTrackFraction(workspace.slicePath(panelPlane(index)));
    const DICOMPaneRef pane = workspace.pane(index);
    return sliceTrackFraction(pane->index(), workspace.frameRange(*pane));
}

// Half the thumb, 18, comes off so that its centre meets the pointer: at height 400 the travel is
// 363, and y = 199.5 gives 181.5 / 363 = 0.5. A travel under 1 is not divided by; the clamped
// offset then gives 0 down to y = 18 and 1 from y = 19.
double sliceTrackPressFraction(double y, double height) {
    const double travel = sliceTrackTravel(height);
    const double offset = y - kSliceThumbHeight / 2;
    const double f = travel >= 1 ? offset / travel : offset;
    return std::clamp(f, 0.0, 1.0);
}

int sliceTrackFrame(double f, DICOMFrameRange range) {
    const int count = range.upper - range.lower;
    // Reverses sliceTrackFraction: in 10 … 20, f = 0.5 gives 4.5, rounded to 5, so frame 15.
    return range.lower + static_cast<int>(std::round(f * static_cast<double>(count - 1)));
}

void pressSliceTrack(DICOMWorkspace& workspace, int index, double y, double height) {
    const double f = sliceTrackPressFraction(y, height);
    if (workspace.mode() == DICOMViewMode::mpr) {
        workspace.movePlane(panelPlane(index), f);
        return;
    }
    // The range comes from pane `index` but the frame goes to the active pane, so the caller has
    // to make this panel active first.
    workspace.setActiveFrame(sliceTrackFrame(f, workspace.frameRange(*workspace.pane(index))));
}

DICOMSliceTrack::DICOMSliceTrack(DICOMWorkspace* workspace, int index, QWidget* parent)
    : QWidget(parent), workspace_(workspace), index_(index) {
    setFixedWidth(kSliceTrackWidth);
    setAccessibleName(QStringLiteral("Прокрутка срезов"));
    setCursor(Qt::PointingHandCursor);
    using W = DICOMWorkspace;
    // The braced list deduces a single type, so the signals in it must share one signature.
    for (auto signal :
         {&W::modeChanged, &W::activePanelChanged, &W::panesChanged, &W::demoEdgesChanged, &W::fullFramesOnlyChanged,
          &W::volumeChanged, &W::crosshairChanged, &W::individualCursorsChanged, &W::synchronizeChanged,
          &W::obliqueYawChanged, &W::obliquePitchChanged})
        connect(workspace_, signal, this, &DICOMSliceTrack::followWorkspace);
    watchPane();
}

DICOMSliceTrack::~DICOMSliceTrack() = default;

void DICOMSliceTrack::followWorkspace() {
    // The panel may hold another pane after the change, so the watch is renewed before the
    // repaint.
    watchPane();
    update();
}

void DICOMSliceTrack::watchPane() {
    const DICOMPaneRef pane = workspace_->pane(index_);
    paneWatch_.follow(pane, {&DICOMPane::framesChanged, &DICOMPane::indexChanged}, this, [this] { update(); });
}

double DICOMSliceTrack::fraction() const { return sliceTrackFraction(*workspace_, index_); }

QRectF DICOMSliceTrack::thumbRect() const {
    const double top = sliceTrackTravel(height()) * fraction();
    return {(width() - kSliceThumbWidth) / 2, top, kSliceThumbWidth, kSliceThumbHeight};
}

void DICOMSliceTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CorvasseTheme::base());
    painter.fillRect(QRectF((width() - 2) / 2.0, 0, 2, height()), CorvasseTheme::line());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF thumb = thumbRect();
    const bool active = workspace_->activePanel() == index_;
    QPainterPath capsule;
    capsule.addRoundedRect(thumb, thumb.width() / 2, thumb.width() / 2);
    painter.fillPath(capsule, active ? CorvasseTheme::accent() : CorvasseTheme::muted());
    // The grip: three short heavy strokes across the thumb's middle.
    painter.setPen(QPen(CorvasseTheme::base(), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = thumb.center();
    for (int line = -1; line <= 1; ++line)
        painter.drawLine(QPointF(centre.x() - 2.2, centre.y() + 2.2 * line),
                         QPointF(centre.x() + 2.2, centre.y() + 2.2 * line));
}

void DICOMSliceTrack::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (onFocus_) onFocus_();
    pressSliceTrack(*workspace_, index_, event->position().y(), height());
}

void DICOMSliceTrack::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held buttons are tested.
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (onFocus_) onFocus_();
    pressSliceTrack(*workspace_, index_, event->position().y(), height());
}

}  // namespace varnholt
