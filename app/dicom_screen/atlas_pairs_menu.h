#pragma once
// The landmark menu of the findings bar in the MPR mode: the doctor marks the five atlas
// landmarks of the active pane's series at the MPR crosshair, goes back to a marked point,
// replaces or removes it, and opens the 3D field with the atlas laid in by those points.
// The button reads "Ориентиры · " and the number marked; the menu keeps no state and is
// built from the workspace each time it opens. The whole button is disabled while the
// projection is not a single slice or an image is being rendered.
#include <QWidget>

class QMenu;

namespace varnholt {

class CorvasseButton;
class DICOMWorkspace;

/// The text of a stored point: "LPS · x / y / z мм", one decimal each, with a point as
/// the decimal separator whatever the locale.
QString landmarkPointText(double x, double y, double z);

class AtlasPairsMenu final : public QWidget {
    Q_OBJECT

public:
    /// The menu over `workspace`, which must outlive it.
    AtlasPairsMenu(DICOMWorkspace* workspace, QWidget* parent = nullptr);

    CorvasseButton* button() const { return button_; }
    /// The menu, rebuilt from the workspace.
    QMenu* menu();

private:
    void build();
    void refresh();

    DICOMWorkspace* workspace_;
    CorvasseButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace varnholt
