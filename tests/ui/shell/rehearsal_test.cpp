// A whole rehearsal of the L5–S1 route driven through the screens as a trainee works
// them: from the dashboard into the operating room, each of the twelve stages with its
// instrument from the tool strip, its landmark confirmed by the task panel's action or by
// a click on the target marker in the operative field, and the stage finished; then the
// journal screen and its export, read back by the import.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "lesson_views/cell_atlas_view.h"
#include "practice/operative_field_probe.h"
#include "practice/operative_view.h"
#include "practice/optics_column.h"
#include "practice/practice_view.h"
#include "practice/review_view.h"
#include "practice/route_column.h"
#include "practice/task_panel.h"
#include "practice/tool_strip.h"
#include "shell/dashboard_fixture.h"
#include "shell/journal_file.h"
#include "shell/section_sidebar.h"
#include "simulator/curriculum.h"
#include "simulator/training_journal.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/line_limited_label.h"

namespace varnholt {
namespace {

using test::buttonTitled;

/// The visible control under `root` that reads `title`, as a button or as a tile (whose
/// caption is its accessible name); null when there is none.
QAbstractButton* actionTitled(const QWidget* root, const QString& title) {
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisible() && (button->text() == title || button->accessibleName() == title)) return button;
    return nullptr;
}

/// A click on the box of a toggle, where it reacts however wide the row is.
void clickToggle(QCheckBox* toggle) {
    QStyleOptionButton option;
    option.initFrom(toggle);
    const QRect box = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, box.center());
}

/// The stages whose landmark is confirmed by the task panel's action rather than on the
/// field (their marker lies under the skin or deep in the field, out of sight).
bool confirmsLandmark(std::string_view stage) { return stage == "plan" || stage == "level" || stage == "optics"; }

struct Rehearsal : test::DashboardFixture {
    void SetUp() override { start(); }

    /// A click where the target marker is shown, after checking that nothing on the
    /// screen lies over it there.
    void clickMarker(const test::OperativeFieldProbe& field) {
        const QPointF point = field.shown(field.markerInWorld());
        ASSERT_TRUE(field.sceneView->rect().contains(point.toPoint()));
        const QPoint inWindow = field.sceneView->mapTo(dashboard.get(), point.toPoint());
        EXPECT_EQ(dashboard->childAt(inWindow), field.sceneView);
        field.click(point);
    }
};

TEST_F(Rehearsal, TheWholeRouteThroughTheScreensEndsInAnExportedJournal) {
    // From the lesson the program opens on, back to the dashboard (the way back the
    // lesson module's page takes) and into the operating room, where the targets replace
    // the recordings.
    auto* lesson = qobject_cast<CellAtlasView*>(dashboard->shownScreen());
    ASSERT_NE(lesson, nullptr);
    lesson->back()();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dashboard->sidebar()->isVisible());
    QTest::mouseClick(dashboard->sidebar()->row(LabSection::practice), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(model->section(), LabSection::practice);
    CorvasseButton* targets = buttonTitled(dashboard.get(), QStringLiteral("Мишени"));
    ASSERT_NE(targets, nullptr);
    QTest::mouseClick(targets, Qt::LeftButton);
    QCoreApplication::processEvents();

    auto* practice = qobject_cast<PracticeView*>(dashboard->shownScreen());
    ASSERT_NE(practice, nullptr);
    auto* operative = practice->findChild<OperativeView*>();
    ASSERT_NE(operative, nullptr);
    test::OperativeFieldProbe field;
    ASSERT_NO_FATAL_FAILURE(field.attach(*operative));
    TaskPanel* task = practice->taskPanel();
    QCheckBox* microscope = practice->opticsColumn()->microscopeToggle();

    for (const TrainingStage& stage : Curriculum::stages()) {
        SCOPED_TRACE(std::string(stage.id));
        const int position = static_cast<int>(&stage - Curriculum::stages().data());
        ASSERT_EQ(task->heading()->text(), test::text(stage.title));
        EXPECT_EQ(task->counter()->text(), QString::number(position + 1) + QStringLiteral("/12"));
        EXPECT_EQ(practice->routeColumn()->row(position)->mark().symbol, QStringLiteral("circle.inset.filled"));

        ToolTile* tile = practice->toolStrip()->tile(stage.tool);
        EXPECT_EQ(tile->accessibleName(), test::text(title(stage.tool)));
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_TRUE(tile->selected());
        EXPECT_EQ(task->status()->text(), test::text(purpose(stage.tool)));
        if (stage.requiresOptics && !microscope->isChecked()) {
            clickToggle(microscope);
            ASSERT_TRUE(model->session().microscope);
        }
        QAbstractButton* confirm = actionTitled(practice, QStringLiteral("Подтвердить ориентир"));
        EXPECT_EQ(confirm != nullptr, confirmsLandmark(stage.id));

        QAbstractButton* finish = actionTitled(practice, QStringLiteral("Завершить этап"));
        ASSERT_NE(finish, nullptr);
        EXPECT_FALSE(finish->isEnabled());
        if (confirm)
            QTest::mouseClick(confirm, Qt::LeftButton);
        else
            ASSERT_NO_FATAL_FAILURE(clickMarker(field));
        ASSERT_TRUE(finish->isEnabled()) << task->status()->text().toStdString();
        QTest::mouseClick(finish, Qt::LeftButton);
    }

    // The route done: every stage checked, the session complete and over.
    EXPECT_EQ(task->heading()->text(), QStringLiteral("Сессия завершена"));
    EXPECT_EQ(task->counter()->text(), QStringLiteral("12/12"));
    for (int position = 0; position < Curriculum::kStageCount; ++position)
        EXPECT_EQ(practice->routeColumn()->row(position)->mark().symbol, QStringLiteral("checkmark.circle.fill"));
    const TrainingSession session = model->session();
    EXPECT_TRUE(session.completed());
    EXPECT_TRUE(session.ended);
    ASSERT_EQ(session.events.size(), 2u * Curriculum::kStageCount);  // a hit and a confirmation per stage
    for (const SessionEvent& entry : session.events) EXPECT_TRUE(entry.accepted) << entry.message;

    // On to the journal, and its export.
    QAbstractButton* review = actionTitled(practice, QStringLiteral("Открыть разбор"));
    ASSERT_NE(review, nullptr);
    QTest::mouseClick(review, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(model->section(), LabSection::review);
    auto* journal = qobject_cast<ReviewView*>(dashboard->shownScreen());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->summary(), QStringLiteral("12 из 12 этапов · 24 записей"));

    QTest::mouseClick(buttonTitled(journal, QStringLiteral("Экспорт JSON")), Qt::LeftButton);
    auto* dialog = journal->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The proposed name, in the test's folder.
    dialog->setDirectory(folder.path(QString()));
    const QString path = dialog->selectedFiles().value(0);
    ASSERT_EQ(path, folder.path(ReviewView::exportFileName()));
    QPushButton* save =
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(journal->exporting());

    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &written), 0) << model->status().toStdString();
    EXPECT_EQ(written.st_mode & 07777, 0600u);
    const QByteArray bytes = readJournalFile(path);
    const TrainingWorkspace read = decodeTrainingJournal(std::string_view(bytes.constData(), size_t(bytes.size())));
    EXPECT_EQ(read.format, kTrainingJournalFormat);
    EXPECT_EQ(read.session.stageIndex, Curriculum::kStageCount);
    EXPECT_TRUE(read.session.ended);
    ASSERT_EQ(read.session.events.size(), session.events.size());
    for (size_t at = 0; at < session.events.size(); ++at) {
        const SessionEvent& held = session.events[at];
        const SessionEvent& back = read.session.events[at];
        EXPECT_EQ(back.id, held.id);
        EXPECT_EQ(back.stage, held.stage);
        EXPECT_EQ(back.message, held.message);
        EXPECT_EQ(back.accepted, held.accepted);
        EXPECT_EQ(back.time.sinceReferenceDate, std::floor(held.time.sinceReferenceDate));  // whole seconds
    }
    // The program's import takes the file (its tag is the one it requires) and stays on
    // the journal, which still holds the session it came from.
    EXPECT_NO_THROW(model->importNotes(path));
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_EQ(model->session().events.size(), session.events.size());
}

}  // namespace
}  // namespace varnholt
