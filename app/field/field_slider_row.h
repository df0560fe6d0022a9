#pragma once
// The slider row of the field's side columns: the title, a flexible space and the value
// with 0 to 2 fraction digits in the current locale followed directly by a suffix, over a
// slider of real values in steps of 0.01. The range follows the stage's state, so it is
// given with each value shown. The slider takes the wheel only while it has the focus, so
// a wheel over it scrolls the column. A disabled row shows its title and value muted over a
// slider without its filled groove.
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace varnholt {

class ModelSlider;

/// `value` rounded to 2 fraction digits, written with as few of them as it needs (none
/// for a whole number) in the current locale, then `suffix`: "54 мм", "12,5 мм".
QString fieldSliderValue(double value, const QString& suffix);

class FieldSliderRow final : public QWidget {
    Q_OBJECT

public:
    /// `write` receives every value the user moves the slider to.
    FieldSliderRow(const QString& title, const QString& suffix, std::function<void(double)> write,
                   QWidget* parent = nullptr);

    /// Shows `value` within `minimum` … `maximum`.
    void showValue(double value, double minimum, double maximum);

    ModelSlider* slider() const { return slider_; }
    QString valueText() const;
    double minimum() const;
    double maximum() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showEnabled();

    QString suffix_;
    QLabel* title_;
    QLabel* value_;
    ModelSlider* slider_;
};

}  // namespace varnholt
