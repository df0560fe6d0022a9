#pragma once
// A horizontal slider over a range of real values, in steps of 1 / `scale`, that writes
// every position the user gives it at once. The model's value is shown with showValue(),
// which sets no value back and leaves the slider alone while the user drags it.
#include <QSlider>

#include <functional>

namespace varnholt {

class ModelSlider final : public QSlider {
    Q_OBJECT

public:
    /// `minimum` and `maximum` are multiples of 1 / `scale`; `write` receives each value
    /// the user moves to, the bounds exactly.
    ModelSlider(double minimum, double maximum, int scale, const QString& accessibleName,
                std::function<void(double)> write, QWidget* parent = nullptr);

    /// The value of the slider's position.
    double realValue() const;
    /// Changes the range (multiples of 1 / `scale`, rounded to them otherwise) without
    /// writing the value the slider is moved to by the change.
    void setRealRange(double minimum, double maximum);
    /// Moves to `value` (clamped to the range) unless the user is dragging.
    void showValue(double value);

private:
    int scale_;
};

}  // namespace varnholt
