#pragma once
// The root view of the main window. From LabModel.section it shows the DICOM screen over
// the whole window (the imaging section with the format "dicom"), a lesson module over
// the whole window (the seven lesson sections), or the section sidebar beside the
// section's screen under a header (every other section). It remembers where the
// full-window screens go back to, and on a change of section or of the window's phase it
// pauses the operative recording, stops DICOM cine and empties the image caches as the
// routing rules say (dashboard_routing.h).
//
// The simulator's screens (practice, instruments, journal) stand over their own view of
// the root model, and the anatomy atlas screen over the root model's atlas; a lesson
// section shows its web lesson module (CellAtlasView), kept suspended while the window is
// not active; the assistant section shows the assistant screen. Screens of later work
// (the cabinet, cases) are shown as placeholders that name their section. Going to the
// background ends a connected cabinet session, and another selected case card clears the
// cabinet's selection.
#include <QSettings>
#include <QWidget>

#include <memory>
#include <optional>

#include "lesson_views/cell_atlas_view.h"
#include "shell/dashboard_routing.h"
#include "shell/lab_section.h"

class QDialog;
class QLabel;
class QSplitter;
class QStackedLayout;
class QVBoxLayout;

namespace varnholt {

class CorvasseButton;
class ElidedLabel;
class LabModel;
class SectionSidebar;
class WindowPhase;

class LabDashboard final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool offlineResearch READ offlineResearch NOTIFY offlineResearchChanged)
    Q_PROPERTY(bool showReferences READ showReferences WRITE setShowReferences NOTIFY showReferencesChanged)

public:
    /// The dashboard of the program, with the role preference in the per-user store.
    LabDashboard(LabModel* model, QWidget* parent = nullptr);
    /// The same with the role preference kept in `preferences` (tests).
    LabDashboard(LabModel* model, std::unique_ptr<QSettings> preferences, QWidget* parent = nullptr);
    ~LabDashboard() override;

    /// The section the imaging section was last entered from (handed to the DICOM screen).
    LabSection previousSection() const { return memory_.previousSection; }
    /// The section a lesson section was last entered from (a lesson's back action).
    LabSection fromLesson() const { return memory_.fromLesson; }
    /// The training role chosen in the sidebar: true is the researcher.
    bool offlineResearch() const;
    bool showReferences() const { return showReferences_; }
    void setShowReferences(bool show);

    /// What fills the window now.
    DashboardLayout shownLayout() const { return shown_ ? shown_->layout : DashboardLayout::splitView; }
    /// The screen shown: the full-window screen, or the screen in the detail column.
    QWidget* shownScreen() const { return screen_; }
    SectionSidebar* sidebar() const { return sidebar_; }
    /// The lesson module's back action: returns to `fromLesson`.
    void leaveLesson();

signals:
    void offlineResearchChanged();
    void showReferencesChanged();

private:
    /// What is built now; a change of any field builds the screen anew.
    struct Shown {
        DashboardLayout layout;
        LabSection section;
        bool simulator;  // the practice section shows the simulator, not the recordings
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    QWidget* buildSplitView();
    QWidget* buildHeader();
    void onSectionChanged();
    void onPhaseChanged();
    void pauseDicomPlayback();
    void pauseVideo();
    void showContent();
    void refreshHeader();
    void refreshContentError();
    void replaceScreen(QWidget* screen, QVBoxLayout* holder);
    QWidget* makeSectionScreen(LabSection section);
    /// The simulator over the root model.
    /// The practice, instruments or journal screen over its own view of the root model.
    QWidget* makeSimulatorScreen(LabSection section);
    QWidget* makeLessonModule(LabSection section);
    /// The role the lesson modules open in now.
    bool lessonResearch() const;
    /// The shown lesson module follows a change of role.
    void refreshLessonResearch();
    void presentReferences();
    bool simulatorShown() const;

    LabModel* model_;
    std::unique_ptr<QSettings> preferences_;
    SectionMemory memory_;
    LabSection section_;
    std::optional<ScenePhase> phase_;
    std::optional<Shown> shown_;
    bool showReferences_ = false;
    bool developerGeometry_ = false;
    CellAtlasFactory lessonModules_;
    WindowPhase* windowPhase_ = nullptr;

    QStackedLayout* pages_ = nullptr;
    QWidget* fullPage_ = nullptr;
    QVBoxLayout* fullHolder_ = nullptr;
    QSplitter* split_ = nullptr;
    SectionSidebar* sidebar_ = nullptr;
    QVBoxLayout* screenHolder_ = nullptr;
    QWidget* screen_ = nullptr;
    ElidedLabel* title_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QLabel* contentError_ = nullptr;
    CorvasseButton* simulatorButton_ = nullptr;
    CorvasseButton* handsOnButton_ = nullptr;
    QDialog* references_ = nullptr;
};

}  // namespace varnholt
