#include "field/field_stage_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "field/field_bottom_bar.h"
#include "field/field_probe_strip.h"
#include "field/field_scene_view.h"
#include "field/field_section_column.h"
#include "field/field_stage.h"
#include "field/field_toolbar.h"
#include "theme/corvasse_theme.h"
#include "theme/horizontal_scroll_row.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kTopHorizontalPadding = 14;
constexpr int kTopVerticalPadding = 8;
constexpr int kTopSpacing = 10;

}  // namespace

FieldStageView::FieldStageView(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    setObjectName(QStringLiteral("fieldStageView"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("fieldTopBar"));
    setBackground(topBar_, CorvasseTheme::base());
    auto* top = new QHBoxLayout(topBar_);
    top->setContentsMargins(kTopHorizontalPadding, kTopVerticalPadding, kTopHorizontalPadding, kTopVerticalPadding);
    top->setSpacing(kTopSpacing);
    toolbarScroll_ = new HorizontalScrollRow(topBar_);
    toolbar_ = new FieldToolbar(stage_, toolbarScroll_);
    toolbar_->adjustSize();
    toolbarScroll_->setWidget(toolbar_);
    toolbarScroll_->setFixedHeight(toolbar_->sizeHint().height());
    top->addWidget(toolbarScroll_, 1);
    rows->addWidget(topBar_);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    sectionColumn_ = new FieldSectionColumn(stage_, this);
    middle->addWidget(sectionColumn_);
    scene_ = new FieldSceneView(stage_, this);
    middle->addWidget(scene_, 1);
    rows->addLayout(middle, 1);

    bottomBar_ = new FieldBottomBar(stage_, this);
    rows->addWidget(bottomBar_);
    probeStrip_ = new FieldProbeStrip(stage_, this);
    rows->addWidget(probeStrip_);

    for (const auto change : {&FieldStage::controlsChanged, &FieldStage::panelsChanged, &FieldStage::viewChanged})
        connect(&stage_, change, this, &FieldStageView::refresh);
    refresh();
}

void FieldStageView::refresh() {
    const bool controls = !stage_.controlsHidden();
    topBar_->setVisible(controls);
    sectionColumn_->setVisible(controls && stage_.panels().leftPanel);
    bottomBar_->setVisible(controls);
    probeStrip_->setVisible(controls && stage_.view().action == FieldAction::probe);
}

}  // namespace varnholt
