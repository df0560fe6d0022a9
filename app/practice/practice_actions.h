#pragma once
// What the practice screen's buttons do to the practice model. The screens call the
// model's own operations directly; these are the actions that change the session in
// place, write it back and save it themselves.
#include "practice/practice_model.h"
#include "simulator/surgical_tool.h"

namespace varnholt {

/// Chooses `tool` (one change of the session), shows its purpose as the status, saves.
void chooseTool(PracticeModel& model, SurgicalTool tool);
/// Confirms the current stage's landmark: a contact at the stage's own target point.
void confirmLandmark(PracticeModel& model);
/// The team recognises the active event; saves.
void acknowledgeEvent(PracticeModel& model);
/// Ends a recoverable, acknowledged event with tracking restored, shows the current
/// stage's task as the status, saves.
void resumeExercise(PracticeModel& model);
/// Ends the session for debriefing, opens the journal, saves.
void finishForReview(PracticeModel& model);

}  // namespace varnholt
