#pragma once
// The series strip as the DICOM screen places it: the strip at the screen's strip width
// (150 at first, 100 to 320) followed by a 5-wide grip that changes that width by dragging.
// The screen shows it while the series strip is switched on and a study is open.
#include <QWidget>

#include <optional>

namespace varnholt {

class DICOMPreviewStrip;
class DICOMWorkspace;

class DICOMSeriesSidebar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInitialWidth = 150;
    static constexpr int kMinimumWidth = 100;
    static constexpr int kMaximumWidth = 320;
    static constexpr int kGripWidth = 5;

    explicit DICOMSeriesSidebar(DICOMWorkspace* workspace, QWidget* parent = nullptr);

    DICOMPreviewStrip* strip() const { return strip_; }
    QWidget* grip() const { return grip_; }
    int stripWidth() const { return width_; }
    /// The width a drag gives: the width at its start plus its horizontal travel, clamped.
    static int draggedWidth(int start, int travel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStripWidth(int width);

    DICOMPreviewStrip* strip_;
    QWidget* grip_;
    int width_ = kInitialWidth;
    std::optional<int> dragStart_;     // global x where the drag began
    std::optional<int> initialWidth_;  // the width when it began
};

}  // namespace varnholt
