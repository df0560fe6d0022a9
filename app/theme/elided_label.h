#pragma once
// A one-line plain-text label that may be narrower than its text: it shows as much of the
// text as fits, cut at the end with "…", and then carries the whole text as its tooltip.
// It asks for the whole text's width and accepts any width down to the ellipsis alone.
#include <QLabel>
#include <QString>

class QColor;
class QFont;

namespace varnholt {

class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    ElidedLabel(const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    /// The whole text; text() is the part shown.
    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The label's size for one line of `text`.
    QSize lineSize(const QString& text) const;
    void elide();

    QString fullText_;
};

}  // namespace varnholt
