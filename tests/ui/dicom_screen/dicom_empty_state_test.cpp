// The DICOM screen with no study open: the start page and its four sources, the busy
// indicator in its place, the way back to it after a study is closed, and the link sheet
// whose "Загрузить" follows the download's address rule.
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_empty_state.h"
#include "dicom_screen/dicom_findings_bar.h"
#include "dicom_screen/dicom_link_sheet.h"
#include "dicom/dicom_error.h"
#include "lesson_screen.h"
#include "pacs_sheet_driver.h"
#include "support/test_folder.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

using namespace test;

class EmptyScreen : public testing::Test {
protected:
    void SetUp() override {
        workspace().setHasOpened(true);  // no teaching study on appearance
        screen.show();
    }
    DICOMWorkspace& workspace() { return screen.workspace(); }
    DICOMEmptyState* empty() { return screen.browser().emptyState(); }

    LessonScreen screen;
};

TEST_F(EmptyScreen, ShowsTheSourcesOrOnlyTheBusyIndicator) {
    EXPECT_TRUE(empty()->isVisible());
    EXPECT_FALSE(screen.browser().panels()->isVisible());
    EXPECT_FALSE(screen.browser().findingsBar()->isVisible());
    QStringList captions;
    for (QToolButton* button : empty()->sourceButtons()) {
        EXPECT_TRUE(button->isVisible());
        captions << button->text();
    }
    EXPECT_EQ(captions, (QStringList{"Файлы и папки", "USB · CD/DVD", "По ссылке", "Учебная МРТ"}));

    DICOMWorkspaceTestSeam::setBusy(workspace(), true);
    EXPECT_TRUE(empty()->busyIndicator()->isVisible());
    EXPECT_FALSE(empty()->startPage()->isVisible());
    for (QToolButton* button : empty()->sourceButtons()) EXPECT_FALSE(button->isVisible());
    DICOMWorkspaceTestSeam::setBusy(workspace(), false);
    EXPECT_TRUE(empty()->startPage()->isVisible());
    EXPECT_FALSE(empty()->busyIndicator()->isVisible());
}

TEST_F(EmptyScreen, ComesBackWhenTheStudyIsClosed) {
    const TestFolder folder("empty-screen");
    TestSeries mr;
    DICOMWorkspaceTestSeam::setSeries(workspace(), writeTestStudy(folder, {mr}));
    workspace().selectForPanel(workspace().series().front().id, std::nullopt, std::nullopt);
    EXPECT_FALSE(empty()->isVisible());
    EXPECT_TRUE(screen.browser().panels()->isVisible());
    EXPECT_TRUE(screen.browser().findingsBar()->isVisible());

    workspace().clear();
    EXPECT_TRUE(empty()->isVisible());
    EXPECT_TRUE(empty()->startPage()->isVisible());
    EXPECT_FALSE(screen.browser().findingsBar()->isVisible());
}

TEST_F(EmptyScreen, TheLinkSheetDownloadsOnlyAdmittedLinks) {
    // Every download fails at once: the test looks only at the sheet.
    workspace().setStudyFetch([](DICOMURLDownload&, const std::string&, const std::filesystem::path&,
                                 const std::function<void(std::int64_t, std::int64_t)>&,
                                 std::stop_token) { throw DICOMError("Сервер недоступен."); });
    empty()->sourceButtons()[2]->click();
    EXPECT_TRUE(workspace().showImportURL());
    DICOMLinkSheet* sheet = screen.browser().linkSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->input()->placeholderText(), QStringLiteral("https://…/study.zip"));
    EXPECT_FALSE(sheet->downloadButton()->isEnabled());
    EXPECT_TRUE(sheet->downloadButton()->isDefault());
    EXPECT_FALSE(sheet->cancelButton()->autoDefault());

    QTest::keyClick(sheet->input(), Qt::Key_Return);
    EXPECT_FALSE(workspace().busy()) << "Return does nothing while the link is refused";
    EXPECT_TRUE(sheet->isVisible());

    retype(sheet->input(), QStringLiteral("  https://pacs.exa mple.org/study.zip"));
    EXPECT_EQ(workspace().remoteURL(), QStringLiteral("  https://pacs.exa mple.org/study.zip"));
    EXPECT_FALSE(sheet->downloadButton()->isEnabled());
    retype(sheet->input(), QStringLiteral("http://pacs.example.org/study.zip"));
    EXPECT_FALSE(sheet->downloadButton()->isEnabled()) << "plain HTTP only on the local network";
    retype(sheet->input(), QStringLiteral("http://192.168.10.5:8042/study.zip  "));
    EXPECT_TRUE(sheet->downloadButton()->isEnabled());

    // "Отмена" closes and forgets the link; the sheet opens again empty.
    press(sheet->cancelButton());
    EXPECT_FALSE(workspace().showImportURL());
    EXPECT_TRUE(workspace().remoteURL().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return screen.browser().linkSheet() == nullptr; }, 5000));
    workspace().setShowImportURL(true);
    sheet = screen.browser().linkSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->input()->text().isEmpty());

    // An admitted link: Return starts the download and the sheet closes at once.
    retype(sheet->input(), QStringLiteral(" https://pacs.example.org/study.zip "));
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    EXPECT_TRUE(workspace().busy());
    EXPECT_TRUE(empty()->busyIndicator()->isVisible());
    EXPECT_FALSE(workspace().showImportURL());
    EXPECT_TRUE(workspace().remoteURL().isEmpty());
    EXPECT_TRUE(spinUntil([&] { return screen.browser().linkSheet() == nullptr; }, 5000));
    ASSERT_TRUE(spinUntil([&] { return !workspace().busy(); }, 10000));
    EXPECT_EQ(workspace().error(), QStringLiteral("Сервер недоступен."));
    EXPECT_TRUE(empty()->startPage()->isVisible()) << "a failed download leaves the start page";

    // Escape dismisses the sheet and clears its flag.
    workspace().setShowImportURL(true);
    sheet = screen.browser().linkSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(workspace().showImportURL());
}

}  // namespace
}  // namespace varnholt
