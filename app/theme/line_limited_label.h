#pragma once
// A plain-text label that wraps its text over at most a given number of lines; text
// beyond the last line is cut with "…". It asks for the height its lines need at the
// width it gets.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace varnholt {

class LineLimitedLabel final : public QWidget {
    Q_OBJECT

public:
    LineLimitedLabel(int maximumLines, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    /// The lines shown at the current width.
    QStringList shownLines() const { return linesFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;

    int maximumLines_;
    QColor colour_;
    QString text_;
};

}  // namespace varnholt
