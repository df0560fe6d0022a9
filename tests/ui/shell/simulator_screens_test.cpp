// The instruments and journal screens on the root model, as the dashboard shows them:
// taking an instrument into the operating room, and exporting the journal through the
// screen's dialog to a private, complete file that the import reads back.
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include "practice/instruments_view.h"
#include "practice/journal_list.h"
#include "practice/review_view.h"
#include "shell/dashboard_fixture.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"
#include "video/operative_media_controller.h"

namespace varnholt {
namespace {

// The dashboard is started before each test body, so the tests can use `dashboard` and `model` at
// once.
struct SimulatorScreens : test::DashboardFixture {
    void SetUp() override { start(); }
};

using test::buttonTitled;

TEST_F(SimulatorScreens, ChoosingAnInstrumentTakesItIntoTheOperatingRoom) {
    go(LabSection::instruments);
    // The cast gives null when the dashboard shows some other kind of screen, so the assertion
    // after it also proves that the right screen came up.
    auto* instruments = qobject_cast<InstrumentsView*>(dashboard->shownScreen());
    ASSERT_NE(instruments, nullptr);
    // Counted before the click: taking an instrument changes the selected tool and the status but
    // must add no entry to the journal.
    const size_t entries = model->session().events.size();
    QTest::mouseClick(instruments->card(SurgicalTool::drill)->findChild<CorvasseButton*>(), Qt::LeftButton);
    EXPECT_EQ(model->session().selectedTool, SurgicalTool::drill);
    EXPECT_EQ(model->status(), test::text(purpose(SurgicalTool::drill)));
    EXPECT_EQ(model->session().events.size(), entries);
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_FALSE(folder.stored("lastTrainingSession").isEmpty());
}

TEST_F(SimulatorScreens, JournalLeadsToTheOperatingRoom) {
    // The position is set before the bookmark is made, so the bookmark belongs to 42.5.
    model->media()->seek(42.5);
    model->addBookmark(QStringLiteral("Отметка кадра"));
    model->contact(QStringLiteral("plan"), Point3{0, 0, 0.055f});
    // Without an entry here, the check for an empty journal at the end of the test would prove
    // nothing.
    ASSERT_FALSE(model->session().events.empty());

    // A bookmark row: the operating room, at the bookmark's moment.
    go(LabSection::review);
    auto* review = qobject_cast<ReviewView*>(dashboard->shownScreen());
    ASSERT_NE(review, nullptr);
    // Moves the video away from the bookmark, so that 42.5 can only return through the click on
    // the row.
    model->media()->seek(0);
    JournalList* list = review->list();
    // The row has no valid rectangle until the list has been laid out, and a click at the centre
    // of an invalid one would miss it.
    ASSERT_TRUE(test::spinUntil([&] { return list->rowRect(0).isValid(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_EQ(model->media()->time(), 42.5);

    // Without a selected case, a fresh session replaces the old one; the bookmarks stay.
    go(LabSection::review);
    // The section was left in between, so the screen is asked for again instead of using the
    // earlier pointer.
    review = qobject_cast<ReviewView*>(dashboard->shownScreen());
    ASSERT_NE(review, nullptr);
    QTest::mouseClick(buttonTitled(review, QStringLiteral("Открыть операционную")), Qt::LeftButton);
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_TRUE(model->session().events.empty());
    EXPECT_EQ(model->bookmarks().size(), 1u);
}

TEST_F(SimulatorScreens, JournalExportWritesAPrivateCompleteFileThatImportReadsBack) {
    model->addBookmark(QStringLiteral("Отметка кадра"));
    model->contact(QStringLiteral("plan"), Point3{0, 0, 0.055f});
    go(LabSection::review);
    auto* review = qobject_cast<ReviewView*>(dashboard->shownScreen());
    ASSERT_NE(review, nullptr);
    // One row for the bookmark and one for each event: with 3 events the list would have 4 rows.
    EXPECT_EQ(review->list()->rows()->rowCount(), 1 + static_cast<int>(model->session().events.size()));

    QTest::mouseClick(buttonTitled(review, QStringLiteral("Экспорт JSON")), Qt::LeftButton);
    auto* dialog = review->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Only the folder changes; the file name the dialog proposed stays and is checked below.
    dialog->setDirectory(folder.path(QString()));
    const QString path = dialog->selectedFiles().value(0);
    ASSERT_EQ(path, folder.path(QStringLiteral("Varnholt-training-session.json")));
    // QFileDialog declares accept() protected while QDialog has it public, so the call goes
    // through the base class; being virtual, it still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Qt reports the current user's rights beside the owner's, so those two flags are masked out.
    // A file with mode 0600 leaves exactly owner read and write; mode 0644 would leave the group
    // and other read flags as well and fail.
    EXPECT_EQ(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = written.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    // Broken JSON gives an empty object, so a truncated file fails at the format check below.
    const QJsonObject journal = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(journal.value(QStringLiteral("format")).toString(), QStringLiteral("varnholt-training-0.1"));
    EXPECT_EQ(journal.value(QStringLiteral("session")).toObject().value(QStringLiteral("events")).toArray().size(),
              static_cast<qsizetype>(model->session().events.size()));

    // Read back from another section: nothing new, and the journal screen again.
    go(LabSection::instruments);
    // The bookmark in the file is already in the model, so the count must stay at 1 and not become
    // 2. Starting from the instruments section shows that the import itself switches to the
    // journal.
    model->importNotes(path);
    EXPECT_EQ(model->bookmarks().size(), 1u);
    EXPECT_EQ(model->section(), LabSection::review);
}

TEST_F(SimulatorScreens, AFailedExportIsReportedInTheStatus) {
    go(LabSection::review);
    auto* review = qobject_cast<ReviewView*>(dashboard->shownScreen());
    ASSERT_NE(review, nullptr);
    // A file where the journal's folder should be.
    QFile blocker(folder.path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTest::mouseClick(buttonTitled(review, QStringLiteral("Экспорт JSON")), Qt::LeftButton);
    auto* dialog = review->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // "blocker" is a plain file, so no file can be created beneath it and the write has to fail.
    dialog->selectFile(folder.path(QStringLiteral("blocker/journal.json")));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_TRUE(model->status().startsWith(QStringLiteral("Экспорт: "))) << model->status().toStdString();
    // The status must be longer than its prefix, which means that some reason follows it.
    EXPECT_GT(model->status().size(), QStringLiteral("Экспорт: ").size());
    // A failed export must end the exporting state too, not only a successful one.
    EXPECT_FALSE(review->exporting());
}

}  // namespace
}  // namespace varnholt
