#pragma once
// One slice of a teaching volume cut across one voxel axis (0, 1, 2: I, J, K): the axis
// and slice number, the slice as a grey image in its physical proportions in a black band
// 300 high, a slider over the slices of the axis and the line that says how the plane lies
// in the patient. The slider's position (a fraction of the axis, 0.5 at first) belongs to
// the panel and stays when the panel is given another volume. Every move to another slice
// cuts the slice from the volume again; nothing is cached.
#include <QImage>
#include <QWidget>

#include <memory>

class QLabel;
class QSlider;

namespace varnholt {

struct NiftiVolume;
class ModelSlider;

/// The height of the band the slice image is drawn in.
inline constexpr int kSliceBandHeight = 300;
/// The slider's steps from one end to the other.
inline constexpr int kSliceSliderSteps = 100000;

/// The black band the slice is drawn in, as wide as the panel.
class SliceBand final : public QWidget {
    Q_OBJECT

public:
    explicit SliceBand(QWidget* parent = nullptr);

    void setPicture(QImage picture, double aspect);
    const QImage& picture() const { return picture_; }
    double aspect() const { return aspect_; }
    /// Where the image lies in the band.
    QRectF imageBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    double aspect_ = 1;
};

class SlicePanel final : public QWidget {
    Q_OBJECT

public:
    /// The panel across `axis` of `volume` (not null), at the middle of the axis.
    SlicePanel(std::shared_ptr<const NiftiVolume> volume, int axis, QWidget* parent = nullptr);
    ~SlicePanel() override;

    int axis() const { return axis_; }
    const std::shared_ptr<const NiftiVolume>& volume() const { return volume_; }
    /// Shows `volume` (not null) at the slider's position as it stands.
    void setVolume(std::shared_ptr<const NiftiVolume> volume);

    /// The slider's position, 0…1.
    double fraction() const { return fraction_; }
    /// The slice shown: sliceIndex(fraction, slices of the axis).
    int index() const { return index_; }

    QLabel* caption() const { return caption_; }
    SliceBand* band() const { return band_; }
    QSlider* slider() const;
    QLabel* planeCaption() const { return plane_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setFraction(double fraction);
    /// Cuts the slice again and refreshes the captions.
    void redraw();

    std::shared_ptr<const NiftiVolume> volume_;
    int axis_;
    double fraction_ = 0.5;
    int index_ = 0;
    QLabel* caption_ = nullptr;
    SliceBand* band_ = nullptr;
    ModelSlider* slider_ = nullptr;
    QLabel* plane_ = nullptr;
};

}  // namespace varnholt
