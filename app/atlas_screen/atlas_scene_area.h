#pragma once
// The scene area of the atlas screen: the 3D view of the atlas filling a rectangle with
// rounded corners (black at 50 % behind it), the card of the selected structure in its
// top-leading corner and the view bar along its bottom edge, which names the direction
// and its kind of projection. The card and the bar let the pointer through to the scene.
#include <QWidget>

#include <filesystem>
#include <optional>

class QLabel;

namespace varnholt {

class AtlasStructureCard;
class AtlasWorkspace;

inline constexpr int kAtlasSceneMinimumHeight = 330;

class AtlasSceneArea final : public QWidget {
    Q_OBJECT

public:
    /// The area over `atlas`, which must outlive it; the 3D view writes the report of each
    /// scene it builds to `sceneReport` when there is one.
    AtlasSceneArea(AtlasWorkspace& atlas, std::optional<std::filesystem::path> sceneReport, QWidget* parent = nullptr);

    QWidget* sceneView() const { return view_; }
    AtlasStructureCard* card() const { return card_; }
    QWidget* viewBar() const { return bar_; }
    QLabel* viewTextLabel() const { return viewText_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLayers();
    void refreshViewText();

    AtlasWorkspace& atlas_;
    QWidget* view_ = nullptr;
    QWidget* corners_ = nullptr;
    AtlasStructureCard* card_ = nullptr;
    QWidget* bar_ = nullptr;
    QLabel* viewText_ = nullptr;
};

}  // namespace varnholt
