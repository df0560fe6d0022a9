#pragma once
// A label of a symbol and a text on one line, in one font and one colour: the symbol as
// tall as a line of the text, then the text (plain, never rich). Without a symbol name it
// is the text alone. Set to wrap, the text stays on one line while its row has room for
// it and wraps at word boundaries within the row once it has not, the symbol beside its
// first line; it then asks for no more width than its longest word.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

namespace varnholt {

class SymbolLabel final : public QWidget {
    Q_OBJECT

public:
    SymbolLabel(const QString& symbolName, const QString& text, const QFont& font, const QColor& colour,
                QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString symbolName() const { return symbolName_; }
    void setSymbolName(const QString& symbolName);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    bool wordWrap() const;
    void setWordWrap(bool wrap);
    /// The label that holds the text.
    QLabel* textLabel() const { return text_; }

    QSize sizeHint() const override;

private:
    void refreshSymbol();

    QString symbolName_;
    QColor colour_;
    QLabel* symbol_;
    QLabel* text_;
};

}  // namespace varnholt
