#pragma once
// A plain-text label (never rich text) that wraps at word boundaries within the width it
// is given, with a fixed extra gap between its lines; a line break in the text starts a
// new paragraph. It asks for the height its lines need at that width.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace varnholt {

class SpacedTextLabel final : public QWidget {
    Q_OBJECT

public:
    /// `lineGap`: the extra room between two lines, in logical pixels.
    SpacedTextLabel(const QString& text, const QFont& font, const QColor& colour, int lineGap,
                    QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    int lineGap() const { return lineGap_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Lays the text out at `width`; `paint`, when given, draws each line.
    int layOut(int width, QPainter* paint) const;

    QString text_;
    QColor colour_;
    int lineGap_;
};

}  // namespace varnholt
