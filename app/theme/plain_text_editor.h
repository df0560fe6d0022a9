#pragma once
// A multi-line editor of plain text only. Pasting and dropping insert the text of what is
// offered, never its formatting; an empty clipboard (no data at all, or data without
// text) inserts nothing. Qt's own insertion reads the offered data as rich text and image
// as well, which with nothing on the clipboard ends the program.
#include <QPlainTextEdit>

namespace varnholt {

class PlainTextEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace varnholt
