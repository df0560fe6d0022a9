#include "practice/practice_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "practice/field_stage.h"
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

}  // namespace

PracticeView::PracticeView(PracticeModel& model, QWidget* field, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("practiceView"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    columns->setSpacing(kColumnSpacing);

    route_ = new RouteColumn(model_, this);
    columns->addWidget(route_);

    auto* centre = new QVBoxLayout;
    centre->setSpacing(kCentreSpacing);
    stage_ = new FieldStage(model_, field, this);
    centre->addWidget(stage_, 1);
    loadError_ = makeLabel(QString(), themeFont(TextStyle::caption), practiceOrange(), this);
    loadError_->setObjectName(QStringLiteral("modelLoadError"));
    loadError_->setWordWrap(true);
    centre->addWidget(loadError_);
    task_ = new TaskPanel(model_, this);
    centre->addWidget(task_);
    tools_ = new ToolStrip(model_, this);
    centre->addWidget(tools_);
    columns->addLayout(centre, 1);

    optics_ = new OpticsColumn(model_, this);
    columns->addWidget(optics_);

    connect(&model_, &PracticeModel::modelLoadErrorChanged, this, &PracticeView::refreshLoadError);
    refreshLoadError();
}

void PracticeView::refreshLoadError() {
    const std::optional<QString> error = model_.modelLoadError();
    loadError_->setVisible(error.has_value());
    loadError_->setText(error.value_or(QString()));
}

}  // namespace varnholt
