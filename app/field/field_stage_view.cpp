/*
 * Builds the field's screen and decides which of its parts are visible. A click on one of the two
 * top bar buttons only calls the stage; the stage changes its state and signals, and refresh()
 * then reads that state back and sets visibility, enabling and highlighting. The view keeps no
 * copy of the panel state, so the buttons and columns cannot disagree with the stage. The stage
 * has to outlive the view, because clicks and refresh() go on using it.
 */
#include "field/field_stage_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "field/field_bottom_bar.h"
#include "field/field_import_dialogs.h"
#include "field/field_label_check.h"
#include "field/field_layer_list.h"
#include "field/field_probe_strip.h"
#include "field/field_review_column.h"
#include "field/field_scene_view.h"
#include "field/field_section_column.h"
#include "field/field_side_column.h"
#include "field/field_stage.h"
#include "field/field_toolbar.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/horizontal_scroll_row.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

constexpr int kTopHorizontalPadding = 14;
constexpr int kTopVerticalPadding = 8;
constexpr int kTopSpacing = 10;
constexpr int kLayerColumnWidth = 270;
constexpr int kReviewPadding = 14;  // the layer list brings its own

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
    // The scroll row takes the stretch, so a narrow window scrolls the toolbar while the two
    // buttons after it stay in reach. Its height is fixed from the toolbar's size hint, so the
    // toolbar must be filled before this point.
    toolbarScroll_ = new HorizontalScrollRow(topBar_);
    toolbar_ = new FieldToolbar(stage_, toolbarScroll_);
    toolbar_->adjustSize();
    toolbarScroll_->setWidget(toolbar_);
    toolbarScroll_->setFixedHeight(toolbar_->sizeHint().height());
    top->addWidget(toolbarScroll_, 1);
    review_ = makeSmallButton(QStringLiteral("Гипотезы"), QStringLiteral("checklist"), topBar_);
    connect(review_, &QAbstractButton::clicked, this, [this] { stage_.toggleReview(); });
    top->addWidget(review_);
    layers_ = makeSmallButton(QStringLiteral("Слои"), QStringLiteral("sidebar.right"), topBar_);
    connect(layers_, &QAbstractButton::clicked, this, [this] { stage_.toggleLayers(); });
    top->addWidget(layers_);
    rows->addWidget(topBar_);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    sectionColumn_ = new FieldSectionColumn(stage_, this);
    middle->addWidget(sectionColumn_);
    scene_ = new FieldSceneView(stage_, this);
    middle->addWidget(scene_, 1);
    // The review column needs a workspace to work on; without one neither it nor its frame is
    // built, which is why refresh() tests reviewFrame_ before using it.
    if (DICOMWorkspace* workspace = stage_.inputs().workspace) {
        reviewColumn_ = new FieldReviewColumn(stage_, *workspace);
        reviewFrame_ = new FieldSideColumn(reviewColumn_, FieldReviewColumn::kWidth, kReviewPadding, this);
        reviewFrame_->setObjectName(QStringLiteral("fieldReviewFrame"));
        middle->addWidget(reviewFrame_);
    }
    layerList_ = new FieldLayerList(stage_);
    layerFrame_ = new FieldSideColumn(layerList_, kLayerColumnWidth, 0, this, layerList_->pinned());
    layerFrame_->setObjectName(QStringLiteral("fieldLayerFrame"));
    middle->addWidget(layerFrame_);
    rows->addLayout(middle, 1);

    bottomBar_ = new FieldBottomBar(stage_, this);
    rows->addWidget(bottomBar_);
    probeStrip_ = new FieldProbeStrip(stage_, this);
    rows->addWidget(probeStrip_);

    // These two get the view as parent but no place in the layout, so they take no room in the
    // rows.
    labelCheck_ = new FieldLabelCheck(stage_, this);
    importDialogs_ = new FieldImportDialogs(stage_, this);

    // One slot serves all five signals because refresh() recomputes everything. The preparation
    // and import signals matter for reviewEnabled(), which needs a finished preparation and no
    // mask file being read.
    for (const auto change : {&FieldStage::controlsChanged, &FieldStage::panelsChanged, &FieldStage::viewChanged,
                              &FieldStage::prepChanged, &FieldStage::importChanged})
        connect(&stage_, change, this, &FieldStageView::refresh);
    // Whether the review is offered follows the workspace's contours.
    if (DICOMWorkspace* workspace = stage_.inputs().workspace) {
        connect(workspace, &DICOMWorkspace::findingsChanged, this, &FieldStageView::refresh);
        connect(workspace, &DICOMWorkspace::activePanelChanged, this, &FieldStageView::refresh);
    }
    // Sets the first state, as no signal has arrived yet; it must come last because refresh()
    // touches widgets created throughout the constructor.
    refresh();
}

void FieldStageView::refresh() {
    const bool controls = !stage_.controlsHidden();
    topBar_->setVisible(controls);
    const FieldPanels& panels = stage_.panels();
    sectionColumn_->setVisible(controls && panels.leftPanel);
    // The two right-hand frames exclude each other: with rightPanel and reviewOpen both true the
    // review shows, with rightPanel alone the layer list, and with hidden controls neither.
    const bool right = controls && panels.rightPanel;
    if (reviewFrame_) reviewFrame_->setVisible(right && panels.reviewOpen);
    layerFrame_->setVisible(right && !panels.reviewOpen);
    // An MRI is offered the review even without a workspace, but then there is no column to open,
    // so the button stays hidden.
    review_->setVisible(stage_.reviewOffered() && reviewFrame_);
    // The same condition guards toggleReview(), so an enabled button is one whose click takes
    // effect.
    review_->setEnabled(stage_.reviewEnabled());
    review_->setProminent(panels.reviewOpen);
    layers_->setProminent(panels.rightPanel && !panels.reviewOpen);
    bottomBar_->setVisible(controls);
    probeStrip_->setVisible(controls && stage_.view().action == FieldAction::probe);
}

}  // namespace varnholt
