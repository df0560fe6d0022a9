/*
 * Checks what the root model holds right after it starts and when its setters notify. Resources
 * are changed on a LabFolder and launch options handed to start(), so whatever a test wants to
 * influence has to be arranged before that call. Tables drive the launch options, the content
 * failures and the opening of the teaching study, with a fresh folder and model for each row so
 * that no row sees another's state. The remaining tests look at a single model: its starting
 * values, the identity of its workspaces and the signals its writes emit.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "lab_fixture.h"
#include "simulator/curriculum.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using test::addSelectedCard;
using test::LabFolder;
using test::text;

// The status after a start in which neither an event nor stage 7 puts its own text there.
const QString kInitialStatus = QStringLiteral("Подтвердите уровень, сторону и корешок учебного случая.");

// One row: the options given to start() and the state expected from them. Rows that leave out the
// last two fields expect stage 0 and no event.
struct LaunchCase {
    const char* name;
    QStringList options;
    LabSection section;
    int64_t stageIndex = 0;
    std::optional<Complication> event = std::nullopt;
};

// Rows whose value is not recognised expect bodyAtlas, the same section as with no options.
// "course" is both a section name and the topic of courseLesson, and the row expects
// LabSection::course because names are tried first. Matching is exact: "Course", " review" and
// "--show-field=1" have no effect.
const LaunchCase kLaunchCases[] = {
    {"NoOptions", {}, LabSection::bodyAtlas},
    {"SectionName", {"--section", "course"}, LabSection::course},  // a name wins over the topic
    {"SectionTopic", {"--section", "mri"}, LabSection::mriLesson},
    {"SectionTopicOfTheFirstSection", {"--section", "body"}, LabSection::bodyAtlas},
    {"SectionTopicMicro", {"--section", "micro"}, LabSection::microbiology},
    {"SectionCorvasse", {"--section", "corvasse"}, LabSection::practice},
    {"SectionDicom", {"--section", "dicom"}, LabSection::imaging},
    {"SectionOtherCase", {"--section", "Course"}, LabSection::bodyAtlas},
    {"SectionLastWithoutValue", {"--section"}, LabSection::bodyAtlas},
    {"SectionFirstOccurrenceCounts", {"--section", "atlas", "--section", "review"}, LabSection::atlas},
    {"SectionValueTakenUnchanged", {"--section", " review"}, LabSection::bodyAtlas},
    {"ShowField", {"--show-field"}, LabSection::bodyAtlas, 7},
    {"ShowFieldThenEvent",
     {"--qa-event", "duralTear", "--show-field"},
     LabSection::bodyAtlas,
     7,
     Complication::duralTear},
    {"EventOnly", {"--qa-event", "trackingLoss"}, LabSection::bodyAtlas, 0, Complication::trackingLoss},
    {"EventNamedWrongly", {"--qa-event", "DuralTear"}, LabSection::bodyAtlas},
    {"OptionsAreWholeArguments", {"--show-field=1", "--qa-event=duralTear"}, LabSection::bodyAtlas},
};

class LaunchArguments : public ::testing::TestWithParam<LaunchCase> {};

// Each row checks the whole visible result, so an option that also disturbs something it should
// leave alone fails here too.
TEST_P(LaunchArguments, SetTheSectionRouteAndEvent) {
    const LaunchCase& c = GetParam();
    LabFolder folder;
    const auto model = folder.start(c.options);
    const TrainingSession& session = model->session();

    EXPECT_EQ(model->section(), c.section);
    EXPECT_EQ(session.stageIndex, c.stageIndex);
    EXPECT_EQ(session.complication, c.event);
    // The instructor panel is shown exactly when an event was given; --show-field alone leaves it
    // hidden.
    EXPECT_EQ(model->showInstructor(), c.event.has_value());
    // An event named at launch is not drawn from the generator, so the seed keeps its starting
    // value in every row.
    EXPECT_EQ(model->eventSeed(), 5121);
    // The order of these branches is the rule itself: ShowFieldThenEvent has both stage 7 and
    // duralTear, and its status must be the event's explanation, not the stage's task.
    if (c.event)
        EXPECT_EQ(model->status(), text(explanation(*c.event)));
    else if (c.stageIndex == 7)
        EXPECT_EQ(model->status(), text(Curriculum::stages()[7].task));
    else
        EXPECT_EQ(model->status(), kInitialStatus);
    // Jumping to stage 7 also has to select the probe and switch the microscope on, so that the
    // stage opens ready for work.
    if (c.stageIndex == 7) {
        EXPECT_EQ(session.selectedTool, SurgicalTool::probe);
        EXPECT_TRUE(session.microscope);
    }
    // Launch options are demonstrations: nothing is saved.
    EXPECT_TRUE(folder.stored(kLastTrainingSessionKey).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchArguments, ::testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LabModel, StartsWithTheShippedContent) {
    LabFolder folder;
    const auto model = folder.start();
    EXPECT_EQ(model->contentError(), std::nullopt);
    // An ASSERT because front() and back() on an empty list are undefined behaviour.
    ASSERT_EQ(model->modules().size(), 18u);
    EXPECT_EQ(model->modules().front().id, "01");
    EXPECT_EQ(model->modules().back().id, "18");
    // "catalog" first, then the cabinet's own cards.
    ASSERT_FALSE(model->sources().empty());
    EXPECT_EQ(model->sources().back().id, "sample-ombrisk-rehab");
    ASSERT_TRUE(model->scheduler());
    // A stage without a single event would make randomEvent() answer that there is no card for it,
    // so the shipped model must cover the whole curriculum.
    for (const TrainingStage& stage : Curriculum::stages())
        EXPECT_FALSE(model->scheduler()->events(stage.id).empty()) << stage.id;
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    EXPECT_EQ(model->trackingStatus(), QStringLiteral("Жесты системы"));
    EXPECT_EQ(model->selectedModule(), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(model->zoom(), 1.6);
}

// The rows pin down the loading order. The ombrisk catalogue may fail without an error; a failed
// catalog leaves both sources and modules empty; a failed course keeps the sources already loaded
// and drops only the modules.
TEST(LabModel, ContentLoadsAsOneUnitThatStopsAtItsFirstFailure) {
    struct ContentCase {
        const char* name;
        std::function<void(LabFolder&)> arrange;
        bool sources;
        bool modules;
        bool error;
    };
    const ContentCase cases[] = {
        {"OmbriskCatalogMissing", [](LabFolder& f) { f.removeResource("ombrisk-catalog"); }, true, true, false},
        {"OmbriskCatalogDamaged",
         [](LabFolder& f) { f.putResource("ombrisk-catalog", "catalog-card-without-viewed.json"); }, true, true, false},
        {"CatalogMissing", [](LabFolder& f) { f.removeResource("catalog"); }, false, false, true},
        {"CatalogCardWithoutViewed", [](LabFolder& f) { f.putResource("catalog", "catalog-card-without-viewed.json"); },
         false, false, true},
        {"CourseMissing", [](LabFolder& f) { f.removeResource("course"); }, true, false, true},
        {"CourseFractionalMinutes", [](LabFolder& f) { f.putResource("course", "course-fractional-minutes.json"); },
         true, false, true},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        LabFolder folder;
        c.arrange(folder);
        const auto model = folder.start();
        EXPECT_EQ(!model->sources().empty(), c.sources);
        EXPECT_EQ(!model->modules().empty(), c.modules);
        // Has to stop the test on a mismatch, since the next block dereferences the optional.
        ASSERT_EQ(model->contentError().has_value(), c.error);
        if (c.error) {
            EXPECT_FALSE(model->contentError()->isEmpty());
        }
        // The scheduler does not belong to that unit: it is there even when the catalog or the
        // course failed.
        EXPECT_TRUE(model->scheduler());
    }
}

// The counterpart of the content test: a bad event model costs the scheduler but is not reported
// as a content error, so the rest of the program stays usable.
TEST(LabModel, AMissingOrDamagedEventModelLeavesNoScheduler) {
    for (const char* fixture : {"", "event-model-unknown-event.json"}) {
        SCOPED_TRACE(fixture);
        LabFolder folder;
        if (*fixture)
            folder.putResource("event-model", fixture);
        else
            folder.removeResource("event-model");
        const auto model = folder.start();
        EXPECT_FALSE(model->scheduler());
        EXPECT_EQ(model->contentError(), std::nullopt);
    }
}

// Compares addresses, not contents. If a second call built a new object, state set through the
// first reference, such as setHasOpened(), would be lost.
TEST(LabModel, WorkspacesMadeOnFirstUseAreKept) {
    LabFolder folder;
    const auto model = folder.start();
    EXPECT_EQ(&model->dicom(), &model->dicom());
    EXPECT_EQ(&model->atlas(), &model->atlas());
    EXPECT_EQ(&model->diagnoses(), &model->diagnoses());
}

TEST(LabModel, OpensTheTeachingStudyOnlyWhenTheViewerHasNothingElseToShow) {
    struct Case {
        const char* name;
        QStringList options;
        // Runs between start() and the attempt, to put the viewer into the state that should hold
        // the study back.
        std::function<void(LabModel&)> before;
        bool opens;
    };
    const auto nothing = [](LabModel&) {};
    const Case cases[] = {
        {"an idle viewer", {}, nothing, true},
        {"a study named at launch", {QStringLiteral("--dicom"), QStringLiteral("/nowhere")}, nothing, false},
        {"something opened before", {}, [](LabModel& m) { m.dicom().setHasOpened(true); }, false},
        {"an import running", {}, [](LabModel& m) { DICOMWorkspaceTestSeam::setBusy(m.dicom(), true); }, false},
        {"a patient card selected", {}, [](LabModel& m) { addSelectedCard(m); }, false},
    };
    for (const Case& c : cases) {
        LabFolder folder;  // its bundle has no teaching archive: an attempt ends in the viewer's error
        const auto model = folder.start(c.options);
        c.before(*model);
        model->openTeachingStudyIfWanted();
        // The error text serves as the trace of an attempt, so one comparison covers both
        // outcomes: it must be present when the row opens the study and absent otherwise. A
        // different error counts as no attempt.
        EXPECT_EQ(model->dicom().error() == QStringLiteral("Учебный архив отсутствует в сборке"), c.opens) << c.name;
    }
}

// The first half writes the values the model already has and expects silence; the second writes
// new ones and expects one signal each. Bindings rely on this to avoid needless updates and loops.
TEST(LabModel, AnEqualWriteEmitsNothing) {
    LabFolder folder;
    const auto model = folder.start();
    // The spies count from their construction on, so they are made after start() and before the
    // first write.
    QSignalSpy status(model.get(), &LabModel::statusChanged);
    QSignalSpy section(model.get(), &LabModel::sectionChanged);
    QSignalSpy zoom(model.get(), &LabModel::zoomChanged);
    QSignalSpy error(model.get(), &LabModel::volumeErrorChanged);
    QSignalSpy session(model.get(), &LabModel::sessionChanged);

    model->setStatus(model->status());
    // bodyAtlas here and 1.6 below are the values after a start without options; if those defaults
    // change, these writes stop being equal ones.
    model->setSection(LabSection::bodyAtlas);
    model->setZoom(1.6);
    model->setVolumeError(std::nullopt);
    model->setSession(model->session());
    EXPECT_EQ(status.count() + section.count() + zoom.count() + error.count() + session.count(), 0);

    model->setStatus(QStringLiteral("Другой текст"));
    model->setSection(LabSection::review);
    model->setZoom(2.0);
    model->setVolumeError(QStringLiteral("Ошибка."));
    // The repeated text is an equal write, so the count below stays at 1.
    model->setVolumeError(QStringLiteral("Ошибка."));
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(section.count(), 1);
    EXPECT_EQ(zoom.count(), 1);
    EXPECT_EQ(error.count(), 1);

    // A volume has no equality: every write notifies.
    QSignalSpy volume(model.get(), &LabModel::volumeChanged);
    model->setVolume(nullptr);
    model->setVolume(nullptr);
    EXPECT_EQ(volume.count(), 2);
}

}  // namespace
}  // namespace varnholt
