/*
 * Carries out button actions on the practice model. Apart from confirmLandmark(), which leaves
 * everything to contact(), they change a copy of the session and hand it back with setSession()
 * before persist(), so that the save comes after the change.
 */
#include "practice/practice_actions.h"

#include "practice/practice_look.h"

namespace varnholt {

void chooseTool(PracticeModel& model, SurgicalTool tool) {
    TrainingSession session = model.session();
    session.selectedTool = tool;
    model.setSession(session);
    model.setStatus(practiceText(purpose(tool)));
    model.persist();
}

void confirmLandmark(PracticeModel& model) {
    const TrainingStage& stage = model.session().current();
    model.contact(practiceText(stage.target), stage.position);
}

void acknowledgeEvent(PracticeModel& model) {
    TrainingSession session = model.session();
    session.acknowledge();
    model.setSession(session);
    model.persist();
}

void resumeExercise(PracticeModel& model) {
    TrainingSession session = model.session();
    session.instructorResume(true);
    model.setSession(session);
    // The task is read from the model after the write-back, so the status matches the session as
    // it stands after the resume.
    model.setStatus(practiceText(model.session().current().task));
    model.persist();
}

void finishForReview(PracticeModel& model) {
    TrainingSession session = model.session();
    session.finishForReview();
    model.setSession(session);
    model.open(PracticeSection::review);
    model.persist();
}

}  // namespace varnholt
