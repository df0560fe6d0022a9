#pragma once
// One viewer pane: the series it shows, the frame shown, the decoded image of that frame,
// the pane's own display state and the measurements drawn on its images. Panes are shared by reference (the workspace's list,
// the views and a running image load all see the same object) and live on the UI thread.
// A write of a value equal to the stored one announces nothing, except `frames` and
// `image`, which announce every write.
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

#include "dicom/dicom_frame.h"
#include "dicom/dicom_image.h"
#include "dicom/dicom_series.h"
#include "dicom/dicom_window.h"
#include "platform/tasks/task_handle.h"
#include "volume/dicom_slice_index.h"
#include "workspace/dicom_measurements.h"

namespace varnholt {

class DICOMPane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<std::string> seriesID READ seriesID WRITE setSeriesID NOTIFY seriesIDChanged)
    Q_PROPERTY(std::vector<DICOMFrame> frames READ frames WRITE setFrames NOTIFY framesChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(std::optional<DICOMImage> image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(DICOMWindow window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool linked READ linked WRITE setLinked NOTIFY linkedChanged)
    Q_PROPERTY(bool parked READ parked WRITE setParked NOTIFY parkedChanged)
    Q_PROPERTY(bool synchronized READ synchronized WRITE setSynchronized NOTIFY synchronizedChanged)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted NOTIFY invertedChanged)
    Q_PROPERTY(bool flipHorizontal READ flipHorizontal WRITE setFlipHorizontal NOTIFY flipHorizontalChanged)
    Q_PROPERTY(bool flipVertical READ flipVertical WRITE setFlipVertical NOTIFY flipVerticalChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(int rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(int resetRevision READ resetRevision WRITE setResetRevision NOTIFY resetRevisionChanged)
    Q_PROPERTY(
        varnholt::DICOMMeasurements measurements READ measurements WRITE setMeasurements NOTIFY measurementsChanged)

public:
    /// The window of a pane that has shown no image yet.
    static constexpr DICOMWindow kInitialWindow{100, 200, false, false};

    /// An empty pane with a new identity.
    DICOMPane();
    /// Cancels the running image load.
    ~DICOMPane() override;

    /// Fixed for the pane's life; the canvas keys per-pane drawing state by it.
    const QUuid& identity() const { return identity_; }

    const std::optional<std::string>& seriesID() const { return seriesID_; }
    void setSeriesID(std::optional<std::string> id);
    const std::vector<DICOMFrame>& frames() const { return frames_; }
    void setFrames(std::vector<DICOMFrame> frames);
    int index() const { return index_; }
    void setIndex(int index);
    const std::optional<DICOMImage>& image() const { return image_; }
    void setImage(std::optional<DICOMImage> image);
    const DICOMWindow& window() const { return window_; }
    void setWindow(const DICOMWindow& window);
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    bool linked() const { return linked_; }
    void setLinked(bool linked);
    bool parked() const { return parked_; }
    void setParked(bool parked);
    bool synchronized() const { return synchronized_; }
    void setSynchronized(bool synchronized);
    bool inverted() const { return inverted_; }
    void setInverted(bool inverted);
    bool flipHorizontal() const { return flipHorizontal_; }
    void setFlipHorizontal(bool flip);
    bool flipVertical() const { return flipVertical_; }
    void setFlipVertical(bool flip);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    int rotation() const { return rotation_; }
    void setRotation(int degrees);
    int resetRevision() const { return resetRevision_; }
    void setResetRevision(int revision);
    /// The finished measurements of every image the pane's canvases have shown; kept
    /// through view modes and grid layouts, and through a change of series.
    const DICOMMeasurements& measurements() const { return measurements_; }
    void setMeasurements(DICOMMeasurements measurements);

    /// Slice index of `frames`, rebuilt or copied together with them. Not observed.
    const std::optional<DICOMSliceIndex>& alignment() const { return alignment_; }
    void setAlignment(std::optional<DICOMSliceIndex> alignment) { alignment_ = std::move(alignment); }
    /// The running load of the shown frame (empty when none ran). Not observed.
    const platform::TaskHandle& request() const { return request_; }
    void setRequest(platform::TaskHandle request) { request_ = std::move(request); }

    /// The frame at `index`, or nothing when `index` is outside `frames`.
    std::optional<DICOMFrame> frame() const;

    /// Shows `series` at frame `index` (the middle slice when none is given), clamped to
    /// the frames. Cancels the running load first and marks the pane as not loading, so a
    /// pane whose new series has nothing to load never stays "loading". When the series
    /// changes, the frames and slice index come from `copy` if it shows the same series
    /// (else they are built), the image is dropped, the view is reset and `resetRevision`
    /// grows by one; the window is left for the new series' first image. In every case the
    /// pane ends linked, not parked and not synchronised. Loads nothing.
    void prepare(const DICOMSeries& series, std::optional<int> index, const DICOMPane* copy);

signals:
    void seriesIDChanged();
    void framesChanged();
    void indexChanged();
    void imageChanged();
    void windowChanged();
    void loadingChanged();
    void linkedChanged();
    void parkedChanged();
    void synchronizedChanged();
    void invertedChanged();
    void flipHorizontalChanged();
    void flipVerticalChanged();
    void zoomChanged();
    void rotationChanged();
    void resetRevisionChanged();
    void measurementsChanged();

private:
    QUuid identity_;
    std::optional<std::string> seriesID_;
    std::vector<DICOMFrame> frames_;
    int index_ = 0;
    std::optional<DICOMImage> image_;
    DICOMWindow window_ = kInitialWindow;
    bool loading_ = false;
    bool linked_ = true;
    bool parked_ = false;
    bool synchronized_ = false;
    bool inverted_ = false;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    double zoom_ = 1.0;
    int rotation_ = 0;
    int resetRevision_ = 0;
    DICOMMeasurements measurements_;
    std::optional<DICOMSliceIndex> alignment_;
    platform::TaskHandle request_;
};

/// Panes are shared: the workspace owns them, views hold them while they show them.
using DICOMPaneRef = std::shared_ptr<DICOMPane>;

}  // namespace varnholt
