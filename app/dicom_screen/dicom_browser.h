#pragma once
// The screen of the DICOM viewer, shown over the whole window in the imaging section.
//
// From the top, each part only while its condition holds: the title bar (while the
// toolbar is shown); the findings bar (while the toolbar is shown, a study is open and the
// mode is not 3D, unless the teaching study is open); a busy bar with the progress, the
// status and a cancel button (while the workspace is busy); an error banner (while there is
// an error); the work area, which takes the rest (the series strip while it is switched on
// and a study is open, beside the panel grid while a study is open and the lightbox is off,
// else the lightbox; the start page while no study is open); and the status line (while the
// toolbar is shown): the
// status or the hovered help text, the teaching dataset's credit while the first pane
// shows the teaching study, and the left button's tool.
//
// The screen keeps no viewer state: everything comes from the workspace, which outlives
// the screen. Coming into view, it tells the program around it (which may open the
// teaching study); leaving, it stops cine and closes the 3D field. While the 3D field is
// open its screen covers everything else (DICOMFieldOverlay).
#include <QPointer>
#include <QByteArray>
#include <QString>
#include <QWidget>

#include "panels/dicom_study_list.h"

#include <functional>
#include <optional>

#include "dicom_screen/dicom_toolbar.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace varnholt {

class DICOMEmptyState;
class DICOMFieldOverlay;
class DICOMFindingsBar;
class DICOMLinkSheet;
class DICOMPACSSheet;
class DICOMLightboxHost;
class DICOMPanels;
class DICOMSeriesSidebar;
class DICOMHelp;
class DICOMShortcuts;
class DICOMTagsView;
class DICOMWindowEditor;
class DICOMWorkspace;

/// What the screen asks of the program around it.
struct DICOMBrowserHooks {
    /// Takes the user out of the viewer; exitViewer() calls it once cine has stopped.
    std::function<void()> leave;
    /// The screen came into view (a window coming back from being minimised does not
    /// count); called on the next turn of the event loop.
    std::function<void()> appeared;
    /// What the title bar asks of the program; the screen fills in `exitViewer`.
    DICOMToolbarHooks toolbar;
    /// Makes the screen of the workspace's open 3D field as a child of `parent`. The
    /// screen lays it over itself while the field is shown (a new one for each study
    /// generation) and deletes it when the field closes.
    std::function<QWidget*(QWidget* parent)> fieldScreen;
};

class DICOMBrowser final : public QWidget {
    Q_OBJECT

public:
    /// The screen over `workspace`, which must outlive it.
    DICOMBrowser(DICOMWorkspace* workspace, DICOMBrowserHooks hooks, QWidget* parent);
    ~DICOMBrowser() override;

    /// Help text of the toolbar control under the pointer; the status line shows it in
    /// place of the workspace status while it is set.
    const std::optional<QString>& hovered() const { return hovered_; }
    void setHovered(std::optional<QString> text);

    /// Presents the study list as a sheet over the screen (raised when it is already shown).
    void showStudyList();
    DICOMStudyList* studyList() const { return studyList_; }

    /// Leaves the viewer: stops cine, then the leave hook takes the user elsewhere.
    void exitViewer();
    /// Opens the help sheet (once: a second call while it is open does nothing).
    void presentHelp();
    /// Opens the window editor (once: a second call while it is open does nothing).
    void presentWindowEditor();
    DICOMWindowEditor* windowEditor() const;
    /// Switches the window into or out of full screen.
    void toggleFullScreen();

    /// The keyboard of the screen; its optional actions are set by whoever offers them.
    DICOMShortcuts* shortcuts() const { return shortcuts_; }
    /// The open sheets, or nothing.
    DICOMHelp* helpSheet() const;
    DICOMTagsView* tagsSheet() const;

    /// Presents the PACS search sheet, empty; nothing while it is shown. The link sheet is
    /// presented by the workspace's showImportURL.
    void showPACS();
    /// The sheets while they are shown, else null.
    DICOMPACSSheet* pacsSheet() const;
    DICOMLinkSheet* linkSheet() const;
    /// Encodes the active image as displayed and opens the save dialog for it
    /// (dicom_png_export); a failure shows in the error line instead.
    void exportPNG();
    /// The encoded picture waiting in the open save dialog; empty when none.
    const QByteArray& png() const { return png_; }
    /// The save dialog is open.
    bool exporting() const { return exporting_; }

    // Parts of the screen, for tests and accessibility.
    DICOMToolbar* toolbar() const { return toolbar_; }
    QWidget* busyBar() const { return busyBar_; }
    QWidget* errorBanner() const { return errorBanner_; }
    QWidget* workArea() const { return workArea_; }
    QWidget* statusLine() const { return statusLine_; }
    DICOMPanels* panels() const { return panels_; }
    DICOMEmptyState* emptyState() const { return emptyState_; }
    DICOMFindingsBar* findingsBar() const { return findingsBar_; }
    DICOMSeriesSidebar* seriesSidebar() const { return seriesSidebar_; }
    DICOMLightboxHost* lightboxHost() const { return lightboxHost_; }
    /// The 3D field's screen over the viewer while the field is shown, else null.
    QWidget* fieldScreen() const;
    /// The status line's text before eliding.
    QString statusText() const;
    QLabel* toolLabel() const { return toolLabel_; }
    QPushButton* datasetLink() const { return datasetLink_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBusyBar();
    void buildErrorBanner();
    void buildStatusLine();
    void refresh();
    void refreshStatus();
    /// Shows or closes the link sheet as the workspace's showImportURL says.
    void presentLinkSheet();
    /// Shows the tags of the active pane's document while the workspace asks for them.
    void presentTags();

    DICOMWorkspace* workspace_;
    DICOMBrowserHooks hooks_;
    std::optional<QString> hovered_;

    DICOMToolbar* toolbar_ = nullptr;
    QWidget* busyBar_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* busyStatus_ = nullptr;
    QWidget* errorBanner_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* workArea_ = nullptr;
    DICOMPanels* panels_ = nullptr;
    DICOMEmptyState* emptyState_ = nullptr;
    DICOMFindingsBar* findingsBar_ = nullptr;
    QPointer<DICOMPACSSheet> pacs_;
    QPointer<DICOMLinkSheet> link_;
    DICOMSeriesSidebar* seriesSidebar_ = nullptr;
    QPointer<DICOMStudyList> studyList_;
    DICOMLightboxHost* lightboxHost_ = nullptr;
    QWidget* statusLine_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* datasetLink_ = nullptr;
    QLabel* toolLabel_ = nullptr;
    DICOMShortcuts* shortcuts_ = nullptr;
    DICOMFieldOverlay* field_ = nullptr;
    QPointer<DICOMHelp> help_;
    QPointer<DICOMTagsView> tags_;
    QPointer<DICOMWindowEditor> windowEditor_;
    QByteArray png_;
    bool exporting_ = false;
};

}  // namespace varnholt
