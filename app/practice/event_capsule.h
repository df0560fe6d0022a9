#pragma once
// The capsule of the practice screen's event banner: red at 80 %, rounded to half its
// height, with the warning symbol before the active event's title. The title stands on
// one line where the field is wide enough and wraps at its words on a narrow one; the
// capsule is as tall as its lines need at the width it gets.
#include <QString>
#include <QWidget>

namespace varnholt {

class EventCapsule final : public QWidget {
    Q_OBJECT

public:
    explicit EventCapsule(QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSide() const;
    /// The width the symbol, its spacing and the padding take beside the title.
    int chromeWidth() const;
    /// The title's lines wrapped into a capsule `width` wide, as one bounding rectangle.
    QRect titleBounds(int width) const;

    QString title_;
};

}  // namespace varnholt
