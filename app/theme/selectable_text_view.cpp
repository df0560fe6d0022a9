#include "theme/selectable_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <memory>

namespace varnholt {

SelectableTextView::SelectableTextView(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QTextEdit(parent), text_(text) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Reached by a click, not by Tab: a long chat would otherwise be a long way to tab through.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setFont(font);
    QPalette shown = palette();
    shown.setColor(QPalette::Text, colour);
    shown.setColor(QPalette::Base, Qt::transparent);
    setPalette(shown);
    document()->setDocumentMargin(0);
    setPlainText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

int SelectableTextView::heightForWidth(int width) const {
    // Laid out on a copy, so that asking leaves the shown layout alone.
    const int textWidth = std::max(1, width - 2 * frameWidth());
    if (std::abs(document()->textWidth() - textWidth) < 0.5)
        return int(std::ceil(document()->size().height())) + 2 * frameWidth();
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(font());
    copy->setTextWidth(textWidth);
    return int(std::ceil(copy->size().height())) + 2 * frameWidth();
}

QSize SelectableTextView::sizeHint() const {
    const int width = QTextEdit::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize SelectableTextView::minimumSizeHint() const { return {0, heightForWidth(width())}; }

QMimeData* SelectableTextView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    // The raw characters: toPlainText() would turn non-breaking spaces into blanks.
    QString selected = textCursor().selection().toRawText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    data->setText(selected);
    return data;
}

void SelectableTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    updateGeometry();
}

}  // namespace varnholt
