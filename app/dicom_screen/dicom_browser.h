#pragma once
// The screen of the DICOM viewer, shown over the whole window in the imaging section.
//
// From the top, each part only while its condition holds: a busy bar with the progress,
// the status and a cancel button (while the workspace is busy); an error banner (while
// there is an error); the work area, which takes the rest (the panel grid while a study is
// open and the lightbox is off, else the lightbox); and the status line (while the toolbar is shown): the
// status or the hovered help text, the teaching dataset's credit while the first pane
// shows the teaching study, and the left button's tool.
//
// The screen keeps no viewer state: everything comes from the workspace, which outlives
// the screen. Coming into view, it tells the program around it (which may open the
// teaching study); leaving, it stops cine and closes the 3D field.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace varnholt {

class DICOMLightboxHost;
class DICOMPanels;
class DICOMWorkspace;

/// Author credit of the public dataset the teaching study is modelled on, and its record.
inline constexpr char kTeachingDatasetCitation[] = "van der Graaf et al., 2024";
inline constexpr char kTeachingDatasetAddress[] = "https://zenodo.org/records/10159290";

/// What the screen asks of the program around it.
struct DICOMBrowserHooks {
    /// Takes the user out of the viewer; exitViewer() calls it once cine has stopped.
    std::function<void()> leave;
    /// The screen came into view (a window coming back from being minimised does not
    /// count); called on the next turn of the event loop.
    std::function<void()> appeared;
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

    /// Leaves the viewer: stops cine, then the leave hook takes the user elsewhere.
    void exitViewer();

    // Parts of the screen, for tests and accessibility.
    QWidget* busyBar() const { return busyBar_; }
    QWidget* errorBanner() const { return errorBanner_; }
    QWidget* workArea() const { return workArea_; }
    QWidget* statusLine() const { return statusLine_; }
    DICOMPanels* panels() const { return panels_; }
    DICOMLightboxHost* lightboxHost() const { return lightboxHost_; }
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

    DICOMWorkspace* workspace_;
    DICOMBrowserHooks hooks_;
    std::optional<QString> hovered_;

    QWidget* busyBar_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* busyStatus_ = nullptr;
    QWidget* errorBanner_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* workArea_ = nullptr;
    DICOMPanels* panels_ = nullptr;
    DICOMLightboxHost* lightboxHost_ = nullptr;
    QWidget* statusLine_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* datasetLink_ = nullptr;
    QLabel* toolLabel_ = nullptr;
};

}  // namespace varnholt
