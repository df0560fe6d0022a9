#pragma once
// The teaching MRI screen: one NIfTI-1 volume, either a file the user opens or a sequence
// (T2, T1) of the teaching case that comes with the program. It says where the volume
// came from, its grid and voxel size and whether it has an orientation matrix, shows one
// slice panel per voxel axis and a button that drops the volume from memory; without a
// volume a card asks for one. Below stand the fixed notes on what the teaching view does
// and does not do. The screen holds no volume state: it follows the model (loading, error,
// volume) and acts through it. The three panels keep their slider positions while one
// volume replaces another; after the volume was dropped, new panels start at the middle.
#include <QScrollArea>

#include <array>

class QLabel;
class QUrl;

namespace varnholt {

class ActionIcon;
class BusyNotice;
class CaptionLink;
class CorvasseButton;
class NiftiImagingModel;
class SlicePanel;
struct NiftiVolume;

/// The public record page of the dataset the teaching case comes from.
QUrl teachingDatasetRecord();

/// "256 × 256 × 15 · 0.70 × 0.70 × 4.00 мм": the voxel counts, then the voxel sizes with
/// two decimals whatever the locale.
QString volumeGridLine(const NiftiVolume& volume);

class NiftiImagingView final : public QScrollArea {
    Q_OBJECT

public:
    /// The screen over `model`, which must outlive it.
    NiftiImagingView(NiftiImagingModel* model, QWidget* parent = nullptr);

    CorvasseButton* openButton() const { return open_; }
    BusyNotice* progress() const { return progress_; }
    ActionIcon* lessonTile(const QString& sequence) const;
    CaptionLink* sourceLink() const { return source_; }
    QLabel* errorLine() const { return error_; }
    /// The provenance, grid and orientation lines, the panels and the clear button.
    QWidget* volumeBlock() const { return volumeBlock_; }
    QLabel* provenanceLine() const { return provenance_; }
    QLabel* gridLine() const { return grid_; }
    QLabel* orientationLine() const { return orientation_; }
    /// The panel across `axis` (0…2); null without a volume.
    SlicePanel* panel(int axis) const { return panels_.at(static_cast<std::size_t>(axis)); }
    CorvasseButton* clearButton() const { return clear_; }
    QWidget* emptyCard() const { return emptyCard_; }

private:
    QWidget* buildHeader();
    QWidget* buildLessonRow();
    QWidget* buildVolumeBlock();
    QWidget* buildEmptyCard();
    void refreshLoading();
    void refreshError();
    void refreshVolume();

    NiftiImagingModel* model_;
    CorvasseButton* open_ = nullptr;
    BusyNotice* progress_ = nullptr;
    ActionIcon* t2_ = nullptr;
    ActionIcon* t1_ = nullptr;
    CaptionLink* source_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* volumeBlock_ = nullptr;
    QLabel* provenance_ = nullptr;
    QLabel* grid_ = nullptr;
    QLabel* orientation_ = nullptr;
    QWidget* panelRow_ = nullptr;
    std::array<SlicePanel*, 3> panels_{};
    CorvasseButton* clear_ = nullptr;
    QWidget* emptyCard_ = nullptr;
};

}  // namespace varnholt
