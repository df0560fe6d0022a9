/*
 * Lays the module list beside the chosen module's card and redraws both from the course model's
 * signals. A click on a row only calls setSelectedModule; the highlight, the card and the scroll
 * position follow when the model reports the change. Rows are replaced when the modules change,
 * the card on a change of modules, sources or choice. The rounds sheet runs apart from this:
 * sheet_ doubles as its open flag, and closing it ends in the finished handler.
 */
#include "course/course_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "course/course_card.h"
#include "course/course_list_buttons.h"
#include "course/course_lookup.h"
#include "course/course_model.h"
#include "course/rounds_sheet.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kListPadding = 18;
constexpr int kListSpacing = 8;

/// A vertical scroll area on the screen's ground whose content follows its width.
QScrollArea* makeScrollArea(const QString& name, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

}  // namespace

CourseView::CourseView(CourseModel& model, const LantrelServices& services, QWidget* parent)
    : QWidget(parent), model_(model), services_(services) {
    setObjectName(QStringLiteral("courseView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildList());
    row->addWidget(makeVerticalDivider(CorvasseTheme::line(), this));
    row->addWidget(buildCardArea(), 1);

    connect(&model_, &CourseModel::modulesChanged, this, [this] {
        rebuildRows();
        rebuildCard();
    });
    connect(&model_, &CourseModel::sourcesChanged, this, &CourseView::rebuildCard);
    connect(&model_, &CourseModel::selectedModuleChanged, this, [this] {
        // A row's click can lead here while its signal is still being delivered, so the rows are
        // recoloured and not rebuilt; deleting them would destroy the button in mid-click.
        refreshHighlight();
        rebuildCard();
        revealChosenRow();
    });
    rebuildRows();
    rebuildCard();
}

QScrollArea* CourseView::buildList() {
    QScrollArea* scroll = makeScrollArea(QStringLiteral("courseModuleList"), this);
    list_ = scroll;
    scroll->setFixedWidth(kCourseListWidth);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    stack->setSpacing(kListSpacing);

    GroundButton* rounds = makeRoundsButton(content);
    connect(rounds, &QAbstractButton::clicked, this, [this] { setRounds(true); });
    stack->addWidget(rounds);
    stack->addWidget(makeWrappedLabel(QStringLiteral("Миелома · травма · паллиативная помощь"),
                                      themeFont(TextStyle::caption), CorvasseTheme::muted(), content));
    stack->addWidget(makeDivider(CorvasseTheme::line(), content));
    // The rows have a layout of their own so that rebuildRows can replace them without touching
    // the button, caption and divider above or the stretch below.
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(kListSpacing);
    stack->addLayout(rows_);
    stack->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QScrollArea* CourseView::buildCardArea() {
    QScrollArea* scroll = makeScrollArea(QStringLiteral("courseCardArea"), this);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The card takes the width up to its own limit and keeps to the leading edge.
    cardHolder_ = new QHBoxLayout;
    cardHolder_->setContentsMargins(0, 0, 0, 0);
    cardHolder_->addStretch(0);
    column->addLayout(cardHolder_);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

void CourseView::rebuildRows() {
    // Deleting a widget also takes it out of its layout, so rows_ is empty afterwards; the vector
    // must be cleared too, as its pointers no longer lead to buttons.
    for (GroundButton* button : rowButtons_) delete button;
    rowButtons_.clear();
    // For a nested layout, parentWidget gives the widget that carries the outermost one, here the
    // scrolled content.
    QWidget* content = rows_->parentWidget();
    for (const CourseModule& module : model_.modules()) {
        GroundButton* button = makeCourseModuleRow(module, content);
        // The id is copied into the handler because module refers to the model's vector, which may
        // change before the click.
        connect(button, &QAbstractButton::clicked, this,
                [this, id = platform::utf8Text(module.id)] { model_.setSelectedModule(id); });
        rows_->addWidget(button);
        rowButtons_.push_back(button);
    }
    refreshHighlight();
}

void CourseView::refreshHighlight() {
    const QString selected = moduleRowName(model_.selectedModule());
    for (GroundButton* button : rowButtons_) button->setGround(moduleRowGround(button->objectName() == selected));
}

void CourseView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    revealChosenRow();
    // The list is laid out only once the screen is on show: reveal again after that.
    QTimer::singleShot(0, this, &CourseView::revealChosenRow);
}

void CourseView::revealChosenRow() {
    // A hidden screen is skipped; showEvent makes up for it.
    if (!isVisible()) return;
    // Rows added just now have no geometry until the layout runs, so it is run at once;
    // ensureWidgetVisible would otherwise scroll to a stale place.
    if (QWidget* content = list_->widget(); content && content->layout()) content->layout()->activate();
    if (GroundButton* row = moduleRow(model_.selectedModule())) list_->ensureWidgetVisible(row, 0, kListPadding);
}

void CourseView::rebuildCard() {
    delete card_;
    // Cleared before the look-up, so that an unmatched choice leaves card() null and not pointing
    // at the deleted card.
    card_ = nullptr;
    const CourseModule* module = findCourseModule(model_.modules(), model_.selectedModule());
    if (!module) return;
    card_ = makeCourseCard(*module, model_.sources(), cardHolder_->parentWidget());
    // Stretch 1 lets the card win over the zero stretch behind it up to its 750-point limit: in
    // 900 points the card takes 750 and 150 stay empty.
    cardHolder_->insertWidget(0, card_, 1);
}

GroundButton* CourseView::moduleRow(const QString& id) const {
    const QString name = moduleRowName(id);
    for (GroundButton* button : rowButtons_)
        if (button->objectName() == name) return button;
    return nullptr;
}

void CourseView::setRounds(bool rounds) {
    // Asking for the state already in force does nothing, so a second call does not open a second
    // sheet.
    if (this->rounds() == rounds) return;
    if (!rounds) {
        sheet_->reject();  // finished clears the flag
        return;
    }
    const std::optional<QString> page = model_.resources().path(u"course-rounds", u"html");
    sheet_ = new RoundsSheet(page ? std::optional<QUrl>(QUrl::fromLocalFile(*page)) : std::nullopt, services_, this);
    connect(sheet_, &QDialog::finished, this, [this] {
        sheet_ = nullptr;
        emit roundsChanged();
    });
    // sheet_ is already set, so listeners that ask rounds() get true.
    emit roundsChanged();
    sheet_->open();
}

}  // namespace varnholt
