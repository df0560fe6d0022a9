#pragma once
// One run through the training route: its state, its rules and its journal. Rule
// outcomes are journal entries, never errors. Every operation is inert once `ended`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/complication.h"
#include "simulator/point3.h"
#include "simulator/session_event.h"
#include "simulator/surgical_tool.h"
#include "simulator/teaching_scenario.h"
#include "simulator/training_stage.h"

namespace varnholt {

struct TrainingSession {
    /// Index of the stage being worked; 12 once the last stage was confirmed. The rules
    /// clamp it to 0…12 before any arithmetic, and a stored session loads clamped.
    int64_t stageIndex = 0;
    SurgicalTool selectedTool = SurgicalTool::pointer;  ///< set directly by the practice screen
    bool microscope = false;                            ///< set directly by the practice screen
    bool exam = false;                                  ///< "Без подсказок" mode; no rule reads it
    bool trackingAvailable = true;                      ///< false while a trackingLoss event is unresolved
    bool contactRegistered = false;                     ///< the current target was hit; the stage may be confirmed
    std::optional<Complication> complication;           ///< the active teaching event
    std::optional<TeachingScenario> scenario;           ///< its card, when it came from the event model
    bool complicationAcknowledged = false;              ///< the team has recognised the active event
    bool ended = false;                                 ///< the session is over
    std::vector<SessionEvent> events;                   ///< the journal, oldest first

    /// `stageIndex` clamped to 0…12, the value to display and count with.
    int64_t clampedStageIndex() const;
    /// The stage at the clamped index 0…11 ("closure" after the route is complete).
    const TrainingStage& current() const;
    /// Past the twelfth stage.
    bool completed() const;
    /// A contact is registered, no event is active, not ended, a stage remains.
    bool canAdvance() const;
    /// The scenario's question, else the active event's, else the general one.
    std::string reviewPrompt() const;

    /// Registers a contact of the selected instrument with `target` at `point`. True when
    /// the current stage's target counts as hit. Refusals the learner caused are journalled
    /// with their reason ("Действие заблокировано: …", "Сначала настройте микроскоп", …).
    bool contact(std::string_view target, const Point3& point, bool visible);
    /// Confirms the current stage and moves on; the twelfth confirmation ends the session.
    bool advance();
    /// Starts an event by hand (not checked against the stage).
    void inject(Complication event);
    /// Starts a scenario card's event when the card fits the current stage; then journals its cue.
    bool inject(const TeachingScenario& card);
    /// The operating team recognises the active event.
    void acknowledge();
    /// Ends a recoverable, acknowledged event (bleeding, view, tracking) once tracking is restored.
    bool instructorResume(bool trackingRestored);
    /// Ends the session for debriefing, journalling the question when an event is active.
    void finishForReview();

    friend bool operator==(const TrainingSession&, const TrainingSession&) = default;

private:
    void record(std::string message, bool accepted);
};

}  // namespace varnholt
