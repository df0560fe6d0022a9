// The DICOM screen's PNG export through its save dialog and its file drops, on the
// teaching study.
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dicom_screen/dicom_png_export.h"
#include "lesson_screen.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

using test::LessonScreen;

QFileDialog* saveDialog(DICOMBrowser& browser) {
    QFileDialog* found = nullptr;
    test::spinUntil([&] { return (found = browser.findChild<QFileDialog*>()) && found->isVisible(); }, 5000);
    return found;
}

TEST(DICOMBrowserExport, ProposesTheSliceNameAndACancelIsNoError) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMBrowser& browser = screen.browser();
    browser.exportPNG();
    QFileDialog* dialog = saveDialog(browser);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(browser.exporting());
    EXPECT_FALSE(browser.png().isEmpty());
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_TRUE(dialog->selectedFiles().front().endsWith(QStringLiteral("/Ombrisk-slice.png")));
    dialog->reject();
    EXPECT_TRUE(test::spinUntil([&] { return !browser.exporting(); }, 5000));
    EXPECT_TRUE(browser.png().isEmpty());
    EXPECT_FALSE(screen.workspace().error());
}

TEST(DICOMBrowserExport, SavesTheSliceAsAPrivatePNG) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMBrowser& browser = screen.browser();
    screen.workspace().pane(0)->setRotation(90);
    browser.exportPNG();
    QFileDialog* dialog = saveDialog(browser);
    ASSERT_TRUE(dialog);
    TestFolder folder("png-export");
    dialog->setDirectory(QString::fromStdString(folder.path().string()));
    dialog->selectFile(QStringLiteral("slice"));  // the dialog adds ".png"
    static_cast<QDialog*>(dialog)->accept();      // QFileDialog::accept, as its button would
    const auto saved = folder / "slice.png";
    ASSERT_TRUE(test::spinUntil([&] { return std::filesystem::exists(saved) && !browser.exporting(); }, 5000));
    struct stat info {};
    ASSERT_EQ(::stat(saved.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const QImage image(QString::fromStdString(saved.string()));
    const auto shown = screen.workspace().activeImage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(image.size(), QSize(shown->height, shown->width));  // turned a quarter
    EXPECT_FALSE(screen.workspace().error());
}

TEST(DICOMBrowserDrops, LocalFoldersOpenAndBrowserLinksDoNot) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    TestFolder folder("drop");
    DicomTestDataSet data = greyImage16(8, 8, std::vector<uint16_t>(64, 500));
    data.set(0x0008, 0x0060, "CS", "CT");
    data.set(0x0020, 0x000e, "UI", "1.2.826.0.1.3680043.10.77.1");
    std::filesystem::create_directory(folder / "study");
    writeDicomFile(folder / "study" / "one.dcm", data);

    // Dropped on the image, as a file manager would: the panel leaves files to the screen.
    // A new study rebuilds the panels: the target is looked up for each drop.
    const auto drop = [&](const QList<QUrl>& urls) {
        const auto panels = screen.visiblePanels();
        QWidget* target = screen.browser().workArea();
        if (!panels.empty()) target = panels[0]->canvas() ? static_cast<QWidget*>(panels[0]->canvas()) : panels[0];
        const QPoint at = target->rect().center();
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    };
    const std::string lesson = workspace.series().front().id;
    EXPECT_TRUE(drop({QUrl(QStringLiteral("https://example.org/study.zip"))}));
    EXPECT_FALSE(workspace.busy()) << "a link never reaches the import";
    EXPECT_EQ(workspace.series().front().id, lesson);

    EXPECT_TRUE(drop({QUrl(QStringLiteral("https://example.org/a.dcm")),
                      QUrl::fromLocalFile(QString::fromStdString((folder / "study").string()))}));
    ASSERT_TRUE(test::spinUntil([&] { return !workspace.busy() && !workspace.series().empty(); }, 30000));
    EXPECT_EQ(workspace.series().size(), 1u);
    EXPECT_NE(workspace.series().front().id, lesson);

    workspace.setShowField(true);
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QString::fromStdString((folder / "study").string()))}));
}

}  // namespace
}  // namespace varnholt
