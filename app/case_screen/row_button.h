#pragma once
// A plain button that fills its row: the caller lays its labels out in the button's own
// layout, and they are only decoration (clicks and hover are the button's). It lies on a
// rounded ground of one colour, none when the colour is fully transparent; under the
// pointer the ground brightens a little.
#include <QAbstractButton>
#include <QColor>

namespace varnholt {

class RowButton final : public QAbstractButton {
    Q_OBJECT

public:
    RowButton(const QColor& ground, qreal radius, QWidget* parent = nullptr);

    QColor ground() const { return ground_; }
    void setGround(const QColor& ground);

    /// Makes `label` (or any child) part of the button's face: it takes no clicks.
    static void decorate(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ground_;
    qreal radius_;
};

}  // namespace varnholt
