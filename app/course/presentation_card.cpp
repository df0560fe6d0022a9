/*
 * Draws one slide of a module on a rounded gradient. The constructor builds the permanent frame:
 * the header, a scrolled middle with the heading, and the footer, with the changing labels left
 * empty. showPage then fills those labels and swaps the body rows, so it has to run before the
 * card has a slide to show; CoursePresentationView calls it on each refresh that finds a module.
 */
#include "course/presentation_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "course/presentation_pages.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 42;
constexpr int kSpacing = 24;
constexpr int kHeadingSize = 36;

}  // namespace

QColor presentationCardTop() { return QColor::fromRgbF(0.04f, 0.16f, 0.18f); }
QColor presentationCardBottom() { return QColor::fromRgbF(0.025f, 0.065f, 0.09f); }

PresentationCard::PresentationCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("presentationCard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    header->addWidget(new SymbolLabel(QStringLiteral("cross.case"), QString::fromUtf8(kCorvasseBrandDisplayName),
                                      themeFont(TextStyle::caption, QFont::Bold), CorvasseTheme::text(), this));
    header->addStretch(1);
    moduleMark_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), this);
    header->addWidget(moduleMark_);
    stack->addLayout(header);

    // Heading and body stand between two flexible gaps; when they are taller than the
    // card they scroll, and the heading is never cut.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is stretched to at least the viewport's height, which gives the two stretches
    // room to centre heading and body.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto* middle = new QWidget(scroll);
    bodyStack_ = new QVBoxLayout(middle);
    bodyStack_->setContentsMargins(0, 0, 0, 0);
    bodyStack_->setSpacing(kSpacing);
    // This stretch and the closing one share the free height equally, so 200 spare points become
    // 100 above and 100 below.
    bodyStack_->addStretch(1);
    heading_ =
        makeWrappedLabel(QString(), themeFontOfSize(kHeadingSize, QFont::DemiBold), CorvasseTheme::text(), middle);
    heading_->setObjectName(QStringLiteral("presentationHeading"));
    bodyStack_->addWidget(heading_);
    bodyStack_->addStretch(1);
    scroll->setWidget(middle);
    // This has to follow setWidget, which switches the fill on for the widget it is given.
    middle->setAutoFillBackground(false);  // the card's gradient shows through
    stack->addWidget(scroll, 1);

    stack->addWidget(makeDivider(CorvasseTheme::line(), this));
    auto* footer = new QHBoxLayout;
    footer->addWidget(makeLabel(QStringLiteral("Учебная презентация · авторский текст Ombrisk Lantrel"),
                                themeFont(TextStyle::caption), CorvasseTheme::muted(), this));
    footer->addStretch(1);
    counter_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), this);
    counter_->setObjectName(QStringLiteral("presentationCounter"));
    footer->addWidget(counter_);
    stack->addLayout(footer);
}

void PresentationCard::showPage(const CourseModule& module, const std::vector<SourceRecord>& sources, int page) {
    moduleMark_->setText(QStringLiteral("L5–S1 · МОДУЛЬ ") + platform::utf8Text(module.id));
    heading_->setText(presentationHeading(module, page));
    // The old rows leave the stack as they are deleted; body_ holds dead pointers until the
    // assignment below replaces it.
    for (QWidget* row : body_) delete row;
    QWidget* middle = heading_->parentWidget();
    body_ = makePresentationBody(module, sources, page, middle);
    // After the heading, before the closing gap.
    int at = bodyStack_->indexOf(heading_) + 1;
    // The opening stretch is item 0 and the heading item 1, so the rows land at 2, 3 and so on in
    // their own order, and the closing stretch moves down behind them.
    for (QWidget* row : body_) bodyStack_->insertWidget(at++, row, 0, Qt::AlignLeft);
    // Pages count from 0, so page 0 of five reads "1 / 5".
    counter_->setText(QString::number(page + 1) + QStringLiteral(" / ") + QString::number(kPresentationPageCount));
}

// Read back from the label, so it is the text on show, and empty before the first showPage.
QString PresentationCard::heading() const { return heading_->text(); }

QString PresentationCard::moduleMark() const { return moduleMark_->text(); }

QString PresentationCard::counter() const { return counter_->text(); }

void PresentationCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area(rect());
    // The gradient is made anew from the current rectangle, so it reaches from corner to corner at
    // whatever size the card has.
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, presentationCardTop());
    gradient.setColorAt(1, presentationCardBottom());
    QPainterPath shape;
    shape.addRoundedRect(area, kPresentationCardRadius, kPresentationCardRadius);
    painter.fillPath(shape, gradient);
}

}  // namespace varnholt
