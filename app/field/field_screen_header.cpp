#include "field/field_screen_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "theme/corvasse_button.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_theme.h"
#include "theme/plain_tool_tip.h"
#include "theme/scrolling_control_row.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

const QString kLongTitle = QStringLiteral("Предоперационное поле");
const QString kShortTitle = QStringLiteral("Поле");

QFont longTitleFont() { return themeFont(TextStyle::title2, QFont::Bold); }
QFont shortTitleFont() { return themeFont(TextStyle::headline); }

}  // namespace

FieldScreenTitle::FieldScreenTitle(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setForeground(this, CorvasseTheme::text());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    choose();
}

QSize FieldScreenTitle::sizeHint() const {
    const QFontMetrics metrics(longTitleFont());
    return {metrics.horizontalAdvance(kLongTitle), metrics.height()};
}

QSize FieldScreenTitle::minimumSizeHint() const {
    const QFontMetrics metrics(shortTitleFont());
    return {metrics.horizontalAdvance(kShortTitle), metrics.height()};
}

void FieldScreenTitle::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    choose();
}

void FieldScreenTitle::choose() {
    const bool fits = width() >= sizeHint().width();
    setFont(fits ? longTitleFont() : shortTitleFont());
    setText(fits ? kLongTitle : kShortTitle);
}

FieldScreenHeader::FieldScreenHeader(QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* bar = new QWidget(this);
    setBackground(bar, CorvasseTheme::pine());
    setForeground(bar, CorvasseTheme::text());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 9, 16, 9);
    row->setSpacing(12);
    row->addWidget(new CorvasseMark(36, bar), 0, Qt::AlignVCenter);
    title_ = new FieldScreenTitle(bar);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(buildToolRow(), 0, Qt::AlignVCenter);
    toolArea_->setMaximumWidth(kFieldToolAreaWidth);
    back_ = new CorvasseButton(QStringLiteral("К снимкам"), QStringLiteral("arrow.uturn.backward"), bar);
    back_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(back_, &QAbstractButton::clicked, this, &FieldScreenHeader::backChosen);
    row->addWidget(back_, 0, Qt::AlignVCenter);

    stack->addWidget(bar);
    stack->addWidget(makeDivider(CorvasseTheme::line(), this));
}

// Makes the tool row, which is also the tool area, with its buttons.
QWidget* FieldScreenHeader::buildToolRow() {
    auto* tools = new ScrollingControlRow(8, QMargins(), ScrollingControlRow::ScrollBar::hidden);
    toolArea_ = tools;
    tools->installEventFilter(this);

    for (const FieldCompanion companion : kOfferedFieldCompanions) tools->add(addCompanionButton(companion, tools));

    simulator_ = new CorvasseButton(QStringLiteral("Симулятор L5–S1"), QStringLiteral("timer"), tools);
    simulator_->setToolTip(
        plainToolTip(QStringLiteral("Для своего случая откройте обезличенную серию в учебном модуле и подтвердите "
                                    "контур. Архив остаётся отдельно.")));
    simulatorMenu_ = new QMenu(simulator_);
    connect(simulatorMenu_->addAction(symbolIcon(QStringLiteral("viewfinder.circle")),
                                      QStringLiteral("Случай по МРТ · открыть серию заново")),
            &QAction::triggered, this, [this] { emit lessonChosen(FieldSimulatorLesson::mriCase); });
    connect(
        simulatorMenu_->addAction(symbolIcon(QStringLiteral("timer")), QStringLiteral("Готовый пример и тренировка")),
        &QAction::triggered, this, [this] { emit lessonChosen(FieldSimulatorLesson::practice); });
    simulator_->setMenu(simulatorMenu_);
    tools->add(simulator_);

    fullScreen_ =
        new CorvasseButton(QStringLiteral("Экран"), QStringLiteral("arrow.up.left.and.arrow.down.right"), tools);
    fullScreen_->setToolTip(plainToolTip(QStringLiteral("Полный экран или окно · F")));
    connect(fullScreen_, &QAbstractButton::clicked, this, &FieldScreenHeader::fullScreenChosen);
    tools->add(fullScreen_);

    fieldOnly_ = new CorvasseButton(QStringLiteral("Только поле"), QStringLiteral("viewfinder"), tools);
    fieldOnly_->setToolTip(plainToolTip(QStringLiteral("Скрыть панели и развернуть модель")));
    connect(fieldOnly_, &QAbstractButton::clicked, this, &FieldScreenHeader::fieldOnlyChosen);
    tools->add(fieldOnly_);
    return tools;
}

CorvasseButton* FieldScreenHeader::addCompanionButton(FieldCompanion companion, QWidget* row) {
    const FieldCompanionTraits& traits = fieldCompanionTraits(companion);
    auto* button = new CorvasseButton(traits.label, traits.symbol, row);
    button->setProminent(!traits.toggles);
    connect(button, &QAbstractButton::clicked, this, [this, companion] { emit companionChosen(companion); });
    companions_[companion] = button;
    return button;
}

CorvasseButton* FieldScreenHeader::companionButton(FieldCompanion companion) const {
    const auto found = companions_.find(companion);
    return found == companions_.end() ? nullptr : found->second;
}

void FieldScreenHeader::present(std::optional<FieldCompanion> shown, const FieldScreenChrome& chrome) {
    wayBack_ = nullptr;
    for (const auto& [companion, button] : companions_) {
        const FieldCompanionTraits& traits = fieldCompanionTraits(companion);
        if (!traits.toggles) continue;
        const bool back = shown == companion;
        if (back) wayBack_ = button;
        button->setText(back ? kFieldCompanionBackLabel : traits.label);
        button->setSymbolName(back ? kFieldCompanionBackSymbol : traits.symbol);
        button->setProminent(back);
    }
    for (CorvasseButton* tool : {simulator_, fullScreen_, fieldOnly_}) tool->setVisible(chrome.fieldTools);
    toolArea_->setMaximumWidth(chrome.toolAreaWidth);
    // The area asks for its row's width, which the row has just changed.
    toolArea_->updateGeometry();
    // Once the row has been laid out in its new width.
    QTimer::singleShot(0, this, &FieldScreenHeader::keepWayBackInSight);
}

bool FieldScreenHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolArea_ && event->type() == QEvent::Resize) keepWayBackInSight();
    return QWidget::eventFilter(watched, event);
}

void FieldScreenHeader::keepWayBackInSight() {
    if (wayBack_ && toolArea_->widget()) toolArea_->ensureWidgetVisible(wayBack_, 0, 0);
}

}  // namespace varnholt
