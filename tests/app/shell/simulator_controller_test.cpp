/*
 * Drives the simulator through the root model: contacts, stage confirmation, events, reset and
 * attempts on a patient's case. A stage is passed by a contact on its target with the right
 * instrument, followed by advance(). A table checks the status text each operation leaves and that
 * the saved session equals the one in memory. The later tests follow state across several steps:
 * the whole route, the event seed and the link between the session and a selected case.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "lab_fixture.h"
#include "simulator/curriculum.h"
#include "simulator/training_session_json.h"

namespace varnholt {
namespace {

using test::addSelectedCard;
using test::LabFolder;
using test::text;

const QString kContactAccepted = QStringLiteral("Мишень обозначена. Подтвердите учебный этап после осмотра.");
const QString kRouteCompleted = QStringLiteral("Учебный маршрут завершён. Откройте разбор.");
const QString kNoCard = QStringLiteral("Для этого этапа нет карточки события");

// Valid for the twelve stages, 0 to 11; the index is not checked.
QString task(int index) { return text(Curriculum::stages()[index].task); }

// A contact that hits the current stage's target with its instrument and optics.
void hitCurrentTarget(LabModel& model) {
    // Works on a copy that has to be written back before the contact, because contact() judges by
    // the model's own session. Without that step the contact could be refused for the wrong
    // instrument.
    TrainingSession session = model.session();
    session.selectedTool = session.current().tool;
    session.microscope = true;
    model.setSession(session);
    model.contact(text(session.current().target), session.current().position);
}

// The contact must come first: advance() without an accepted one leaves the status as it was.
void confirmStage(LabModel& model) {
    hitCurrentTarget(model);
    model.advance();
}

// arrange prepares the state and may be left empty; act is the single operation whose status is
// checked.
struct StatusCase {
    const char* name;
    std::function<void(LabModel&)> arrange;
    std::function<void(LabModel&)> act;
    QString status;
};

// Where the first stage's target "plan" lies, the stage a new session begins with.
const Point3 kPlanTarget{0, 0, 0.055f};

const StatusCase kStatusCases[] = {
    {"ContactAccepted", {}, [](LabModel& m) { m.contact("plan", kPlanTarget); }, kContactAccepted},
    {"ContactWithAnotherInstrument",
     [](LabModel& m) {
         TrainingSession s = m.session();
         s.selectedTool = SurgicalTool::scalpel;
         m.setSession(s);
     },
     [](LabModel& m) { m.contact("plan", kPlanTarget); }, QStringLiteral("Выбран другой инструмент: Скальпель")},
    {"ContactOnAnotherTarget",
     {},
     [](LabModel& m) { m.contact("level", kPlanTarget); },
     QStringLiteral("Контакт вне учебной мишени")},
    {"ContactDuringAnEvent", [](LabModel& m) { m.inject(Complication::trackingLoss); },
     [](LabModel& m) { m.contact("plan", kPlanTarget); }, QStringLiteral("Действие заблокировано: активное событие")},
    {"ContactOnAnEndedSessionWithoutJournal",
     [](LabModel& m) {
         // Ended by hand, so the journal is empty and the contact has no entry to repeat; the
         // general text appears instead.
         TrainingSession s;
         s.ended = true;
         m.setSession(s);
     },
     [](LabModel& m) { m.contact("plan", kPlanTarget); }, QStringLiteral("Действие недоступно")},
    {"ContactOnAnEndedSessionRepeatsTheLastEntry",
     [](LabModel& m) {
         // Puts an entry in the journal first, so that the expected text shows it is the last
         // entry that is repeated and not just any. The dash set afterwards proves that the
         // contact wrote the status anew.
         m.contact("level", kPlanTarget);
         TrainingSession s = m.session();
         s.finishForReview();
         m.setSession(s);
         m.setStatus("—");
     },
     [](LabModel& m) { m.contact("plan", kPlanTarget); }, QStringLiteral("Сессия завершена для разбора")},
    {"StageConfirmed", [](LabModel& m) { hitCurrentTarget(m); }, [](LabModel& m) { m.advance(); }, task(1)},
    {"AdvanceWithoutContactKeepsTheStatus", [](LabModel& m) { m.setStatus("прежний текст"); },
     [](LabModel& m) { m.advance(); }, QStringLiteral("прежний текст")},
    {"RouteCompleted",
     [](LabModel& m) {
         // Eleven stages are confirmed and the twelfth has its contact, so the advance() under
         // test is the one that completes the route.
         for (int i = 0; i < 11; ++i) confirmStage(m);
         hitCurrentTarget(m);
     },
     [](LabModel& m) { m.advance(); }, kRouteCompleted},
    {"EventInjected",
     {},
     [](LabModel& m) { m.inject(Complication::duralTear); },
     text(explanation(Complication::duralTear))},
    {"EventInjectedIntoAnEndedSession",
     [](LabModel& m) {
         // The explanation is shown even though the session has already ended.
         TrainingSession s;
         s.ended = true;
         m.setSession(s);
     },
     [](LabModel& m) { m.inject(Complication::venousBleeding); }, text(explanation(Complication::venousBleeding))},
    {"NewSession", [](LabModel& m) { confirmStage(m); }, [](LabModel& m) { m.reset(); }, task(0)},
};

class SimulatorStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SimulatorStatus, MatchesTable) {
    const StatusCase& c = GetParam();
    LabFolder folder;
    const auto model = folder.start();
    if (c.arrange) c.arrange(*model);
    // Made after arrange, so it counts the changes of the one operation only.
    QSignalSpy sessionChanges(model.get(), &LabModel::sessionChanged);
    c.act(*model);
    EXPECT_EQ(model->status(), c.status);
    // An operation may leave the session unchanged, but must not publish an intermediate state on
    // the way to its final one.
    EXPECT_LE(sessionChanges.count(), 1);
    // Every operation saves the session it leaves behind.
    const QByteArray stored = folder.stored(kLastTrainingSessionKey);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(decodeSessionFromPreferences(stored.toStdString()), model->session());
}

INSTANTIATE_TEST_SUITE_P(Table, SimulatorStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the twelfth confirmation stageIndex is 12, one past the last stage, so it can no longer be
// used to index the stages.
TEST(SimulatorController, AWalkThroughTheRouteEndsTheSession) {
    LabFolder folder;
    const auto model = folder.start();
    for (int i = 0; i < 12; ++i) confirmStage(*model);
    EXPECT_EQ(model->session().stageIndex, 12);
    EXPECT_TRUE(model->session().completed());
    EXPECT_TRUE(model->session().ended);
    EXPECT_EQ(model->status(), kRouteCompleted);
}

// Without a scheduler the call only reports the missing generator. The seed stays, and no session
// is saved, unlike the operations in the table above.
TEST(SimulatorController, WithoutAnEventModelNothingIsDrawnOrSaved) {
    LabFolder folder;
    folder.removeResource("event-model");
    const auto model = folder.start();
    model->randomEvent();
    EXPECT_EQ(model->status(), QStringLiteral("Учебный генератор не загружен"));
    EXPECT_EQ(model->eventSeed(), 5121);
    EXPECT_TRUE(folder.stored(kLastTrainingSessionKey).isEmpty());
}

// The seed moves on only when the session accepts the drawn card.
TEST(SimulatorController, TheSeedGrowsOnlyOnAcceptedCards) {
    LabFolder folder;
    folder.putResource("event-model", "event-model-plan-only.json");
    const auto model = folder.start();
    // A copy for working out the expected card separately from the model.
    const EventScheduler scheduler = *model->scheduler();

    struct Step {
        const char* name;
        std::function<void(LabModel&)> arrange;
        QString status;  // empty: the cue of the card drawn with the seed before the step
        qint64 seedAfter;
    };
    // The steps share one model and depend on their order. The seed goes from 5121 to 5122 with
    // the first card, stays while that event is active, reaches 5123 with the second, and stays
    // again when the stage has no row.
    const Step steps[] = {
        {"FirstCardAccepted", {}, {}, 5122},
        {"EventStillActive", {}, kNoCard, 5122},
        {"SecondCardAfterResuming",
         [](LabModel& m) {
             // Acknowledging and then resuming ends the active event, so the next card can be
             // accepted.
             TrainingSession s = m.session();
             s.acknowledge();
             s.instructorResume(true);
             m.setSession(s);
         },
         {},
         5123},
        {"NoRowForTheNextStage",
         [](LabModel& m) {
             // Begins a new session and passes its first stage, the one stage this event model has
             // cards for.
             m.setSession(TrainingSession{});
             confirmStage(m);
         },
         kNoCard, 5123},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.arrange) step.arrange(*model);
        // Read before the draw, since an accepted card moves the seed on.
        const qint64 seed = model->eventSeed();
        // The arrange step may itself have saved a session. Removing it means that whatever is
        // found afterwards was written by randomEvent().
        folder.preferences()->remove(QLatin1String(kLastTrainingSessionKey));
        model->randomEvent();
        if (step.status.isEmpty()) {
            // The draw depends only on the stage and the seed, so repeating it here gives the very
            // card the model should have taken.
            const auto card = scheduler.sampleScenario(model->session().current().id, static_cast<uint64_t>(seed));
            ASSERT_TRUE(card);
            EXPECT_EQ(model->status(), QString::fromStdString(card->cue));
            EXPECT_EQ(model->session().scenario, card);
            EXPECT_FALSE(folder.stored(kLastTrainingSessionKey).isEmpty());
        } else {
            EXPECT_EQ(model->status(), step.status);
            EXPECT_TRUE(folder.stored(kLastTrainingSessionKey).isEmpty());
        }
        EXPECT_EQ(model->eventSeed(), step.seedAfter);
    }
}

// A selected case changes what reset() does: besides starting over at stage 0 it opens the
// practice section and prepares an anonymous case that carries the assistant's model name.
TEST(SimulatorController, WithACaseSelectedResetStartsARehearsalAndRecordsTheSession) {
    LabFolder folder;
    const auto model = folder.start();
    addSelectedCard(*model);
    model->assistant()->setModelID("local-model");
    // Moves off stage 0, so the index checked below shows that reset() really started over.
    confirmStage(*model);

    model->reset();
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_EQ(model->session().stageIndex, 0);
    EXPECT_EQ(model->status(), task(0));
    ASSERT_TRUE(model->patients()->anonymous());
    EXPECT_EQ(model->patients()->anonymous()->modelID, "local-model");

    // The contact makes the active case record the session, which must then match the model's own.
    model->contact("plan", kPlanTarget);
    ASSERT_TRUE(model->patients()->active());
    EXPECT_EQ(model->patients()->active()->session, model->session());
}

// The contrast to the test above: with no case selected, startPatientAttempt() fails and must
// leave session, status and section untouched, while reset() still restarts the session but stays
// in the current section.
TEST(SimulatorController, WithoutACaseResetLeavesTheSectionAndAFailedStartChangesNothing) {
    LabFolder folder;
    const auto model = folder.start();
    confirmStage(*model);
    // A section other than practice, so that an unwanted switch would show.
    model->setSection(LabSection::review);
    const TrainingSession before = model->session();
    const QString status = model->status();

    model->startPatientAttempt();
    EXPECT_EQ(model->session(), before);
    EXPECT_EQ(model->status(), status);
    EXPECT_EQ(model->section(), LabSection::review);

    model->reset();
    EXPECT_EQ(model->session().stageIndex, 0);
    EXPECT_EQ(model->section(), LabSection::review);
}

}  // namespace
}  // namespace varnholt
