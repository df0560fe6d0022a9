#pragma once
// The grey picture of a drawing at a fixed height with its sites drawn over it, clipped to
// rounded corners; a single click chooses the site nearest to it (within reach).
#include <QWidget>

namespace varnholt {

class PainDrawing;
class PainSiteSelection;

class PainPicture final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 10;

    /// `drawing` must outlive the picture.
    PainPicture(const PainDrawing& drawing, PainSiteSelection& selection, int height, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const PainDrawing& drawing_;
    PainSiteSelection& selection_;
};

}  // namespace varnholt
