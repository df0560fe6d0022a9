// The start-up task: what the launch arguments ask for, and the order in which it is
// applied, the viewer's options only after the DICOM import.
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "lab_fixture.h"
#include "lesson/lesson_texts.h"
#include "shell/startup_task.h"
#include "spin_until.h"
#include "test_paths.h"
#include "video/operative_media_controller.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

using test::LabFolder;

// Puts a program name ahead of the options, as in a process's argument list, and fixes the base
// directory to "/cwd", so that the expected paths do not depend on where the test runs.
StartupPlan planOf(QStringList options) {
    return startupPlan(QStringList{QStringLiteral("varnholt")} + options, QDir(QStringLiteral("/cwd")));
}

TEST(StartupPlan, ReadsEachOptionAsItsStepNeeds) {
    // One command line and the whole plan it must give. Plans are compared entire, so an option
    // that also disturbs another field fails its row.
    struct Case {
        const char* name;
        QStringList options;
        StartupPlan plan;
    };
    // Starts from a default plan and lets the row change only the fields it names; everything a
    // row does not mention must therefore keep its default.
    const auto with = [](auto change) {
        StartupPlan plan;
        change(plan);
        return plan;
    };
    // A row whose plan is {} expects its options to leave no trace at all: a refused value is
    // dropped silently and does not stop the reading.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"paths made absolute",
         {"--dicom", "study", "--volume", "/v/brain.nii", "--movie", "../op.mp4"},
         with([](StartupPlan& p) {
             p.dicom = "/cwd/study";
             p.volume = "/v/brain.nii";
             p.movie = "/cwd/../op.mp4";  // resolved, not cleaned
         })},
        {"lesson value unchanged", {"--lesson", "Sag T2"}, with([](StartupPlan& p) { p.lesson = "Sag T2"; })},
        {"flags", {"--dicom-field", "--dicom-lesson"}, with([](StartupPlan& p) {
             // A flag takes no value, so the argument after it is still read as an option of its
             // own.
             p.field = true;
             p.dicomLesson = true;
         })},
        {"an option standing last is ignored", {"--dicom", "x", "--volume"}, with([](StartupPlan& p) {
             // "--volume" has nothing after it, so the volume stays unset, while the complete
             // "--dicom x" before it still counts.
             p.dicom = "/cwd/x";
         })},
        {"the first occurrence counts", {"--dicom", "a", "--dicom", "b"}, with([](StartupPlan& p) {
             p.dicom = "/cwd/a";
         })},
        {"a value beginning with two hyphens", {"--dicom", "--dicom-field"}, with([](StartupPlan& p) {
             // The argument after "--dicom" is its value whatever it looks like, and the same
             // argument is also found as a flag. One word thus sets two fields.
             p.dicom = "/cwd/--dicom-field";
             p.field = true;
         })},
        {"options are case-sensitive", {"--DICOM", "x", "--Dicom-Field"}, {}},
        {"mode in lower case", {"--dicom-mode", "mpr"}, with([](StartupPlan& p) { p.mode = DICOMViewMode::mpr; })},
        {"mode 2D", {"--dicom-mode", "2d"}, with([](StartupPlan& p) { p.mode = DICOMViewMode::original; })},
        {"mode 3D is the field", {"--dicom-mode", "3D"}, with([](StartupPlan& p) { p.mode = DICOMViewMode::volume; })},
        {"mode in Cyrillic capitals", {"--dicom-mode", "СРАВНЕНИЕ"}, with([](StartupPlan& p) {
             // Letter case is folded beyond ASCII for the mode's value, although the option names
             // themselves must match exactly.
             p.mode = DICOMViewMode::compare;
         })},
        {"unknown mode", {"--dicom-mode", "mip"}, {}},
        {"layout", {"--dicom-layout", "2x3"}, with([](StartupPlan& p) {
             // The first number is the rows and the second the columns, as the run with "1x2"
             // further down confirms.
             p.layout = std::pair{2, 3};
         })},
        {"layout with a capital X", {"--dicom-layout", "2X3"}, {}},
        {"layout of three numbers", {"--dicom-layout", "2x3x4"}, {}},
        {"layout with an empty piece", {"--dicom-layout", "x2x3"}, with([](StartupPlan& p) {
             // Empty pieces are dropped before the numbers are counted: "x2x3" leaves 2 and 3 and
             // is accepted, while "2x3x4" leaves three numbers and is refused.
             p.layout = std::pair{2, 3};
         })},
        {"layout with a word", {"--dicom-layout", "2xax3"}, with([](StartupPlan& p) {
             // A piece that is no number is dropped in the same way: 2, "a", 3 becomes 2 and 3.
             p.layout = std::pair{2, 3};
         })},
        {"grid", {"--dicom-grid", "+3"}, with([](StartupPlan& p) { p.grid = 3; })},
        {"grid bounds", {"--dicom-grid", "4"}, with([](StartupPlan& p) { p.grid = 4; })},
        {"grid too large", {"--dicom-grid", "5"}, {}},
        {"grid too small", {"--dicom-grid", "1"}, {}},
        {"grid of a decimal", {"--dicom-grid", "3.0"}, {}},
    };
    // The row's name is printed on failure, since the loop goes on through the remaining rows and
    // the line number is the same for all.
    for (const Case& c : cases) EXPECT_EQ(planOf(c.options), c.plan) << c.name;
}

// Runs a real task against a model that lives in its own folder. Tests call run() and then look at
// the model, which keeps its state between two runs of the same test.
class StartupRun : public testing::Test {
protected:
    // The archive is copied before the model starts, so it is in place for any lesson import. A
    // failed assertion here makes GoogleTest skip the test body, which would otherwise use a null
    // model.
    void SetUp() override {
        // The teaching study, as the program ships it.
        const QString shipped = QCoreApplication::applicationDirPath() +
                                QStringLiteral("/Varnholt_VarnholtDesktop.bundle/SPIDER29-DICOM.zip");
        ASSERT_TRUE(QFile::copy(shipped, folder.bundle() + QStringLiteral("/SPIDER29-DICOM.zip")));
        model = folder.start();
    }

    /// Runs the task of `options` to its end.
    bool run(QStringList options) {
        // Declared before the task, so it is destroyed after it: the content outlives the task for
        // the whole run.
        QObject content;
        StartupTask task(model.get(), planOf(std::move(options)), &content);
        // Attached before start(), so that even a finish within that call would be counted.
        QSignalSpy finished(&task, &StartupTask::finished);
        task.start();
        // True needs both the finished state within spinUntil's 20 seconds and exactly one
        // finished signal by then. A task that hangs or announces its end twice gives false.
        return test::spinUntil([&] { return task.isFinished(); }) && finished.count() == 1;
    }

    static QString ctSmall() { return QString::fromStdString(pydicomTestFile("CT_small.dcm").string()); }

    // Declared before the model, so the model is destroyed first, while its folder still exists.
    LabFolder folder;
    std::unique_ptr<LabModel> model;
};

TEST_F(StartupRun, TheViewerOptionsWaitForTheImport) {
    // Before the import there is no study, and a layout of a study-less viewer does nothing.
    ASSERT_TRUE(run({"--dicom", ctSmall(), "--dicom-layout", "1x2", "--dicom-grid", "3"}));
    DICOMWorkspace& workspace = model->dicom();
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    ASSERT_EQ(workspace.series().size(), 1u);
    // No mode was asked for: the layout of 1 by 2 alone moves the viewer to comparison.
    EXPECT_EQ(workspace.mode(), DICOMViewMode::compare);
    EXPECT_EQ(workspace.rows(), 1);
    EXPECT_EQ(workspace.columns(), 2);
    EXPECT_EQ(workspace.lightbox(), 3);
}

TEST_F(StartupRun, TheViewerOptionsNeedTheDICOMOption) {
    ASSERT_TRUE(run({"--dicom-mode", "Сравнение", "--dicom-grid", "2", "--dicom-layout", "2x2"}));
    EXPECT_EQ(model->section(), LabSection::bodyAtlas);
    // Mode, grid and layout were all valid, yet the viewer keeps its untouched values, original
    // and 0. The run still ends, since there is nothing to wait for.
    EXPECT_EQ(model->dicom().mode(), DICOMViewMode::original);
    EXPECT_EQ(model->dicom().lightbox(), 0);
    EXPECT_FALSE(model->dicom().hasOpened());
}

TEST_F(StartupRun, TheLessonsImportIsAwaitedAndTheOptionsApplyToTheTeachingStudy) {
    // The second import is refused while the lesson's runs; the options then apply to the lesson.
    ASSERT_TRUE(run({"--dicom", ctSmall(), "--dicom-lesson", "--dicom-mode", "сравнение"}));
    DICOMWorkspace& workspace = model->dicom();
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    // The label tells which import won: it names the lesson's archive and not CT_small.dcm,
    // although both were requested.
    EXPECT_EQ(workspace.sourceLabel(), QStringLiteral("SPIDER29-DICOM.zip"));
    EXPECT_EQ(workspace.mode(), DICOMViewMode::compare);
    // Comparison without a layout option comes up with two columns.
    EXPECT_EQ(workspace.columns(), 2);
}

TEST_F(StartupRun, TheLessonAloneOpensTheTeachingStudyInTheViewer) {
    // Starts from the other format, so that "dicom" below can only have been set by the task.
    model->setImagingFormat(QStringLiteral("nifti"));
    ASSERT_TRUE(run({"--dicom-lesson", "--dicom-layout", "1x2"}));
    DICOMWorkspace& workspace = model->dicom();
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    // Without "--dicom" the test does not count on the task having outlasted the import, so it
    // waits for the viewer itself.
    ASSERT_TRUE(test::spinUntil([&] { return !workspace.busy(); }));
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    EXPECT_EQ(workspace.series().size(), 1u);
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);  // no "--dicom": no options
}

TEST_F(StartupRun, LaterStepsSetTheSectionAgain) {
    ASSERT_TRUE(run({"--dicom", ctSmall(), "--movie", "/v/op.mp4"}));
    // The movie step selects the practice section, so imaging here shows that the DICOM step ran
    // after it, whatever the order of the arguments.
    EXPECT_EQ(model->section(), LabSection::imaging);
    // Runs on the same model. The trailing "--volume" has no value and is ignored, so the movie's
    // section is the last one set.
    ASSERT_TRUE(run({"--movie", "/v/op.mp4", "--volume"}));
    EXPECT_EQ(model->section(), LabSection::practice);
    // The movie is the operating room's recording.
    EXPECT_EQ(model->media()->sourceID(), OperativeMediaController::kLocalSourceID);
    EXPECT_EQ(model->media()->originalURL(), QUrl::fromLocalFile(QStringLiteral("/v/op.mp4")));
}

// "--volume" imports the file into the NIfTI display (it no longer leaves the DICOM
// viewer to open the teaching study); the later steps wait for it.
TEST_F(StartupRun, TheVolumeIsImportedIntoTheNIfTIDisplayAndAwaited) {
    ASSERT_TRUE(run({"--volume", folder.path(QStringLiteral("missing.nii")), "--movie", "/v/op.mp4"}));
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    // There is no further wait between run() and this line: the task may finish only after the
    // import has ended, here with an error.
    EXPECT_FALSE(model->importingVolume());
    EXPECT_EQ(model->volumeError(), test::text(lesson_text::kNoSuchFile));
    // The failed import does not stop the task; the movie step still follows and replaces the
    // imaging section.
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_FALSE(model->dicom().hasOpened());
}

TEST_F(StartupRun, TheLessonIsLoadedIntoTheNIfTIDisplay) {
    ASSERT_TRUE(run({"--lesson", "T2"}));
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    EXPECT_FALSE(model->importingVolume());
    // This bundle holds no lesson file.
    EXPECT_EQ(model->volumeError(),
              test::text(lesson_text::kLessonFailurePrefix) + test::text(lesson_text::kNoSuchFile));
}

// The viewer's own mode stays apart from the field opened over it: asking for 3D neither resets a
// comparison nor shows up in mode(). Where both options are given, 3D decides that the study comes
// first.
TEST_F(StartupRun, Mode3DOpensTheFieldOfTheStudyAndTheFieldOptionOneWithoutIt) {
    struct FieldCase {
        const char* name;
        QStringList options;
        bool studyFirst;
        DICOMViewMode mode;  // of the viewer beneath the field
    };
    const FieldCase cases[] = {
        {"3D", {"--dicom-mode", "3D"}, true, DICOMViewMode::original},
        {"the field option", {"--dicom-field"}, false, DICOMViewMode::original},
        {"3D after the layout", {"--dicom-mode", "3d", "--dicom-layout", "1x2"}, true, DICOMViewMode::compare},
        {"both", {"--dicom-field", "--dicom-mode", "3D"}, true, DICOMViewMode::original},
    };
    for (const FieldCase& c : cases) {
        // Each row needs a fresh model, since the previous one already holds an opened study and
        // its layout.
        model = folder.start();
        ASSERT_TRUE(run(QStringList{"--dicom", ctSmall()} + c.options)) << c.name;
        DICOMWorkspace& workspace = model->dicom();
        EXPECT_TRUE(workspace.showField()) << c.name;
        EXPECT_EQ(workspace.fieldStudyFirst(), c.studyFirst) << c.name;
        EXPECT_EQ(workspace.mode(), c.mode) << c.name;
        workspace.closeField();
    }
}

TEST_F(StartupRun, AFailedImportStillEndsTheTask) {
    // With no study the layout has nothing to act on, so the mode stays original, where a
    // successful import would have given comparison.
    ASSERT_TRUE(run({"--dicom", folder.path(QStringLiteral("missing.dcm")), "--dicom-layout", "1x2"}));
    EXPECT_TRUE(model->dicom().error());
    EXPECT_EQ(model->dicom().mode(), DICOMViewMode::original);
}

TEST_F(StartupRun, ATaskWhoseContentWentAwayStopsWaiting) {
    auto content = std::make_unique<QObject>();
    // Not built through run(), because the test must destroy the content while the task is still
    // waiting.
    auto* task = new StartupTask(model.get(), planOf({"--dicom", ctSmall(), "--dicom-layout", "1x2"}), content.get());
    task->start();
    // Requires start() to begin the import before it returns; otherwise the content would go away
    // before there was anything to wait for.
    ASSERT_TRUE(model->dicom().busy());
    content.reset();  // the window's content closes during the import
    ASSERT_TRUE(test::spinUntil([&] { return !model->dicom().busy(); }));
    // The condition never holds, so this just runs the event loop for 100 ms, and the false result
    // is expected. Options applied late would show up in that time.
    test::spinUntil([] { return false; }, 100);
    // The import itself goes on and delivers its study. Only the waiting step is dropped, so "1x2"
    // never turns the mode to comparison.
    EXPECT_EQ(model->dicom().series().size(), 1u);
    EXPECT_EQ(model->dicom().mode(), DICOMViewMode::original);
}

}  // namespace
}  // namespace varnholt
