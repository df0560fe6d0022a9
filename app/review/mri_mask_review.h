#pragma once
// The sheet "Сверка контура с МРТ": one native slice of the volume at a time, as the plain
// source frame and the same frame with one mask label's outline, side by side with one
// shared zoom and pan, the patient directions at the edges, the slice controls, the jumps
// to the label's first and last slice and "В MPR", which sends the crosshair to a voxel of
// the label on the slice shown. Every slice visited is rendered once in the background; a
// result arriving for a slice no longer shown is dropped.
//
// A window-modal sheet of its parent's window: the opener calls open(). Escape and
// "Закрыть" close the sheet alone; Return presses nothing.
#include <QDialog>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "platform/tasks/task_handle.h"
#include "reconstruction/mri_mask_slice.h"
#include "reconstruction/mri_segmentation.h"
#include "volume/dicom_volume.h"

class QLabel;
class QStackedLayout;

namespace varnholt {

class BusyNotice;
class ContentUnavailable;
class CorvasseButton;
class MRIMaskPane;
class ModelSlider;

class MRIMaskReview final : public QDialog {
    Q_OBJECT

public:
    /// How a slice is drawn, on a background thread.
    using Renderer = std::function<MRIMaskSlice(const DICOMVolume&, const DICOMWindow&, const MRISegmentation&,
                                                std::uint8_t, int, std::stop_token)>;

    /// The zooms the sheet steps through.
    static constexpr double kMinimumZoom = 1;
    static constexpr double kMaximumZoom = 8;

    /// The check of `label` starting on `slice` (reported, not clamped, when it lies
    /// outside the volume). "В MPR" closes the sheet, then calls `returnToMPR` with the
    /// patient point of the target voxel. `render` draws the slices (tests hold or fail
    /// their renders through it).
    MRIMaskReview(DICOMVolume volume, DICOMWindow window, MRISegmentation segmentation, std::uint8_t label, int slice,
                  std::function<void(DICOMVector)> returnToMPR, QWidget* parent = nullptr,
                  Renderer render = &MRIMaskSlice::render);
    ~MRIMaskReview() override;

    int slice() const { return slice_; }
    int slices() const { return volume_.dimensions[2]; }
    double zoom() const { return zoom_; }
    /// The pan both panes share, already clamped; a drag in progress is not in it.
    QPointF pan() const { return pan_; }
    /// The render of the slice shown, or nothing while it is prepared or failed.
    const MRIMaskSlice* current() const;
    /// The message of the shown slice's failed render.
    const std::optional<QString>& error() const { return error_; }

    /// Goes to `slice`, clamped to the volume; nothing when it is already shown.
    void showSlice(int slice);
    /// One zoom step: in for a positive `direction`, out otherwise; the pan starts afresh.
    void stepZoom(int direction);
    /// Zoom 1, no pan.
    void fit();

    CorvasseButton* mprButton() const { return mpr_; }
    CorvasseButton* closeButton() const { return close_; }
    CorvasseButton* backButton() const { return back_; }
    CorvasseButton* forwardButton() const { return forward_; }
    CorvasseButton* firstButton() const { return first_; }
    CorvasseButton* lastButton() const { return last_; }
    CorvasseButton* smallerButton() const { return smaller_; }
    CorvasseButton* fitButton() const { return fit_; }
    CorvasseButton* largerButton() const { return larger_; }
    ModelSlider* slider() const { return slider_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* nameLabel() const { return labelName_; }
    QLabel* voxelLabel() const { return voxel_; }
    QLabel* directionLabel() const { return direction_; }
    QLabel* windowLabel() const { return windowLevel_; }
    QLabel* photometricLabel() const { return photometric_; }
    QLabel* sliceLabel() const { return sliceText_; }
    QLabel* countLabel() const { return count_; }
    QLabel* zoomLabel() const { return zoomText_; }
    MRIMaskPane* sourcePane() const { return sourcePane_; }
    MRIMaskPane* contourPane() const { return contourPane_; }
    BusyNotice* preparing() const { return preparing_; }
    ContentUnavailable* unavailable() const { return unavailable_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeMetadata();
    QWidget* makeImageArea();
    QWidget* makeControls();

    /// Renders the shown slice in the background, the older render cancelled.
    void load();
    void cancelLoad();
    void goToMPR();
    void drag(QPointF translation);
    void endDrag(MRIMaskPane* pane, QPointF translation);
    void setZoom(double zoom);
    /// Brings every widget in line with the state.
    void refresh();
    void refreshView();

    DICOMVolume volume_;
    DICOMWindow window_;
    MRISegmentation segmentation_;
    std::uint8_t label_;
    int slice_;
    std::function<void(DICOMVector)> returnToMPR_;
    Renderer render_;

    std::optional<MRIMaskSlice> rendered_;
    std::optional<QString> error_;
    double zoom_ = kMinimumZoom;
    QPointF pan_, drag_;
    platform::TaskHandle task_;
    /// The source buffer the panes show, so a refresh does not wrap the same render again.
    const void* drawn_ = nullptr;

    CorvasseButton* mpr_ = nullptr;
    CorvasseButton* close_ = nullptr;
    CorvasseButton* back_ = nullptr;
    CorvasseButton* forward_ = nullptr;
    CorvasseButton* first_ = nullptr;
    CorvasseButton* last_ = nullptr;
    CorvasseButton* smaller_ = nullptr;
    CorvasseButton* fit_ = nullptr;
    CorvasseButton* larger_ = nullptr;
    ModelSlider* slider_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* labelName_ = nullptr;
    QLabel* voxel_ = nullptr;
    QLabel* direction_ = nullptr;
    QLabel* windowLevel_ = nullptr;
    QLabel* photometric_ = nullptr;
    QLabel* sliceText_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* zoomText_ = nullptr;
    QStackedLayout* imagePages_ = nullptr;
    QWidget* panes_ = nullptr;
    MRIMaskPane* sourcePane_ = nullptr;
    MRIMaskPane* contourPane_ = nullptr;
    BusyNotice* preparing_ = nullptr;
    ContentUnavailable* unavailable_ = nullptr;
};

}  // namespace varnholt
