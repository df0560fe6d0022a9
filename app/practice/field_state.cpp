/*
 * Copies what the field shows out of the session, the model's labels switch and its light; the
 * model overload only gathers these for the other one.
 */
#include "practice/field_state.h"

#include "practice/practice_model.h"

namespace varnholt {

FieldState fieldState(const TrainingSession& session, bool showLabels, double light) {
    // The values are positional and must follow the order of FieldState's members; two swapped
    // bools would still compile.
    return {session.stageIndex, session.current().position, session.selectedTool, session.exam,
            session.ended,      session.complication,       showLabels,           light};
}

FieldState fieldState(const PracticeModel& model) {
    return fieldState(model.session(), model.showLabels(), model.light());
}

}  // namespace varnholt
