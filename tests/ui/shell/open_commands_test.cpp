// Every open command of the DICOM screen shows the open dialog its mode calls for, on the
// program's main window: the tiles, their dropdown items, the start page and the keys
// (which on the DICOM screen are the screen's, outside it the File menu's); the choice
// opens the study, or the NIfTI volume. A cancelled dialog opens nothing.
#include <QToolButton>

#include <functional>

#include "dicom_screen/dicom_empty_state.h"
#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "shell/window_fixture.h"

namespace varnholt {
namespace {

using Mode = OpenDialogMode;

// Walks every tile under the toolbar and compares captions exactly, so `title` must match to the
// letter. The literals are Cyrillic, hence the reading as UTF-8. A miss is recorded as a failure
// with the wanted caption and gives null.
DICOMToolbarTile* tileTitled(const DICOMBrowser& screen, const char* title) {
    for (auto* tile : screen.toolbar()->findChildren<DICOMToolbarTile*>())
        if (tile->title() == QString::fromUtf8(title)) return tile;
    ADD_FAILURE() << "no tile " << title;
    return nullptr;
}

/// Chooses `item` from the dropdown beside the tile titled `split`, as its menu opens.
void chooseFromMenu(const DICOMBrowser& screen, const char* split, const char* item) {
    for (auto* dropdown : screen.toolbar()->findChildren<DICOMToolbarDropdown*>()) {
        if (dropdown->title() != QString::fromUtf8(split)) continue;
        // Fills the menu by a direct call, so no popup has to be on screen. The actions are read
        // only after it, as the items belong to the rebuilt menu.
        dropdown->rebuildMenu();
        // The first item with this text is triggered and ends the search. QAction::trigger does
        // nothing on a disabled action, so a disabled item would show up only later, as a dialog
        // missing from `dialogs.modes()`.
        for (QAction* action : dropdown->menu()->actions())
            if (action->text() == QString::fromUtf8(item)) return action->trigger();
    }
    ADD_FAILURE() << "no item " << item << " under " << split;
}

// Hidden buttons are passed over, so a click counts only when the start page is really shown. That
// is why the table test clears the study before each case.
void clickStartPage(const DICOMBrowser& screen, const char* caption) {
    for (auto* button : screen.emptyState()->findChildren<QToolButton*>())
        if (button->text() == QString::fromUtf8(caption) && button->isVisible())
            return QTest::mouseClick(button, Qt::LeftButton);
    ADD_FAILURE() << "no start page button " << caption;
}

class OpenCommands : public test::WindowFixture {
protected:
    void SetUp() override { startWindow(); }

    /// What the user chooses in a dialog of `mode`.
    QStringList choiceFor(Mode mode) const {
        // Each mode is listed without a default, which lets the compiler point out a mode added
        // later. File modes answer with a file and folder modes with a folder; the empty list at
        // the end is the same answer as a cancelled dialog.
        switch (mode) {
            case Mode::studyFiles:
            case Mode::anyFile:
                return {dicomFile()};
            case Mode::studyFolders:
            case Mode::removableMedia:
                return {dicomFolder()};
            case Mode::niftiVolume:
                return {niftiFile()};
        }
        return {};
    }
};

TEST_F(OpenCommands, EachEntryPointShowsItsDialogAndTheChoiceOpens) {
    struct Case {
        const char* what;
        // The screen is a parameter rather than a capture because the loop asks for it anew in
        // every case, after the study is cleared.
        std::function<void(DICOMBrowser&)> act;
        Mode mode;
    };
    // Makes the action for one shortcut. The key and modifiers are captured by value, since the
    // returned closure runs long after this call has ended.
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers](DICOMBrowser& screen) { QTest::keyClick(&screen, key, modifiers); };
    };
    const Case cases[] = {
        {"tile Открыть", [](DICOMBrowser& s) { QTest::mouseClick(tileTitled(s, "Открыть"), Qt::LeftButton); },
         Mode::studyFiles},
        {"tile Диск и USB", [](DICOMBrowser& s) { QTest::mouseClick(tileTitled(s, "Диск и USB"), Qt::LeftButton); },
         Mode::removableMedia},
        {"Открыть файлы…", [](DICOMBrowser& s) { chooseFromMenu(s, "Открыть", "Открыть файлы…"); }, Mode::studyFiles},
        {"Сканировать папку…", [](DICOMBrowser& s) { chooseFromMenu(s, "Открыть", "Сканировать папку…"); },
         Mode::studyFolders},
        {"Открыть NIfTI…", [](DICOMBrowser& s) { chooseFromMenu(s, "Открыть", "Открыть NIfTI…"); }, Mode::niftiVolume},
        {"Выбрать флешку или диск…",
         [](DICOMBrowser& s) { chooseFromMenu(s, "Диск и USB", "Выбрать флешку или диск…"); }, Mode::removableMedia},
        {"start page Файлы и папки", [](DICOMBrowser& s) { clickStartPage(s, "Файлы и папки"); }, Mode::studyFiles},
        {"start page USB · CD/DVD", [](DICOMBrowser& s) { clickStartPage(s, "USB · CD/DVD"); }, Mode::removableMedia},
        {"Ctrl+O", key(Qt::Key_O, Qt::ControlModifier), Mode::studyFiles},
        {"Ctrl+Shift+O", key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier), Mode::studyFolders},
        {"Ctrl+Alt+O", key(Qt::Key_O, Qt::ControlModifier | Qt::AltModifier), Mode::removableMedia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->dicom().clear();  // the start page again
        DICOMBrowser* screen = dicomScreen();
        ASSERT_NE(screen, nullptr);
        // Dialogs add up in `shown` over the cases. Emptied here, the list checked below holds
        // only what this command brought up.
        dialogs.shown.clear();
        // The answer has to be in place before the command runs, because the dialog's mode is
        // checked right after it with no wait between.
        dialogs.answer = choiceFor(c.mode);
        c.act(*screen);
        // The whole list is compared, not just its last entry. If Ctrl+O reached both the screen
        // and the File menu, the list would hold studyFiles and anyFile and the case would fail.
        EXPECT_EQ(dialogs.modes(), std::vector<Mode>{c.mode});
        ASSERT_TRUE(settled());
        if (c.mode == Mode::niftiVolume) {
            EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
            EXPECT_TRUE(model->volume());
            // The message is evaluated only when the expectation fails, which is when an error
            // exists to be dereferenced.
            EXPECT_FALSE(model->volumeError()) << model->volumeError()->toStdString();
            EXPECT_TRUE(model->dicom().series().empty());  // the viewer's study is left alone
        } else {
            EXPECT_FALSE(model->dicom().error()) << model->dicom().error()->toStdString();
            // One series is expected whether the file or the folder was chosen; without the
            // clearing at the top, earlier cases could add to the count.
            EXPECT_EQ(model->dicom().series().size(), 1u);
        }
    }
}

TEST_F(OpenCommands, CtrlOElsewhereIsTheFileMenusDialog) {
    model->setSection(LabSection::review);
    QCoreApplication::processEvents();
    dialogs.answer = {dicomFile()};
    // The key goes to the window itself, as the DICOM screen is not the one shown in the review
    // section. The mode anyFile tells the File menu's dialog from the screen's studyFiles.
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.modes(), std::vector<Mode>{Mode::anyFile});
    EXPECT_FALSE(model->openFileRequested());
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->dicom().series().size(), 1u);
}

// The NIfTI dialog also lists every file: whatever is chosen in it is read as a volume,
// never handed to the DICOM viewer by its name.
TEST_F(OpenCommands, TheNiftiDialogReadsAnyChosenFileAsAVolume) {
    const QString packed = folder->path(QStringLiteral("scan.nii.gz"));
    QFile file(packed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name promises a gzipped volume, but a gzip stream starts with the bytes 1f 8b and this
    // one repeats 1f. Reading must fail, and the volume error below proves that the file went to
    // the volume reader.
    file.write(QByteArray(400, '\x1f'));
    file.close();
    dialogs.answer = {packed};
    chooseFromMenu(*dicomScreen(), "Открыть", "Открыть NIfTI…");
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    EXPECT_TRUE(model->volumeError());
    EXPECT_FALSE(model->dicom().busy());
    EXPECT_TRUE(model->dicom().series().empty());
}

TEST_F(OpenCommands, ACancelledDialogOpensNothing) {
    DICOMBrowser* screen = dicomScreen();
    ASSERT_NE(screen, nullptr);
    // An empty list stands for a cancelled dialog. Both ways are tried in one test, a study and a
    // volume, so the checks below cover the leftovers of each: no pending request, no import under
    // way, no volume and no series.
    dialogs.answer = {};
    QTest::mouseClick(tileTitled(*screen, "Открыть"), Qt::LeftButton);
    chooseFromMenu(*dicomScreen(), "Открыть", "Открыть NIfTI…");
    EXPECT_EQ(dialogs.modes(), (std::vector<Mode>{Mode::studyFiles, Mode::niftiVolume}));
    EXPECT_FALSE(model->openVolumeRequested());
    EXPECT_FALSE(model->importingVolume());
    EXPECT_FALSE(model->volume());
    EXPECT_FALSE(model->dicom().busy());
    EXPECT_TRUE(model->dicom().series().empty());
}

}  // namespace
}  // namespace varnholt
