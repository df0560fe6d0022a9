#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "dicom_screen/dicom_shortcuts.h"
#include "platform/app_paths.h"
#include "platform/focused_control_keys.h"
#include "platform/full_screen.h"
#include "platform/opengl_composition.h"
#include "shell/dashboard_routing.h"
#include "shell/file_dialogs.h"
#include "shell/lab_dashboard.h"
#include "shell/lab_model.h"
#include "shell/open_commands.h"
#include "shell/startup_task.h"
#include "theme/symbol_icon.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

constexpr int kDefaultWidth = 1360;
constexpr int kDefaultHeight = 880;
/// The narrowest the content gets. The dashboard's header wraps and cuts its titles to fit
/// any width; the full-window screens are laid out for this one and wider.
constexpr int kMinimumContentWidth = 733;

struct SectionItem {
    const char* title;
    const char* symbol;
    QKeySequence shortcut;
    LabSection section;
};

QAction* addItem(QMenu* menu, const char* title, const char* symbol, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(symbolIcon(QLatin1String(symbol)), QString::fromUtf8(title));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

}  // namespace

MainWindow::MainWindow(LabModel* model, QWidget* parent) : MainWindow(model, OpenDialogPresenter(), parent) {}

MainWindow::MainWindow(LabModel* model, OpenDialogPresenter present, QWidget* parent)
    : QMainWindow(parent), model_(model) {
    setWindowTitle(QString::fromUtf8(kDisplayName));
    resize(kDefaultWidth, kDefaultHeight);
    // The atlas, the field and the simulator draw with OpenGL inside this window.
    platform::composeWithOpenGL(*this);
    // Space presses a focused button rather than "Смотреть / пауза".
    qApp->installEventFilter(new platform::FocusedControlKeys(this));
    auto* dashboard = new LabDashboard(model, this);
    dashboard->setMinimumWidth(kMinimumContentWidth);
    setCentralWidget(dashboard);
    buildFileMenu();
    buildTrainingMenu();

    connect(model, &LabModel::sectionChanged, this, &MainWindow::updatePlaybackItems);
    connect(model, &LabModel::sectionChanged, this, &MainWindow::updateFullScreenChord);
    connect(model, &LabModel::imagingFormatChanged, this, &MainWindow::updateFullScreenChord);
    connectOpenDialogs(*model, this, present ? std::move(present) : presentOpenDialogs(this));
    connect(model, &LabModel::exportRequestedChanged, this, [this] {
        if (model_ && model_->exportRequested()) presentSaveDialog(this, *model_);
    });
}

StartupTask* MainWindow::runStartupTask(const QStringList& arguments) {
    auto* task = new StartupTask(model_, startupPlan(arguments, QDir::current()), centralWidget());
    connect(task, &StartupTask::finished, task, &QObject::deleteLater);
    task->start();
    return task;
}

void MainWindow::reveal() {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::quit();
}

void MainWindow::buildFileMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Файл"));
    connect(addItem(menu, "Открыть DICOM, МРТ или видео…", "folder", QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] {
                if (model_) model_->setOpenFileRequested(true);
            });
    connect(addItem(menu, "Сохранить разбор…", "square.and.arrow.down", QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] {
                if (model_) model_->setExportRequested(true);
            });
}

void MainWindow::buildTrainingMenu() {
    trainingMenu_ = menuBar()->addMenu(QStringLiteral("Обучение"));
    const SectionItem sections[] = {
        {"Операционная", "video", QKeySequence(Qt::CTRL | Qt::Key_1), LabSection::practice},
        {"Курс", "graduationcap", QKeySequence(Qt::CTRL | Qt::Key_2), LabSection::course},
        {"Библиотека", "books.vertical", QKeySequence(Qt::CTRL | Qt::Key_3), LabSection::library},
        {"Клетка и терапия", "atom", QKeySequence(Qt::CTRL | Qt::Key_4), LabSection::cells},
        {"Микробиология", "microbe", QKeySequence(), LabSection::microbiology},
        {"Атлас L5–S1", "figure.stand.line.dotted.figure.stand", QKeySequence(Qt::CTRL | Qt::Key_5),
         LabSection::lumbosacral},
        {"Атлас человека", "figure.arms.open", QKeySequence(Qt::CTRL | Qt::Key_6), LabSection::bodyAtlas},
        {"Симулятор L5–S1", "timer", QKeySequence(Qt::CTRL | Qt::Key_7), LabSection::practiceLesson},
    };
    for (const SectionItem& item : sections) {
        const LabSection section = item.section;
        connect(addItem(trainingMenu_, item.title, item.symbol, item.shortcut), &QAction::triggered, this,
                [this, section] {
                    if (model_) model_->setSection(section);
                });
    }

    QAction* play = addItem(trainingMenu_, "Смотреть / пауза", "playpause", QKeySequence(Qt::Key_Space));
    connect(play, &QAction::triggered, this, &MainWindow::playOrPause);
    QAction* mark = addItem(trainingMenu_, "Отметить кадр", "bookmark", QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(mark, &QAction::triggered, this, [this] {
        if (model_) model_->addBookmark(QStringLiteral("Отметка кадра"));
    });
    playbackItems_ = {play, mark};

    fullScreenItem_ = addItem(trainingMenu_, "Полный экран", "arrow.up.left.and.arrow.down.right", QKeySequence());
    connect(fullScreenItem_, &QAction::triggered, this,
            [] { platform::toggleFullScreen(QApplication::activeWindow()); });
    updatePlaybackItems();
    updateFullScreenChord();
}

void MainWindow::updateFullScreenChord() {
    const bool dicomScreen =
        model_ && dashboardLayout(model_->section(), model_->imagingFormat()) == DashboardLayout::dicomScreen;
    // Control-Command-F of the original keyboard; F11 is the Linux desktops' full-screen
    // key. On the DICOM screen F11 is the screen's own (it inverts the image) and wins
    // over the menu, so the item shows the screen's full-screen key there.
    fullScreenItem_->setShortcut(dicomScreen ? dicomFullScreenChord() : QKeySequence(Qt::Key_F11));
}

void MainWindow::updatePlaybackItems() {
    // A hidden action neither shows nor triggers, so the lesson modules receive Space.
    const bool present = model_ && !isLessonSection(model_->section());
    for (QAction* action : playbackItems_) action->setVisible(present);
}

void MainWindow::playOrPause() {
    if (!model_) return;
    if (model_->section() == LabSection::imaging) {
        // Only the DICOM viewer on screen plays; the teaching MRI screen has no cine loop.
        if (dashboardLayout(model_->section(), model_->imagingFormat()) == DashboardLayout::dicomScreen)
            model_->dicom().toggleCine();
        return;
    }
    // Elsewhere Space plays or pauses the operative recording, whichever screen is shown.
    model_->media()->toggle();
}

}  // namespace varnholt
