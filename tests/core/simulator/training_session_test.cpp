// The session rules: the ordered contact checks with their journal messages, the walk
// along the whole route, teaching events from injection to resumption or debriefing, and
// a stage index outside the route.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "simulator/curriculum.h"
#include "simulator/training_session.h"

namespace varnholt {

namespace {

/// A session standing at `index` with the stage's instrument in hand and the microscope on.
TrainingSession readyAt(int64_t index) {
    TrainingSession session;
    // The index is stored as given, even outside the route, so that the session's own clamping is
    // put to the test. The table passes 12 and -5, and the stage lookup has to accept both.
    session.stageIndex = index;
    session.selectedTool = Curriculum::stageAt(index).tool;
    session.microscope = true;
    return session;
}

// Moving along a single axis makes the distance from the target equal to dx, which the radius
// cases depend on.
Point3 offsetX(const Point3& point, float dx) { return {point.x + dx, point.y, point.z}; }

// One contact attempt: the session is prepared for the stage, setup then spoils or changes
// something, and the result and the journal are compared with the last two fields.
struct ContactCase {
    const char* name;
    std::function<void(TrainingSession&)> setup;  // applied to readyAt(stage)
    int64_t stage;
    std::optional<std::string> target;  // the stage's own target when empty
    std::function<Point3(const TrainingStage&)> point;
    bool visible;
    bool expected;
    std::optional<std::string> journalled;  // the new entry's message, or none
};

// These two stand for the ordinary contact, dead on the target in an unchanged session, so a row
// spells out only what departs from it.
auto atTarget = [](const TrainingStage& stage) { return stage.position; };
auto noChange = [](TrainingSession&) {};

// Rows that break several rules at once pin down which check comes first, because only one message
// may be journalled. NoTracking, for instance, also passes an invisible target, and the tracking
// message must win. The radius is inclusive: a point exactly at the radius counts, and the next
// larger float does not. A wrong target name is refused even when the point itself is right.
const ContactCase kContactCases[] = {
    {"EndedIsInert", [](TrainingSession& s) { s.ended = true; }, 0, {}, atTarget, true, false, {}},
    {"CompletedRouteIsInert", noChange, 12, {}, atTarget, true, false, {}},
    {"ActiveEventBlocks",
     [](TrainingSession& s) { s.complication = Complication::duralTear; },
     0,
     {},
     atTarget,
     true,
     false,
     "Действие заблокировано: активное событие"},
    {"ActiveEventBeforeTracking",
     [](TrainingSession& s) {
         // Event, tracking and visibility all stand against this contact, and the entry must name
         // the event.
         s.complication = Complication::trackingLoss;
         s.trackingAvailable = false;
     },
     0,
     {},
     atTarget,
     false,
     false,
     "Действие заблокировано: активное событие"},
    {"NoTracking",
     [](TrainingSession& s) { s.trackingAvailable = false; },
     0,
     {},
     atTarget,
     false,
     false,
     "Действие заблокировано: нет трекинга"},
    {"Invisible", noChange, 0, {}, atTarget, false, false, "Действие заблокировано: мишень не видна"},
    {"OpticsOff",
     [](TrainingSession& s) { s.microscope = false; },
     4,
     {},
     atTarget,
     true,
     false,
     "Сначала настройте микроскоп"},
    {"OpticsCheckedBeforeInstrument",
     [](TrainingSession& s) {
         // Both the optics and the instrument are changed, and only the microscope may be
         // mentioned.
         s.microscope = false;
         s.selectedTool = SurgicalTool::scalpel;
     },
     7,
     {},
     atTarget,
     true,
     false,
     "Сначала настройте микроскоп"},
    {"OpticsNotNeededAtClosure",
     [](TrainingSession& s) { s.microscope = false; },
     11,
     {},
     atTarget,
     true,
     true,
     "Учебная мишень обозначена: Иглодержатель"},
    {"WrongInstrument",
     [](TrainingSession& s) { s.selectedTool = SurgicalTool::kerrison; },
     0,
     {},
     atTarget,
     true,
     false,
     "Выбран другой инструмент: Kerrison"},
    {"WrongTargetInsideRadius", noChange, 0, "level", atTarget, true, false, "Контакт вне учебной мишени"},
    {"AccessNeedsSkin", noChange, 2, "access", atTarget, true, false, "Контакт вне учебной мишени"},
    {"AccessSkinHits", noChange, 2, "skin", atTarget, true, true, "Учебная мишень обозначена: Скальпель"},
    {"ExactlyAtRadiusIsInside",
     noChange,
     0,
     {},
     [](const TrainingStage& s) { return offsetX(s.position, s.radius); },
     true,
     true,
     "Учебная мишень обозначена: Указатель"},
    {"JustBeyondRadius",
     noChange,
     0,
     {},
     [](const TrainingStage& s) { return offsetX(s.position, std::nextafter(s.radius, 1.0f)); },
     true,
     false,
     "Контакт вне учебной мишени"},
    {"NaNPointIsOutside",
     noChange,
     0,
     {},
     [](const TrainingStage& s) {
         // Each comparison with NaN is false. A check that refuses when the distance exceeds the
         // radius would therefore let this point in, so the condition must be phrased as being
         // inside.
         return Point3{NAN, s.position.y, s.position.z};
     },
     true,
     false,
     "Контакт вне учебной мишени"},
    {"SecondHitAddsNothing", [](TrainingSession& s) { s.contactRegistered = true; }, 3, {}, atTarget, true, true, {}},
    {"NegativeIndexWorksTheFirstStage", noChange, -5, {}, atTarget, true, true, "Учебная мишень обозначена: Указатель"},
};

class SimulatorContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(SimulatorContact, ChecksInOrder) {
    const ContactCase& c = GetParam();
    TrainingSession session = readyAt(c.stage);
    c.setup(session);
    // The stage is read after setup and through the session, which maps index 12 to the last stage
    // and -5 to the first. Target, point and the expected stage of the entry all come from it.
    const TrainingStage& stage = session.current();
    const std::string target = c.target.value_or(std::string(stage.target));

    EXPECT_EQ(session.contact(target, c.point(stage), c.visible), c.expected);

    // An ended session and a completed route stay silent. So does a repeated hit, although it
    // still returns true.
    if (!c.journalled) {
        EXPECT_TRUE(session.events.empty());
        return;
    }
    // This has to stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(session.events.size(), 1u);
    const SessionEvent& entry = session.events.front();
    EXPECT_EQ(entry.message, *c.journalled);
    EXPECT_EQ(entry.accepted, c.expected);
    EXPECT_EQ(entry.stage, stage.id);
    EXPECT_EQ(session.contactRegistered, c.expected);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SimulatorContact, ::testing::ValuesIn(kContactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatorSession, NewSession) {
    const TrainingSession session;
    EXPECT_EQ(session.current().id, "plan");
    EXPECT_FALSE(session.completed());
    EXPECT_FALSE(session.canAdvance());
    // With neither a scenario nor an event the prompt falls back to a general question.
    EXPECT_EQ(session.reviewPrompt(), "Какие этапы занятия требуют повторения?");
}

TEST(SimulatorSession, WalkThroughTheWholeRoute) {
    TrainingSession session;
    // Each stage writes exactly two entries, one for the contact and one for the confirmation,
    // which makes 24 over twelve stages. The refused advance at the top of each round must
    // therefore write nothing.
    for (int64_t index = 0; index < 12; ++index) {
        const TrainingStage& stage = Curriculum::stages()[index];
        session.selectedTool = stage.tool;
        // The microscope is on only where the stage asks for it, so the walk also shows that the
        // other stages work without it.
        session.microscope = stage.requiresOptics;
        EXPECT_FALSE(session.advance()) << "no contact yet at " << stage.id;
        ASSERT_TRUE(session.contact(stage.target, stage.position, true)) << stage.id;
        EXPECT_TRUE(session.canAdvance());
        ASSERT_TRUE(session.advance()) << stage.id;
        EXPECT_EQ(session.events.back().message, "Этап подтверждён учащимся");
        EXPECT_EQ(session.events.back().stage, stage.id);  // written before the index moves
        EXPECT_FALSE(session.contactRegistered);
        // Confirming the last stage, index 11, ends the session by itself; no separate call is
        // needed.
        EXPECT_EQ(session.ended, index == 11);
    }
    EXPECT_EQ(session.stageIndex, 12);
    EXPECT_TRUE(session.completed());
    EXPECT_TRUE(session.ended);
    // Past the end the index is 12, but the current stage remains the last one, so callers still
    // get a valid stage.
    EXPECT_EQ(session.current().id, "closure");
    EXPECT_EQ(session.events.size(), 24u);
    EXPECT_FALSE(session.advance());
    // The session has already ended, so finishing it again must not add a closing entry.
    session.finishForReview();
    EXPECT_EQ(session.events.size(), 24u);
}

TEST(SimulatorSession, AdvanceRefusals) {
    TrainingSession blocked = readyAt(3);
    // The contact is registered in advance so that the event, and after it the ended flag, is the
    // only thing left to hold the session back. Neither refusal may write an entry or move the
    // index.
    blocked.contactRegistered = true;
    blocked.complication = Complication::obscuredView;
    EXPECT_FALSE(blocked.advance());
    blocked.complication.reset();
    blocked.ended = true;
    EXPECT_FALSE(blocked.advance());
    EXPECT_TRUE(blocked.events.empty());
    EXPECT_EQ(blocked.stageIndex, 3);
}

TEST(SimulatorSession, TrackingLossResumesOnlyWithTrackingRestored) {
    TrainingSession session = readyAt(2);
    // Set by hand to show that injecting an event cancels a contact already made. After the
    // resumption the learner must hit the target again before advancing.
    session.contactRegistered = true;
    session.inject(Complication::trackingLoss);
    EXPECT_FALSE(session.trackingAvailable);
    EXPECT_FALSE(session.contactRegistered);
    EXPECT_EQ(session.events.back().message, "Учебное событие: Потеря трекинга");
    EXPECT_FALSE(session.events.back().accepted);

    // The order is fixed: inject, acknowledge, resume. Even with tracking back, an event nobody
    // has acknowledged cannot be resumed.
    EXPECT_FALSE(session.instructorResume(true)) << "not acknowledged yet";
    session.acknowledge();
    EXPECT_EQ(session.events.back().message, "Событие распознано: Потеря трекинга");
    session.acknowledge();  // a second acknowledgement records nothing
    EXPECT_EQ(session.events.size(), 2u);

    // The argument says whether tracking is restored. With false the event stays active and the
    // session can try again later.
    EXPECT_FALSE(session.instructorResume(false));
    EXPECT_TRUE(session.complication);
    EXPECT_TRUE(session.instructorResume(true));
    EXPECT_TRUE(session.trackingAvailable);
    EXPECT_FALSE(session.complication);
    EXPECT_FALSE(session.complicationAcknowledged);
    EXPECT_EQ(session.events.back().message, "Учебная пауза завершена для продолжения разбора");
    EXPECT_FALSE(session.canAdvance()) << "the target must be hit again";
}

TEST(SimulatorSession, ResumableEvents) {
    for (Complication event : allComplications()) {
        // A new session is needed for each event, because a critical one stays active and would
        // make the next injection do nothing.
        TrainingSession session;
        session.inject(event);
        session.acknowledge();
        // The event is acknowledged and tracking is reported as restored, so being critical is the
        // only reason left for a refusal.
        EXPECT_EQ(session.instructorResume(true), !isCritical(event)) << rawValue(event);
    }
}

TEST(SimulatorSession, CriticalEventEndsOnlyByDebriefing) {
    TrainingSession session;
    session.inject(Complication::duralTear);
    session.inject(Complication::venousBleeding);  // ignored while an event is active
    EXPECT_EQ(session.complication, Complication::duralTear);
    EXPECT_EQ(session.events.size(), 1u);
    // Finishing with an active event adds two entries, first the event's review question and then
    // the closing line, which with the injection makes three.
    session.finishForReview();
    ASSERT_EQ(session.events.size(), 3u);
    EXPECT_EQ(session.events[1].message, "Как команда распознала событие и зафиксировала остановку упражнения?");
    EXPECT_EQ(session.events[2].message, "Сессия завершена для разбора");
    EXPECT_TRUE(session.ended);
    EXPECT_EQ(session.complication, Complication::duralTear);  // kept for the debriefing
    // After the end both calls must be inert: the count stays at three and the event is not
    // replaced.
    session.acknowledge();
    session.inject(Complication::obscuredView);
    EXPECT_EQ(session.events.size(), 3u);
}

TEST(SimulatorSession, FinishWithoutEventRecordsOneEntry) {
    TrainingSession session;
    session.finishForReview();
    // Without an event there is no review question to record, so only the closing line is written.
    ASSERT_EQ(session.events.size(), 1u);
    EXPECT_EQ(session.events[0].message, "Сессия завершена для разбора");
    EXPECT_TRUE(session.events[0].accepted);
}

// A teaching card offered to a session at the given stage, and whether the session takes it.
struct CardCase {
    const char* name;
    int64_t stage;
    TeachingScenario card;
    bool accepted;
};

// A card must name the current stage, and an incomplete handover is accepted only at closure even
// if the card names the stage correctly. In the last row the card names closure, which is still
// the current stage at index 12, so the refusal has to come from the route being complete.
const CardCase kCardCases[] = {
    {"FitsStage", 5, {"bone-1", "bone", Complication::venousBleeding, "Кровь в поле", "Вопрос?"}, true},
    {"OtherStage", 5, {"root-1", "root", Complication::venousBleeding, "Кровь", "Вопрос?"}, false},
    {"HandoverOutsideClosure", 5, {"bone-2", "bone", Complication::handoverIncomplete, "Передача", "Вопрос?"}, false},
    {"HandoverAtClosure", 11, {"closure-1", "closure", Complication::handoverIncomplete, "Передача", "Вопрос?"}, true},
    {"RouteComplete", 12, {"closure-2", "closure", Complication::obscuredView, "Обзор", "Вопрос?"}, false},
};

TEST(SimulatorSession, ScenarioCards) {
    for (const CardCase& c : kCardCases) {
        SCOPED_TRACE(c.name);
        TrainingSession session = readyAt(c.stage);
        EXPECT_EQ(session.inject(c.card), c.accepted);
        // A refused card leaves no trace: no entry, no active event.
        if (!c.accepted) {
            EXPECT_TRUE(session.events.empty());
            EXPECT_FALSE(session.complication);
            continue;
        }
        EXPECT_EQ(session.complication, c.card.event);
        EXPECT_EQ(session.scenario, c.card);
        // An accepted card writes the event first and its cue second, and the cue is marked as
        // accepted.
        ASSERT_EQ(session.events.size(), 2u);
        EXPECT_EQ(session.events[0].message, "Учебное событие: " + std::string(title(c.card.event)));
        EXPECT_EQ(session.events[1].message, c.card.cue);
        EXPECT_TRUE(session.events[1].accepted);
        // The card's own question takes precedence over the one that belongs to the event.
        EXPECT_EQ(session.reviewPrompt(), c.card.reviewPrompt);
    }
}

TEST(SimulatorSession, ManualInjectionClearsAnEarlierScenario) {
    TrainingSession session = readyAt(0);
    ASSERT_TRUE(session.inject(TeachingScenario{"c", "plan", Complication::obscuredView, "cue", "q"}));
    session.acknowledge();
    ASSERT_TRUE(session.instructorResume(true));
    // Resuming already drops the scenario. The manual event that follows therefore starts without
    // one, and the prompt comes from the event itself.
    EXPECT_FALSE(session.scenario);
    session.inject(Complication::wrongLevel);
    EXPECT_FALSE(session.scenario);
    EXPECT_EQ(session.reviewPrompt(), reviewPrompt(Complication::wrongLevel));
}

TEST(SimulatorSession, StageIndexOutsideTheRouteIsClampedBeforeArithmetic) {
    TrainingSession below = readyAt(-7);
    ASSERT_TRUE(below.contact("plan", Curriculum::stages()[0].position, true));
    // The index is brought up to 0 before the step is added, so -7 advances to 1 and not to -6.
    ASSERT_TRUE(below.advance());
    EXPECT_EQ(below.stageIndex, 1);
    EXPECT_EQ(below.current().id, "level");

    TrainingSession above;
    // Adding one to this value would overflow, which is undefined for signed integers. It is first
    // clamped to 12, the completed route, and the advance is refused.
    above.stageIndex = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(above.clampedStageIndex(), 12);
    EXPECT_TRUE(above.completed());
    EXPECT_FALSE(above.advance());
    EXPECT_EQ(above.current().id, "closure");
    TrainingSession negative;
    negative.stageIndex = -2;
    EXPECT_EQ(negative.clampedStageIndex(), 0);
}

}  // namespace

}  // namespace varnholt
