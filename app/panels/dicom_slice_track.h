#pragma once
// The slice track along the right edge of a panel's image area: a rail with a capsule
// thumb whose place shows where the shown slice lies in its range. A press or a drag
// anywhere on it jumps to the slice under the pointer: in 2D and compare the frame of the
// pane within the frames the workspace allows, in MPR the panel's plane along its path
// through the volume. Every press first makes the panel active.
//
// The arithmetic is in free functions so the thumb and press mapping are tested without a
// widget; the widget keeps no state and redraws from the workspace.
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "volume/dicom_slice_path.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_pane_watch.h"

namespace varnholt {

/// The track's width, set by the panel.
inline constexpr int kSliceTrackWidth = 14;
/// The thumb's size.
inline constexpr double kSliceThumbWidth = 9;
inline constexpr double kSliceThumbHeight = 36;

/// How far the thumb's top may move below the track's top: max(height − 37, 0).
double sliceTrackTravel(double height);
/// The thumb's place for frame `frameIndex` of `range`, 0 at the top; not clamped.
double sliceTrackFraction(int frameIndex, DICOMFrameRange range);
/// The thumb's place for an MPR plane: where its crosshair lies along the path, 0.5
/// without a path or with an empty one.
double sliceTrackFraction(const std::optional<DICOMSlicePath>& path);
/// The thumb's place for panel `index` of the workspace.
double sliceTrackFraction(const DICOMWorkspace& workspace, int index);
/// The fraction a press at `y` points of a track `height` high asks for: the thumb's
/// centre follows the pointer, clamped to 0 … 1.
double sliceTrackPressFraction(double y, double height);
/// The frame of `range` at fraction `f`: lower + f × (count − 1), halves away from zero.
int sliceTrackFrame(double f, DICOMFrameRange range);
/// A press or drag step at `y` on the track of panel `index`, `height` high, once the
/// panel is active: moves its plane to that place of its path (MPR; nothing without a
/// volume) or shows the frame under the pointer in the active pane.
void pressSliceTrack(DICOMWorkspace& workspace, int index, double y, double height);

class DICOMSliceTrack final : public QWidget {
    Q_OBJECT

public:
    DICOMSliceTrack(DICOMWorkspace* workspace, int index, QWidget* parent = nullptr);
    ~DICOMSliceTrack() override;

    /// Called first at every press and drag step: makes the panel active.
    void setOnFocus(std::function<void()> onFocus) { onFocus_ = std::move(onFocus); }
    /// The thumb's place now.
    double fraction() const;
    /// The thumb's rectangle in the track.
    QRectF thumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void watchPane();
    void followWorkspace();

    DICOMWorkspace* workspace_;
    int index_;
    DICOMPaneWatch paneWatch_;
    std::function<void()> onFocus_;
};

}  // namespace varnholt
