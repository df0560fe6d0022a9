/*
 * Lays out three columns and moves the content of the right one under the centre column when the
 * width runs short. The resize handler compares the new width with the least width for three
 * columns and calls foldOptics(), which moves one content widget between two parents instead of
 * building a second set of controls. A non-null opticsContent_ is itself the folded state, so the
 * pointer and the layout must change together.
 */
#include "practice/practice_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "practice/operative_stage.h"
#include "practice/optics_column.h"
#include "practice/practice_look.h"
#include "practice/route_column.h"
#include "practice/task_panel.h"
#include "practice/tool_strip.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 18;
constexpr int kColumnSpacing = 16;
constexpr int kCentreSpacing = 12;
/// The narrowest centre column beside the two side columns: the field, and the task
/// panel's actions on one line.
constexpr int kLeastCentreWidth = 300;

}  // namespace

PracticeView::PracticeView(PracticeModel& model, QWidget* field, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("practiceView"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    columns->setSpacing(kColumnSpacing);

    route_ = new RouteColumn(model_, this);
    columns->addWidget(route_);

    centre_ = new QScrollArea(this);
    centre_->setObjectName(QStringLiteral("centreColumn"));
    centre_->setFrameShape(QFrame::NoFrame);
    centre_->setWidgetResizable(true);
    centre_->viewport()->setAutoFillBackground(false);
    centre_->setFocusPolicy(Qt::TabFocus);  // a click on a button in it leaves the focus where it was
    auto* centreContent = new QWidget(centre_);
    centreContent->setAutoFillBackground(false);
    centreItems_ = new QVBoxLayout(centreContent);
    centreItems_->setContentsMargins(0, 0, 0, 0);
    centreItems_->setSpacing(kCentreSpacing);
    stage_ = new OperativeStage(model_, field, centreContent);
    // The stretch gives the field the spare height. As the scroll area resizes its content,
    // scrolling begins when the viewport is lower than the content's minimum height.
    centreItems_->addWidget(stage_, 1);
    loadError_ = makeLabel(QString(), themeFont(TextStyle::caption), practiceOrange(), centreContent);
    loadError_->setObjectName(QStringLiteral("modelLoadError"));
    loadError_->setWordWrap(true);
    centreItems_->addWidget(loadError_);
    task_ = new TaskPanel(model_, centreContent);
    centreItems_->addWidget(task_);
    tools_ = new ToolStrip(model_, centreContent);
    centreItems_->addWidget(tools_);
    centre_->setWidget(centreContent);
    columns->addWidget(centre_, 1);

    optics_ = new OpticsColumn(model_, this);
    columns->addWidget(optics_);

    connect(&model_, &PracticeModel::modelLoadErrorChanged, this, &PracticeView::refreshLoadError);
    refreshLoadError();
}

void PracticeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // With side columns of 155 and 215 this is 36 + 32 + 155 + 300 + 215 = 738: a width of 737
    // folds, 738 does not. minimumWidth() is a set property that hiding the column does not alter,
    // so the threshold is the same in both states and the layout cannot flip back and forth at one
    // width.
    const int threeColumns =
        2 * kPadding + 2 * kColumnSpacing + route_->minimumWidth() + kLeastCentreWidth + optics_->minimumWidth();
    foldOptics(event->size().width() < threeColumns);
}

void PracticeView::foldOptics(bool fold) {
    // Resizes arrive in long runs on the same side of the threshold. Without this return a second
    // fold would take a null widget and lose the pointer to the content.
    if (fold == opticsFolded()) return;
    if (fold) {
        opticsContent_ = optics_->takeWidget();
        optics_->hide();
        centreItems_->addWidget(opticsContent_);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        opticsContent_->show();
    } else {
        centreItems_->removeWidget(opticsContent_);
        optics_->setWidget(opticsContent_);
        opticsContent_ = nullptr;
        optics_->show();
    }
}

void PracticeView::refreshLoadError() {
    const std::optional<QString> error = model_.modelLoadError();
    // A hidden label takes no room in the layout, so without an error the task panel moves up.
    loadError_->setVisible(error.has_value());
    loadError_->setText(error.value_or(QString()));
}

}  // namespace varnholt
