/*
 * Builds a centred title and note for a section without a screen of its own. The returned widget
 * owns both labels through Qt parenting.
 */
#include "shell/section_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

QWidget* makePlaceholder(const QString& title, const QString& note, QWidget* parent, QLabel** noteLabel) {
    auto* screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("sectionPlaceholder"));
    screen->setAccessibleName(title);
    auto* stack = new QVBoxLayout(screen);
    stack->setSpacing(6);
    // This stretch and the equal one at the end share the spare height, which keeps the text in
    // the vertical middle.
    stack->addStretch(1);
    QLabel* heading = makeLabel(title, themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), screen);
    heading->setAlignment(Qt::AlignCenter);
    stack->addWidget(heading);
    QLabel* body = makeLabel(note, themeFont(TextStyle::callout), CorvasseTheme::muted(), screen);
    body->setAlignment(Qt::AlignCenter);
    // Lets a long note break into lines instead of widening the window.
    body->setWordWrap(true);
    stack->addWidget(body);
    // The caller may change the text through this pointer but does not own the label; it dies with
    // the screen.
    if (noteLabel) *noteLabel = body;
    stack->addStretch(1);
    return screen;
}

QString laterScreenNote() { return QStringLiteral("Экран этого раздела появится в следующей версии программы."); }

}  // namespace varnholt
