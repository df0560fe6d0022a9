#pragma once
// Read-only plain text that the user can select and copy with the mouse and the keyboard,
// without a frame or a ground of its own, as tall as its text at the width it is given.
// Lines wrap between words, and a word too long for a line (an address, a run without
// blanks) is broken wherever it must, so the text never asks for more width. Copying
// gives exactly the selected characters of the text, as plain text.
#include <QColor>
#include <QFont>
#include <QTextEdit>

namespace varnholt {

class SelectableTextView final : public QTextEdit {
    Q_OBJECT

public:
    SelectableTextView(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    /// The text as given, every character as it was.
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
};

}  // namespace varnholt
