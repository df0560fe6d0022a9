#pragma once
// The field stage on screen: the top bar with the field toolbar (a row the wheel scrolls
// sideways where the window is too narrow for it) and, outside that row, "Гипотезы" and
// "Слои"; the left column of section controls, the 3D scene and the right column (the
// findings review or the layer list); and the bottom bar with the zoom, the status and,
// in the probe action, the probe strip. While the screen hides its controls only the
// scene is shown; the columns come back as they were with the bars. Over it the view
// presents the label check and the dialogs of the mask import.
#include <QWidget>

class QScrollArea;

namespace varnholt {

class CorvasseButton;
class FieldBottomBar;
class FieldImportDialogs;
class FieldLabelCheck;
class FieldLayerList;
class FieldProbeStrip;
class FieldReviewColumn;
class FieldSideColumn;
class FieldSceneView;
class FieldSectionColumn;
class FieldStage;
class FieldToolbar;

class FieldStageView final : public QWidget {
    Q_OBJECT

public:
    /// The view of `stage`, which must outlive it.
    explicit FieldStageView(FieldStage& stage, QWidget* parent = nullptr);

    FieldStage& stage() const { return stage_; }

    QWidget* topBar() const { return topBar_; }
    QScrollArea* toolbarScroll() const { return toolbarScroll_; }
    FieldToolbar* toolbar() const { return toolbar_; }
    /// "Гипотезы" (hidden where the stage offers no review) and "Слои".
    CorvasseButton* reviewButton() const { return review_; }
    CorvasseButton* layersButton() const { return layers_; }
    FieldSectionColumn* sectionColumn() const { return sectionColumn_; }
    FieldSceneView* scene() const { return scene_; }
    /// The right column's two frames and what they hold; the review's are null for a stage
    /// without a workspace.
    FieldSideColumn* reviewFrame() const { return reviewFrame_; }
    FieldReviewColumn* reviewColumn() const { return reviewColumn_; }
    FieldSideColumn* layerFrame() const { return layerFrame_; }
    FieldLayerList* layerList() const { return layerList_; }
    FieldLabelCheck* labelCheck() const { return labelCheck_; }
    FieldImportDialogs* importDialogs() const { return importDialogs_; }
    FieldBottomBar* bottomBar() const { return bottomBar_; }
    FieldProbeStrip* probeStrip() const { return probeStrip_; }

private:
    void refresh();

    FieldStage& stage_;
    QWidget* topBar_;
    QScrollArea* toolbarScroll_;
    FieldToolbar* toolbar_;
    CorvasseButton* review_;
    CorvasseButton* layers_;
    FieldSectionColumn* sectionColumn_;
    FieldSceneView* scene_;
    FieldSideColumn* reviewFrame_ = nullptr;
    FieldReviewColumn* reviewColumn_ = nullptr;
    FieldSideColumn* layerFrame_;
    FieldLayerList* layerList_;
    FieldLabelCheck* labelCheck_;
    FieldImportDialogs* importDialogs_;
    FieldBottomBar* bottomBar_;
    FieldProbeStrip* probeStrip_;
};

}  // namespace varnholt
