#pragma once
// The ground of the simulator's cards and list rows: a rounded rectangle filled with
// white at 4 % opacity, stretched over the whole widget.
#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace varnholt {

/// The fill of a card: white at 4 % opacity.
QColor cardFill();

/// Fills `area` with the card ground, corners rounded by `radius`.
void paintCardGround(QPainter& painter, const QRectF& area, qreal radius);

/// A widget drawn on the card ground; its layout holds the content.
class CardFrame : public QWidget {
    Q_OBJECT

public:
    explicit CardFrame(qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
};

}  // namespace varnholt
