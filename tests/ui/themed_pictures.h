#pragma once
// What the screenshot tests share: the program's theme (style, palette, font) installed for
// one test and put back afterwards for the other tests of the run, and the texts a picture
// shows cut.
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "theme/corvasse_theme.h"

namespace varnholt::test {

class ProgramTheme {
public:
    ProgramTheme()
        : styleName_(QApplication::style()->name()), palette_(QApplication::palette()), font_(QApplication::font()) {
        installCorvasseTheme(*qApp);
    }
    ~ProgramTheme() {
        QApplication::setStyle(QStyleFactory::create(styleName_));
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }
    ProgramTheme(const ProgramTheme&) = delete;
    ProgramTheme& operator=(const ProgramTheme&) = delete;

private:
    QString styleName_;
    QPalette palette_;
    QFont font_;
};

/// Visible texts of `root` shown cut: a label or button narrower than its one line, or a
/// wrapping label lower than its lines.
inline QStringList cutTexts(const QWidget& root) {
    QStringList cut;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty()) continue;
        const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                            : label->width() >= label->sizeHint().width();
        if (!fits) cut << label->text();
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root) && button->width() < button->sizeHint().width()) cut << button->text();
    return cut;
}

}  // namespace varnholt::test
