#pragma once
// The preview at the top of the field's section column: the sagittal slice through the
// centre fitted into the column's width and at most 178 points high on a black rounded
// rectangle, with the "plus.viewfinder" mark where the centre lies; a busy indicator at
// least 140 points high while no preview is at hand.
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

class QProgressBar;

namespace varnholt {

struct FieldStagePreview;

class FieldPreviewImage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumHeight = 178;
    static constexpr int kBusyHeight = 140;

    /// `hintWidth`: the width it asks for, that of the column it is placed in.
    explicit FieldPreviewImage(int hintWidth, QWidget* parent = nullptr);

    void showPreview(const std::optional<FieldStagePreview>& preview);
    bool hasPreview() const { return !image_.isNull(); }
    /// Where the mark is drawn (its centre), in the widget.
    std::optional<QPointF> markCentre() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The rectangle the image is drawn in.
    QRectF imageRect() const;

    int hintWidth_;
    QImage image_;
    QPointF point_;
    QProgressBar* busy_;
};

}  // namespace varnholt
