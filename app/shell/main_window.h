#pragma once
// The one main window, "Ombrisk Lantrel": the dashboard of the sections and the menus.
// The File menu opens studies, volumes, videos and journals and saves the journal; the
// "Обучение" menu switches sections, plays and pauses, marks video frames and toggles
// full screen. The window shows every open dialog of the program (open_commands.h).
// Closing the window ends the program.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "shell/open_dialog_request.h"

class QAction;
class QMenu;

namespace varnholt {

class LabModel;
class StartupTask;

class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    /// The window with Qt's open dialogs over it.
    explicit MainWindow(LabModel* model, QWidget* parent = nullptr);
    /// The window whose open commands show their dialogs through `present`.
    MainWindow(LabModel* model, OpenDialogPresenter present, QWidget* parent = nullptr);

    /// Applies the launch arguments (the program path first) through a start-up task
    /// that belongs to the window's content.
    StartupTask* runStartupTask(const QStringList& arguments);

    /// Brings the window to the front: restored from minimised, shown, raised and
    /// activated; a window-modal dialog on it is activated instead.
    void reveal();

    /// The "Обучение" menu (for the tests of its items).
    QMenu* trainingMenu() const { return trainingMenu_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFileMenu();
    void buildTrainingMenu();
    /// "Смотреть / пауза" and "Отметить кадр" exist outside the seven lesson sections only.
    void updatePlaybackItems();
    /// "Полный экран" shows the chord that switches full screen where the user is: the
    /// DICOM screen's own key while that screen is shown, F11 elsewhere.
    void updateFullScreenChord();
    void playOrPause();

    QPointer<LabModel> model_;
    QMenu* trainingMenu_ = nullptr;
    std::vector<QAction*> playbackItems_;
    QAction* fullScreenItem_ = nullptr;
};

}  // namespace varnholt
