#pragma once
// A button drawn without chrome: its children (laid out by the caller) on a rounded
// ground of one colour. The cabinet's tabs, list rows and file rows are such buttons;
// disabled, the whole button is drawn faded.
#include <QAbstractButton>
#include <QColor>

namespace varnholt {

class CabinetPlainButton : public QAbstractButton {
    Q_OBJECT

public:
    CabinetPlainButton(int cornerRadius, QWidget* parent = nullptr);

    QColor ground() const { return ground_; }
    void setGround(const QColor& ground);
    /// A line of one point around the ground; transparent: none.
    QColor outline() const { return outline_; }
    void setOutline(const QColor& outline);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int cornerRadius_;
    QColor ground_ = Qt::transparent;
    QColor outline_ = Qt::transparent;
};

/// Lets clicks on `child` (a label inside a plain button) reach the button.
void passClicks(QWidget* child);

}  // namespace varnholt
