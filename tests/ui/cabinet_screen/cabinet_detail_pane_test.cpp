// The right pane of the connected cabinet screen on the loopback stand-in: an entry's
// detail with its files and rows, a chart patient's images, the account's own images and
// the search that filters only those.
#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>

#include "cabinet_screen/cabinet_detail_pane.h"
#include "cabinet_screen/cabinet_file_block.h"
#include "cabinet_screen/cabinet_gallery_files.h"
#include "cabinet_screen/cabinet_own_images_pane.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "platform/timestamp_time.h"
#include "theme/corvasse_theme.h"
#include "theme/line_limited_label.h"

namespace varnholt {
namespace {

using Detail = test::CabinetScreenOnStandIn;

// Keeps the buttons' order, so the list can be compared as a whole. A null pointer in the vector
// would crash here.
QStringList buttonTexts(const std::vector<CorvasseButton*>& buttons) {
    QStringList texts;
    for (const CorvasseButton* button : buttons) texts << button->text();
    return texts;
}

// Reads the names as the rows show them, not as the model holds them. Each row must contain a
// label with this object name, because the result of the lookup is used without a check.
QStringList rowNames(const CabinetFileBlock& block) {
    QStringList names;
    for (const CabinetPlainButton* row : block.fileRows())
        names << row->findChild<LineLimitedLabel*>(QStringLiteral("cabinetFileName"))->text();
    return names;
}

// Matches the whole request target, so the same path with a query string added would not count.
// The list is taken once, which keeps both iterators in the same container.
bool requested(const CabinetStandIn& standIn, const std::string& path) {
    const auto requests = standIn.requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const RecordedRequest& request) { return request.target == path; });
}

// Runs from signing in over choosing the entry to one transfer of all attached files, and reads
// the expected rows and files from the model's detail, so that pane and model are compared with
// each other.
TEST_F(Detail, aCaseShowsItsRowsAndFilesAndTheSeriesButtonHandsOverEveryFile) {
    connectAs(CabinetStandIn::doctor());
    chooseEntry(0, QStringLiteral("Иванова Мария Петровна"));
    ASSERT_TRUE(model.cabinet().detail());
    CabinetDetailPane* pane = view.detailPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("cabinetDetailTitle"))->text(),
              QStringLiteral("Иванова Мария Петровна"));
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("cabinetDetailSubtitle"))->text(),
              QString::fromStdString(model.cabinet().selected()->subtitle));
    // This entry has neither the patient images button nor a file block. They are absent
    // altogether, while the chart in the next test has a block that is merely hidden.
    EXPECT_EQ(pane->patientImagesButton(), nullptr);
    EXPECT_EQ(pane->fileBlock(), nullptr);
    ASSERT_NE(pane->seriesButton(), nullptr);
    EXPECT_EQ(pane->seriesButton()->text(), QStringLiteral("Открыть серию из вложений"));
    EXPECT_EQ(buttonTexts(pane->fileButtons()),
              (QStringList{QStringLiteral("МРТ L5–S1.zip"), QStringLiteral("Заключение МРТ.pdf")}));

    const auto& rows = model.cabinet().detail()->rows;
    // The sizes must agree before the loop uses one index for both lists, and the check after it
    // keeps an empty detail from passing without a single comparison.
    ASSERT_EQ(pane->rows().size(), rows.size());
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(pane->rows()[i].first->text(), QString::fromStdString(rows[i].title));
        EXPECT_EQ(pane->rows()[i].second->text(), QString::fromStdString(rows[i].text));
        EXPECT_EQ(pane->rows()[i].first->palette().color(QPalette::WindowText), CorvasseTheme::mint());
    }

    // A copy, so the loop after the transfer does not depend on what the model's detail holds by
    // then.
    const std::vector<CabinetFile> files = model.cabinet().detail()->files;
    // Drops the requests recorded so far, so a path found below must have been asked for after the
    // click.
    standIn.forgetRequests();
    pane->seriesButton()->click();
    // No events are processed between the click and this check, so the buttons have to be disabled
    // within the click itself.
    EXPECT_FALSE(pane->seriesButton()->isEnabled()) << "no second transfer while one runs";
    for (CorvasseButton* file : pane->fileButtons()) EXPECT_FALSE(file->isEnabled());
    ASSERT_TRUE(test::spinUntil([&] { return idle(); }));
    for (const CabinetFile& file : files)
        EXPECT_TRUE(requested(standIn, file.path)) << file.name << ": the document goes too";
    // Two files were fetched but one hand-over is expected: the series goes on as a whole and not
    // file by file.
    EXPECT_EQ(model.handedOver.size(), 1u) << model.cabinet().note().toStdString();
    // The pane must be the same object as before the transfer. If it had been rebuilt, the old
    // pointer used on the next line would be stale.
    ASSERT_EQ(view.detailPane(), pane);
    EXPECT_TRUE(pane->seriesButton()->isEnabled());
}

TEST_F(Detail, aChartOffersItsPatientsImagesWhichTheSearchNeverFilters) {
    connectAs(CabinetStandIn::doctor());
    chooseEntry(1, QStringLiteral("Соколова Анна Игоревна"));
    CabinetDetailPane* pane = view.detailPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(model.cabinet().detail()->files.size(), 1u);
    EXPECT_EQ(pane->seriesButton(), nullptr) << "one file is no series";
    EXPECT_EQ(pane->fileButtons().size(), 1u);
    ASSERT_NE(pane->patientImagesButton(), nullptr);
    EXPECT_EQ(pane->patientImagesButton()->text(), QStringLiteral("Снимки пациента"));
    ASSERT_NE(pane->fileBlock(), nullptr);
    EXPECT_FALSE(pane->fileBlock()->isVisibleTo(&view)) << "no image list yet";

    pane->patientImagesButton()->click();
    // Waits for both conditions, since the images are read below and the buttons should be looked
    // at only once the job has ended.
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().images() && idle(); }));
    CabinetFileBlock* block = pane->fileBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->isVisibleTo(&view));
    const OmbriskImages& images = *model.cabinet().images();
    // Counted with the same function the gallery tests cover, so this test checks the numbers
    // shown and not the extension rule. The two bounds below make sure that the file count and the
    // DICOM count differ and that a DICOM button is due.
    const std::size_t candidates = dicomCandidates(images.files).size();
    ASSERT_GT(images.files.size(), candidates) << "the stand-in's patient has a document as well";
    ASSERT_GT(candidates, 0u);
    // Uses the block and counts taken before the search, so both calls expect identical numbers
    // from the same widget. An ASSERT in here leaves only the lambda, and the test itself goes on.
    const auto check = [&](const char* when) {
        EXPECT_EQ(block->countLine()->text(), QStringLiteral("Доступных файлов · %1").arg(images.files.size())) << when;
        ASSERT_NE(block->dicomButton(), nullptr) << when;
        EXPECT_EQ(block->dicomButton()->text(), QStringLiteral("Открыть в DICOM · %1").arg(candidates)) << when;
        EXPECT_TRUE(block->dicomButton()->prominent()) << when;
        EXPECT_EQ(block->fileRows().size(), images.files.size()) << when;
    };
    check("no search");
    // The text matches none of the names, so a filter wrongly applied to a patient's images would
    // empty the list and be noticed.
    view.entryColumn()->setQuery(QStringLiteral("нет такого файла"));
    check("with a search text");
}

// Types one search after another into the entry column and reads the same block each time, so the
// block has to refresh in place.
TEST_F(Detail, ownImagesFollowTheSearchInBothCounts) {
    connectAs(CabinetStandIn::patient());
    showOwnImages();
    ASSERT_NE(view.ownImagesPane(), nullptr);
    EXPECT_EQ(view.detailPane(), nullptr);
    CabinetFileBlock* block = view.ownImagesPane()->fileBlock();
    const std::size_t all = model.cabinet().images()->files.size();

    struct Case {
        const char* query;
        std::size_t shown;   // 0: every file
        int dicom;           // -1: every candidate, 0: no button
    };
    // "срез" leaves three rows and a button for 3 files, while "ВЫПИСКА" leaves one row and no
    // button, as a document is no candidate. The closing empty query brings all rows back, which
    // the checks after the loop rely on.
    const Case cases[] = {{"", 0, -1}, {"срез", 3, 3}, {"ВЫПИСКА", 1, 0}, {"фото рецепта.JPG", 1, 0}, {"", 0, -1}};
    for (const Case& test : cases) {
        view.entryColumn()->setQuery(QString::fromUtf8(test.query));
        // Zero stands for the full count here, so this table cannot express a search without any
        // match.
        const std::size_t shown = test.shown ? test.shown : all;
        EXPECT_EQ(block->countLine()->text(), QStringLiteral("Доступных файлов · %1").arg(shown)) << test.query;
        EXPECT_EQ(block->fileRows().size(), shown) << test.query;
        if (test.dicom == 0) {
            EXPECT_EQ(block->dicomButton(), nullptr) << test.query;
            continue;
        }
        ASSERT_NE(block->dicomButton(), nullptr) << test.query;
        const std::size_t candidates =
            test.dicom < 0 ? dicomCandidates(model.cabinet().images()->files).size() : std::size_t(test.dicom);
        EXPECT_EQ(block->dicomButton()->text(), QStringLiteral("Открыть в DICOM · %1").arg(candidates)) << test.query;
    }
    EXPECT_EQ(rowNames(*block).size(), static_cast<qsizetype>(all));

    // A size is written exactly for the files whose size is known.
    const auto& files = model.cabinet().images()->files;
    // Row i belongs to file i only while no search is active, because a filtered list would shift
    // the rows against the files.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QLabel* size = block->fileRows()[i]->findChild<QLabel*>(QStringLiteral("cabinetFileSize"));
        EXPECT_EQ(size != nullptr, files[i].bytes.has_value()) << files[i].name;
        if (size) {
            EXPECT_EQ(size->text(), cabinetFileSize(*files[i].bytes, platform::russianLocale()));
        }
    }
}

// One slowed transfer makes the busy state last long enough to be seen: the rows are checked
// during the job and again after it.
TEST_F(Detail, aFileRowReceivesItsOneFileAndEveryRowWaitsWhileItRuns) {
    connectAs(CabinetStandIn::patient());
    showOwnImages();
    CabinetFileBlock* block = view.ownImagesPane()->fileBlock();
    const auto& files = model.cabinet().images()->files;
    // The position found here is used further down to pick the row, which works because the
    // unfiltered rows follow the order of the files.
    const auto slice = std::find_if(files.begin(), files.end(),
                                    [](const CabinetFile& file) { return file.name.ends_with(".dcm"); });
    ASSERT_NE(slice, files.end());
    const CabinetFile chosen = *slice;
    // Slows the answer for this one path. At full speed the job could end before the wait for the
    // busy state ever sees it.
    StandInFault slow;
    slow.trickle = std::chrono::milliseconds(2);
    standIn.setFault("GET", chosen.path, slow);
    standIn.forgetRequests();

    block->fileRows()[static_cast<std::size_t>(slice - files.begin())]->click();
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().busy(); }));
    for (CabinetPlainButton* row : block->fileRows()) EXPECT_FALSE(row->isEnabled());
    EXPECT_FALSE(block->dicomButton()->isEnabled());
    // The slowed transfer gets a longer limit than the other waits.
    ASSERT_TRUE(test::spinUntil([&] { return idle(); }, 60000));
    for (CabinetPlainButton* row : block->fileRows()) EXPECT_TRUE(row->isEnabled());
    EXPECT_TRUE(requested(standIn, chosen.path));
    // The braces build a vector with the single element 1, not a vector of length one holding
    // zero, so both the number of hand-overs and the recorded value are checked.
    EXPECT_EQ(model.handedOver, std::vector<std::size_t>{1});
}

}  // namespace
}  // namespace varnholt
