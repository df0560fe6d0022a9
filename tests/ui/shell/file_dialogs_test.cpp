// The program's open dialogs: in the File menu's, several files, a folder, files and
// folders together, and a path typed into the name field are all an answer, and the
// accept button reads the same Russian word for files and for folders; the DICOM viewer's
// and the NIfTI dialog offer what their request allows. Every file dialog opens in the
// folder last used, else in the home folder, never in the working folder.
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_png_export.h"
#include "platform/dialog_folder.h"
#include "platform/preferences.h"
#include "platform/save_dialog.h"
#include "shell/file_dialogs.h"
#include "spin_until.h"
#include "workspace/dicom_open_panel.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

/// The list of the dialog's current view (detail or list; both share one selection).
QAbstractItemView* shownView(const QFileDialog& dialog) {
    // Visibility tells the current view from the hidden one, and the "View" ending of the object
    // name leaves out the dialog's other item views, such as the sidebar.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->objectName().endsWith(QStringLiteral("View"))) return view;
    return nullptr;
}

// Looks only at the direct children of the folder shown, by the name in column 0. An invalid index
// means the name is not listed, which callers check before clicking.
QModelIndex entryNamed(const QAbstractItemView* view, const QString& name) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data().toString() == name) return index;
    }
    return {};
}

// Relies on the object name Qt gives the button box in its own widget dialog; a native dialog
// would have no such child.
QPushButton* acceptButton(const QFileDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
}

// The shared folder holds a.dcm, b.dcm, c.dcm and the subfolder "series", which makes the 4
// entries show() waits for by default. Every test gets a fresh folder.
class OpenDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"a.dcm", "b.dcm", "c.dcm"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file is closed by its destructor at the end of each pass, so the content is
            // written before a dialog lists the folder.
            file.write("DICM");
        }
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("series")));
        // Qt's Russian catalogue, as the program loads it at start.
        ASSERT_TRUE(russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        // Installed before a test makes its dialog, because the button texts compared later come
        // out in Russian only with a translator in place.
        QCoreApplication::installTranslator(&russian);
    }
    // The translator is a member of the fixture and is about to be destroyed, so the application
    // gives it up first.
    void TearDown() override { QCoreApplication::removeTranslator(&russian); }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    /// A dialog shown on the test folder once the `entries` it lists there are listed.
    void show(FileAndFolderDialog& dialog, int entries = 4) const {
        dialog.setDirectory(folder.path());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Qt's file system model fills in the background, so the rows are awaited. Asking for an
        // exact count also proves that the dialog's filter lists neither more nor fewer entries
        // than expected.
        ASSERT_TRUE(test::spinUntil([&] {
            const QAbstractItemView* view = shownView(dialog);
            return view && view->model()->rowCount(view->rootIndex()) == entries;
        }));
    }

    QTemporaryDir folder;
    QTranslator russian;
};

TEST_F(OpenDialog, TakesFilesFoldersAndBothTogether) {
    struct Case {
        const char* what;
        std::vector<const char*> clicked;  // the first plainly, the others with Ctrl
    };
    const Case cases[] = {
        {"three files", {"a.dcm", "b.dcm", "c.dcm"}},
        {"a folder", {"series"}},
        {"a file and a folder", {"b.dcm", "series"}},
        {"a folder and files", {"series", "a.dcm", "c.dcm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so no selection is carried over from the one before.
        FileAndFolderDialog dialog(nullptr);
        show(dialog);
        QAbstractItemView* view = shownView(dialog);
        QStringList expected;
        for (const char* name : c.clicked) {
            const QModelIndex entry = entryNamed(view, QString::fromLatin1(name));
            ASSERT_TRUE(entry.isValid()) << name;
            // The list of expected paths is still empty at the first click, which therefore
            // replaces any selection; later clicks add to it with Ctrl.
            const Qt::KeyboardModifiers modifiers = expected.isEmpty() ? Qt::NoModifier : Qt::ControlModifier;
            // The rectangle is in viewport coordinates, so the click goes to the viewport and not
            // to the view.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(entry).center());
            expected << path(name);
        }
        QPushButton* accept = acceptButton(dialog);
        EXPECT_TRUE(accept->isEnabled());
        EXPECT_EQ(accept->text(), QStringLiteral("&Открыть"));
        QTest::mouseClick(accept, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        // The order of the answer is not part of the check, so both lists are sorted. Clicking
        // series, a.dcm and c.dcm is compared as a.dcm, c.dcm, series.
        QStringList chosen = dialog.chosen();
        chosen.sort();
        expected.sort();
        EXPECT_EQ(chosen, expected);
    }
}

TEST_F(OpenDialog, TakesAFilePathTypedIntoTheNameField) {
    FileAndFolderDialog dialog(nullptr);
    QTemporaryDir elsewhere;  // the dialog is shown in another folder than the typed file's
    dialog.setDirectory(elsewhere.path());
    dialog.show();
    dialog.activateWindow();  // typing happens in the focused field of the active dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    // The path typed is absolute, so it must be taken although the dialog is showing another
    // folder.
    QTest::keyClicks(name, path("b.dcm"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), QStringList{path("b.dcm")});
}

TEST_F(OpenDialog, EachRequestOffersWhatItAllows) {
    // Adds a fifth entry to the folder, so that the volume request has a file to list and the
    // study request one that is no .dcm.
    QFile volume(path("brain.nii"));
    ASSERT_TRUE(volume.open(QIODevice::WriteOnly));
    volume.close();
    struct Case {
        const char* what;
        OpenDialogRequest request;
        int entries;                       // listed in the test folder
        std::vector<const char*> clicked;  // the first plainly, the others with Ctrl; none: nothing selected
        QStringList expected;              // the answer; empty: the dialog stays open
    };
    // The entry counts follow from the request: files and folders give 3 .dcm files, brain.nii and
    // series, which is 5; folders alone give 1; the volume request gives brain.nii and series,
    // which is 2. With nothing clicked, a folder request answers with the folder shown.
    const Case cases[] = {
        {"study files and folders",
         studyRequest(openPanelSettings(false, false)),
         5,
         {"a.dcm", "series"},
         {path("a.dcm"), path("series")}},
        {"a study folder", studyRequest(openPanelSettings(false, false)), 5, {"series"}, {path("series")}},
        {"study folders", studyRequest(openPanelSettings(true, false)), 1, {"series"}, {path("series")}},
        {"the folder shown", studyRequest(openPanelSettings(true, false)), 1, {}, {folder.path()}},
        {"a NIfTI volume", niftiVolumeRequest(), 2, {"brain.nii"}, {path("brain.nii")}},
        {"a folder is no volume", niftiVolumeRequest(), 2, {"series"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileAndFolderDialog dialog(c.request, nullptr);
        EXPECT_EQ(dialog.windowTitle(), c.request.title);
        show(dialog, c.entries);
        QAbstractItemView* view = shownView(dialog);
        for (const char* name : c.clicked) {
            const QModelIndex entry = entryNamed(view, QString::fromLatin1(name));
            ASSERT_TRUE(entry.isValid()) << name;
            // This compares pointers, not text, which is enough because front() is the very
            // element the loop visits first.
            const Qt::KeyboardModifiers modifiers = name == c.clicked.front() ? Qt::NoModifier : Qt::ControlModifier;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(entry).center());
        }
        QPushButton* accept = acceptButton(dialog);
        QCoreApplication::processEvents();  // as before the button is drawn again
        EXPECT_EQ(accept->text(), c.request.confirmLabel);
        QTest::mouseClick(accept, Qt::LeftButton);
        // The click on the accept button must not end the dialog here: a folder selected in the
        // volume request is no answer. There is no result to compare, so the case stops after
        // these checks.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.chosen().isEmpty());
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QStringList chosen = dialog.chosen();
        chosen.sort();
        EXPECT_EQ(chosen, c.expected);
    }
}

/// The file dialogs of the program, each as it opens.
class DialogFolders : public OpenDialog {
protected:
    // Home and the working folder are made two different places, so a dialog that opened in the
    // working folder would fail the comparison with home. The old values are saved before they are
    // replaced.
    void SetUp() override {
        OpenDialog::SetUp();
        home = places.filePath(QStringLiteral("home"));
        work = places.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(work));
        savedHome = qgetenv("HOME");
        savedWork = QDir::currentPath();
        qputenv("HOME", home.toLocal8Bit());
        QDir::setCurrent(work);
        // The remembered folder is kept in the user preferences, outside the fixture. It is
        // removed here so that the test starts with nothing chosen, and again in TearDown so that
        // no later test sees it.
        platform::userPreferences()->remove(QLatin1String(platform::kDialogFolderKey));
    }
    void TearDown() override {
        // The working folder is restored before the temporary folder that contains it is deleted
        // with the fixture.
        QDir::setCurrent(savedWork);
        qputenv("HOME", savedHome);
        platform::userPreferences()->remove(QLatin1String(platform::kDialogFolderKey));
        OpenDialog::TearDown();
    }

    /// The open dialog shown for `request`.
    static QFileDialog* opened(const OpenDialogRequest& request) {
        // The presenter's return value is not used; the dialog is found as the visible one among
        // the top-level widgets. This works only while no other open dialog is visible, so each
        // one must be closed before the next request. On failure the result is null and the caller
        // has to check it.
        presentOpenDialogs(nullptr)(request, [](const QStringList&) {});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<FileAndFolderDialog*>(widget); dialog && dialog->isVisible()) return dialog;
        ADD_FAILURE() << "no open dialog";
        return nullptr;
    }

    /// Every file dialog opens in `expected`; each is cancelled again.
    void expectEveryDialogIn(const QString& expected) {
        // Declared before the dialogs because the PNG dialog is given this workspace and must not
        // outlive it.
        DICOMWorkspace workspace;
        const struct {
            const char* what;
            std::function<QFileDialog*()> open;
        } dialogs[] = {
            {"File menu", [] { return opened(anyFileRequest()); }},
            {"DICOM files", [] { return opened(studyRequest(openPanelSettings(false, false))); }},
            {"DICOM folders", [] { return opened(studyRequest(openPanelSettings(true, false))); }},
            {"NIfTI", [] { return opened(niftiVolumeRequest()); }},
            {"journal",
             [] {
                 return platform::presentJSONSaveDialog(nullptr, QStringLiteral("Сохранить разбор"),
                                                        QStringLiteral("notes.json"), {});
             }},
            {"PNG", [&] { return presentPNGSaveDialog(nullptr, workspace, QByteArray("png")); }},
        };
        for (const auto& dialog : dialogs) {
            SCOPED_TRACE(dialog.what);
            QFileDialog* shown = dialog.open();
            ASSERT_TRUE(shown);
            // Both sides are made canonical, so a temporary folder reached through a symbolic link
            // still compares equal.
            EXPECT_EQ(QFileInfo(shown->directory().absolutePath()).canonicalFilePath(),
                      QFileInfo(expected).canonicalFilePath());
            // Cancelling hides the dialog, so opened() cannot find it again. It must also leave
            // the remembered folder alone, since all six dialogs are expected in the same place.
            shown->reject();
        }
        // Deletions posted by the closed dialogs run now, while the workspace is still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A separate temporary folder, so that home, work and exports neither appear in the listed
    // test folder nor coincide with it.
    QTemporaryDir places;
    QString home;
    QString work;
    QByteArray savedHome;
    QString savedWork;
};

// The steps build on each other through the remembered folder: home with nothing stored, then the
// folder of b.dcm, then exports, then home again once exports is deleted. Their order cannot be
// changed.
TEST_F(DialogFolders, OpenWhereTheLastOneChoseElseAtHome) {
    {
        SCOPED_TRACE("nothing chosen yet");
        expectEveryDialogIn(home);
    }
    {
        SCOPED_TRACE("a file opened");
        QFileDialog* open = opened(studyRequest(openPanelSettings(false, false)));
        // b.dcm lies in the shared test folder, so accepting it must make all six dialogs, the
        // save dialogs included, open there.
        open->selectFile(path("b.dcm"));
        static_cast<QDialog*>(open)->accept();  // the dialog's own accept, public on QDialog
        expectEveryDialogIn(folder.path());
    }
    const QString exports = places.filePath(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(exports));
    {
        SCOPED_TRACE("a journal saved");
        QFileDialog* save = platform::presentJSONSaveDialog(nullptr, QStringLiteral("Сохранить разбор"),
                                                            QStringLiteral("notes.json"), {});
        // The dialog itself opened in the test folder; the path names another one. What counts
        // afterwards is the folder of the chosen file, and a save dialog moves the open dialogs
        // too.
        save->selectFile(exports + QStringLiteral("/notes.json"));
        static_cast<QDialog*>(save)->accept();
        expectEveryDialogIn(exports);
    }
    {
        SCOPED_TRACE("the folder is gone");
        // Nothing is chosen after the deletion, so the last choice still points at a folder that
        // no longer exists. The dialogs must fall back to home, not to the parent folder, which
        // does exist.
        ASSERT_TRUE(QDir(exports).removeRecursively());
        expectEveryDialogIn(home);
    }
}

}  // namespace
}  // namespace varnholt
