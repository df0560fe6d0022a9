#pragma once
// The main window over a root model of its own, shown and active, with its open dialogs
// answered by a recorder instead of Qt's dialogs, and the sample files a user opens.
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dicom_screen/dicom_browser.h"
#include "shell/lab_dashboard.h"
#include "shell/lab_fixture.h"
#include "shell/main_window.h"
#include "shell/open_dialog_request.h"
#include "spin_until.h"
#include "test_paths.h"
#include "workspace/dicom_workspace.h"

namespace varnholt::test {

/// Stands in for the open dialogs: records each request and answers at once with `answer`
/// (nothing: the user cancelled).
struct RecordedDialogs {
    std::vector<OpenDialogRequest> shown;
    QStringList answer;

    OpenDialogPresenter presenter() {
        return [this](const OpenDialogRequest& request, std::function<void(QStringList)> closed) {
            shown.push_back(request);
            closed(answer);
        };
    }
    std::vector<OpenDialogMode> modes() const {
        std::vector<OpenDialogMode> result;
        for (const OpenDialogRequest& request : shown) result.push_back(request.mode);
        return result;
    }
};

inline QString pathOf(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class WindowFixture : public ::testing::Test {
public:
    /// `media`, when given, replaces the program's recording controller.
    void startWindow(const QStringList& options = {}, std::unique_ptr<OperativeMediaController> media = nullptr) {
        model = folder->start(options, std::move(media));
        window = std::make_unique<MainWindow>(model.get(), dialogs.presenter());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    LabDashboard* dashboard() const { return qobject_cast<LabDashboard*>(window->centralWidget()); }
    /// The DICOM screen shown in the window, after bringing it up.
    DICOMBrowser* dicomScreen() {
        model->setSection(LabSection::imaging);
        model->setImagingFormat(QStringLiteral("dicom"));
        QCoreApplication::processEvents();
        return qobject_cast<DICOMBrowser*>(dashboard()->shownScreen());
    }
    /// The File menu's item titled `title`.
    QAction* fileMenuItem(const QString& title) const {
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == QStringLiteral("Файл"))
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == title) return item;
        ADD_FAILURE() << "no File menu item " << title.toStdString();
        return nullptr;
    }
    /// Waits for the viewer's import and the volume import to end.
    bool settled() {
        return spinUntil([&] { return !model->dicom().busy() && !model->importingVolume(); });
    }

    /// A DICOM file, a folder holding one, a NIfTI-1 volume, a journal and a video.
    QString dicomFile() const { return pathOf(pydicomTestFile("CT_small.dcm")); }
    QString dicomFolder() const {
        const QString study = folder->path(QStringLiteral("study"));
        QDir().mkpath(study);
        QFile::copy(dicomFile(), study + QStringLiteral("/CT_small.dcm"));
        return study;
    }
    QString niftiFile() const { return pathOf(nibabelTestFile("anatomical.nii")); }
    QString journalFile() const {
        LabFolder other;
        const auto author = other.start();
        author->addBookmark(QStringLiteral("Разрез"));
        const QString path = folder->path(QStringLiteral("notes.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(author->report());
        return path;
    }
    QString videoFile() const {
        const QString path = folder->path(QStringLiteral("operation.mp4"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, '\0'));
        return path;
    }

    void TearDown() override { closeWindow(); }

    /// Closes the window and ends the model; the next start is in a new folder.
    void closeWindow() {
        window.reset();
        // Screens replaced during the test go before the model they show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
        dialogs = {};
        folder = std::make_unique<LabFolder>();
    }

    std::unique_ptr<LabFolder> folder = std::make_unique<LabFolder>();
    RecordedDialogs dialogs;
    std::unique_ptr<LabModel> model;
    std::unique_ptr<MainWindow> window;
};

}  // namespace varnholt::test
