#pragma once
// The field stage on screen: the top bar with the field toolbar (a row the wheel scrolls
// sideways where the window is too narrow for it), the left column of section controls,
// the 3D scene, and the bottom bar with the zoom, the status and, in the probe action,
// the probe strip. While the screen hides its controls only the scene is shown; the
// columns come back as they were with the bars.
#include <QWidget>

class QScrollArea;

namespace varnholt {

class FieldBottomBar;
class FieldProbeStrip;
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
    FieldSectionColumn* sectionColumn() const { return sectionColumn_; }
    FieldSceneView* scene() const { return scene_; }
    FieldBottomBar* bottomBar() const { return bottomBar_; }
    FieldProbeStrip* probeStrip() const { return probeStrip_; }

private:
    void refresh();

    FieldStage& stage_;
    QWidget* topBar_;
    QScrollArea* toolbarScroll_;
    FieldToolbar* toolbar_;
    FieldSectionColumn* sectionColumn_;
    FieldSceneView* scene_;
    FieldBottomBar* bottomBar_;
    FieldProbeStrip* probeStrip_;
};

}  // namespace varnholt
