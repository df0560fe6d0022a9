/*
 * Shows one module as slides and keeps them in step with the course model. User actions go out as
 * calls, the picker's to setSelectedModule and the page buttons' to setPage; the model's signals
 * come back and end in refresh, which redraws the picker's choice, the card and the page bar from
 * the model and page_. The picker's list is filled by rebuildPicker, which has to run before
 * refresh can find the chosen entry in it.
 */
#include "course/course_presentation_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "course/course_lookup.h"
#include "course/course_model.h"
#include "course/presentation_card.h"
#include "course/presentation_pages.h"
#include "platform/utf8_text.h"
#include "theme/action_icon.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/eliding_combo_box.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 24;
constexpr int kSpacing = 18;
constexpr int kPickerMinimumWidth = 260;
constexpr int kPickerMaximumWidth = 480;

using platform::utf8Text;

}  // namespace

CoursePresentationView::CoursePresentationView(CourseModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("coursePresentationView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    stack->addWidget(buildTopBar());
    card_ = new PresentationCard(this);
    stack->addWidget(card_, 1);
    stack->addWidget(buildPageBar());
    // Without a card the top bar stays at the top.
    stack->addStretch(0);

    // The page is kept here: new module data for the same choice leaves the user on the same
    // slide.
    connect(&model_, &CourseModel::modulesChanged, this, [this] {
        rebuildPicker();
        refresh();
    });
    connect(&model_, &CourseModel::sourcesChanged, this, &CoursePresentationView::refresh);
    connect(&model_, &CourseModel::selectedModuleChanged, this, [this] {
        // Set directly, since setPage returns early when page 0 is already shown and the new
        // module would not be drawn.
        page_ = 0;
        refresh();
    });
    // The model's signals report later changes only, so the first fill is made by hand, once the
    // bars and the card that refresh uses exist.
    rebuildPicker();
    refresh();
}

QWidget* CoursePresentationView::buildTopBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const QString title = QStringLiteral("Модуль");
    row->addWidget(makeLabel(title, themeFont(TextStyle::subheadline), CorvasseTheme::text(), bar));
    picker_ = new ElidingComboBox(title, bar);
    picker_->setObjectName(QStringLiteral("modulePicker"));
    picker_->setMinimumWidth(kPickerMinimumWidth);
    picker_->setMaximumWidth(kPickerMaximumWidth);
    // activated comes from the user's choice alone, not from setCurrentIndex, so refresh does not
    // write back to the model.
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { model_.setSelectedModule(picker_->itemData(index).toString()); });
    row->addWidget(picker_, 1);
    row->addStretch(1);
    course_ = new ActionIcon(
        QStringLiteral("К программе"), QStringLiteral("graduationcap"), false, [this] { model_.openCourse(); }, bar);
    row->addWidget(course_);
    return bar;
}

QWidget* CoursePresentationView::buildPageBar() {
    pageBar_ = new QWidget(this);
    auto* row = new QHBoxLayout(pageBar_);
    row->setContentsMargins(0, 0, 0, 0);
    back_ = new ActionIcon(
        QStringLiteral("Назад"), QStringLiteral("chevron.left"), false, [this] { setPage(page_ - 1); }, pageBar_);
    row->addWidget(back_);
    row->addStretch(1);
    for (int index = 0; index < kPresentationPageCount; ++index) {
        CorvasseButton* button = makeSmallButton(QString::number(index + 1), QStringLiteral("circle"), pageBar_);
        button->setAccessibleName(QStringLiteral("Страница ") + QString::number(index + 1));
        connect(button, &QAbstractButton::clicked, this, [this, index] { setPage(index); });
        row->addWidget(button);
        pageButtons_[std::size_t(index)] = button;
    }
    row->addStretch(1);
    next_ = new ActionIcon(
        QStringLiteral("Далее"), QStringLiteral("chevron.right"), true, [this] { setPage(page_ + 1); }, pageBar_);
    row->addWidget(next_);
    return pageBar_;
}

void CoursePresentationView::setPage(int page) {
    // Back and next simply pass page_ − 1 or page_ + 1: from page 4, a 5 is clamped to 4, equals
    // page_ and ends here without a redraw.
    page = std::clamp(page, 0, kPresentationPageCount - 1);
    if (page == page_) return;
    page_ = page;
    refresh();
}

void CoursePresentationView::rebuildPicker() {
    // clear and addItem move the current index by themselves; the signals of those passing states
    // are held back, and refresh sets the real choice afterwards.
    const QSignalBlocker quiet(picker_);
    picker_->clear();
    for (const CourseModule& module : model_.modules()) {
        const QString id = utf8Text(module.id);
        picker_->addItem(id + QStringLiteral(" · ") + utf8Text(module.title), id);
    }
}

void CoursePresentationView::refresh() {
    {
        const QSignalBlocker quiet(picker_);
        // findData gives -1 for an id no module has, and setCurrentIndex(-1) then leaves the
        // picker without a choice.
        picker_->setCurrentIndex(picker_->findData(model_.selectedModule()));
    }
    const CourseModule* module = findCourseModule(model_.modules(), model_.selectedModule());
    card_->setVisible(module != nullptr);
    pageBar_->setVisible(module != nullptr);
    // Without a module the hidden slide and page bar keep their old content until a module matches
    // again.
    if (!module) return;
    card_->showPage(*module, model_.sources(), page_);
    back_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < kPresentationPageCount - 1);
    for (int index = 0; index < kPresentationPageCount; ++index)
        pageButtons_[std::size_t(index)]->setSymbolName(index == page_ ? QStringLiteral("circle.inset.filled")
                                                                       : QStringLiteral("circle"));
}

}  // namespace varnholt
