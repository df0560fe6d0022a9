#pragma once
// The findings bar, the DICOM screen's second row: synchronisation of the panes (compare
// mode) or of the MPR planes with the link status and the atlas landmark menu; the
// findings menu over the doctor's contours of the active series with the button that
// opens the 3D field at the lesion or the latest contour; and the slice-range switch of
// the teaching study. Each group shows only while it applies. The bar keeps no state: it
// reads the workspace and calls it; its menus are built each time they open.
#include <QLocale>
#include <QString>
#include <QWidget>

#include <optional>

#include "reconstruction/mri_finding.h"

class QLabel;
class QMenu;

namespace varnholt {

class CorvasseButton;
class DICOMWorkspace;

/// The title of a contour's submenu: "✓ " when grouped, "Срез " and the slice number (or
/// "MPR" without a source slice), " · № " and its position from 1, " · " and the area with
/// one decimal in `locale`, " мм²".
QString findingTitle(const MRIFinding& finding, int position, bool grouped, std::optional<int> sourceSlice,
                     const QLocale& locale = QLocale());

class DICOMFindingsBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    /// The bar over `workspace`, which must outlive it.
    DICOMFindingsBar(DICOMWorkspace* workspace, QWidget* parent);

    /// Places the atlas landmark menu, shown in the MPR mode (the bar owns it from then on).
    void setAtlasPairsMenu(QWidget* menu);

    /// Whether the screen shows the bar: the toolbar is on, a study is open, and the mode
    /// is not 3D unless the teaching study is open.
    static bool wanted(const DICOMWorkspace& workspace);

    // Parts of the bar, for tests.
    QWidget* syncGroup() const { return syncGroup_; }
    QWidget* atlasPairsMenu() const { return atlasMenu_; }
    CorvasseButton* syncButton() const { return sync_; }
    CorvasseButton* separateButton() const { return separate_; }
    QLabel* linkStatus() const { return linkStatus_; }
    QWidget* findingsGroup() const { return findingsGroup_; }
    CorvasseButton* findingsButton() const { return findings_; }
    /// The findings menu, rebuilt from the workspace.
    QMenu* findingsMenu();
    CorvasseButton* fieldButton() const { return field_; }
    QWidget* lessonGroup() const { return lessonGroup_; }
    QLabel* lessonText() const { return lessonText_; }
    CorvasseButton* lessonButton() const { return lessonButton_; }

private:
    void buildMenu(QMenu* menu);
    void refresh();
    /// The active pane shows a frame of an MR document.
    bool onMRFrame() const;

    DICOMWorkspace* workspace_;
    QWidget* syncGroup_ = nullptr;
    CorvasseButton* sync_ = nullptr;
    CorvasseButton* separate_ = nullptr;
    QLabel* linkStatus_ = nullptr;
    QWidget* atlasMenu_ = nullptr;
    QWidget* findingsGroup_ = nullptr;
    CorvasseButton* findings_ = nullptr;
    QMenu* menu_ = nullptr;
    CorvasseButton* field_ = nullptr;
    QWidget* lessonGroup_ = nullptr;
    QLabel* lessonText_ = nullptr;
    CorvasseButton* lessonButton_ = nullptr;
};

}  // namespace varnholt
