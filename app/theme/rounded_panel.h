#pragma once
// The rounded ground cards and list rows lie on: a rectangle with rounded corners filled
// with one colour, painted by hand or behind a widget's own layout.
#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace varnholt {

/// Fills `area` with `fill`, corners rounded by `radius`.
void paintRoundedGround(QPainter& painter, const QRectF& area, qreal radius, const QColor& fill);

/// A widget on a rounded rectangle filled with one colour; its content is laid out as usual.
class RoundedPanel : public QWidget {
    Q_OBJECT

public:
    RoundedPanel(const QColor& fill, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    qreal radius_;
};

}  // namespace varnholt
