#pragma once
// One labelled slider row of the reconstruction bar: the title, a continuous slider over a
// closed range of doubles (at most 145 pixels wide) and the value printed with a C-style
// format without the locale ("%.0f мм" prints 12.4 as "12 мм", "%.0f°" prints −45 as
// "-45°"), in fixed-width digits.
//
// The row shows a value it is given and reports the user's moves; it stores nothing of its
// own. A QSlider counts in integers, so the range is divided into kAdjustmentSteps equal
// steps, fine enough to feel continuous; a value between two steps is shown on the nearer.
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace varnholt {

/// A closed range of doubles, lower ≤ upper.
struct DICOMAdjustmentRange {
    double lower = 0;
    double upper = 1;
};

inline constexpr int kAdjustmentSteps = 10'000;

/// The slider position of `value`: its place in the range in steps, clamped to 0 … steps.
int adjustmentPosition(double value, DICOMAdjustmentRange range);
/// The value at slider position `position`: lower at 0, upper at kAdjustmentSteps.
double adjustmentValue(int position, DICOMAdjustmentRange range);
/// `value` printed with the C-style `format` (one floating-point conversion), without the
/// locale.
QString adjustmentText(const char* format, double value);

class DICOMAdjustment final : public QWidget {
    Q_OBJECT

public:
    DICOMAdjustment(const QString& title, DICOMAdjustmentRange range, const char* format, QWidget* parent = nullptr);

    /// Shows `value` on the slider and in the readout; reports nothing.
    void setValue(double value);
    /// Called with the new value whenever the user moves the slider.
    void setOnChange(std::function<void(double)> onChange) { onChange_ = std::move(onChange); }

    QString title() const { return title_; }
    QSlider* slider() const { return slider_; }
    QLabel* readout() const { return readout_; }

private:
    QString title_;
    DICOMAdjustmentRange range_;
    const char* format_;
    QSlider* slider_;
    QLabel* readout_;
    std::function<void(double)> onChange_;
};

}  // namespace varnholt
