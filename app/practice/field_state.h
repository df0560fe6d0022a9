#pragma once
// What the operative field shows of the model: the part of the session, the labels
// switch and the light that the field's scene follows. A value, so the scene's rules can
// be run and checked without a model.
#include <cstdint>
#include <optional>

#include "simulator/complication.h"
#include "simulator/point3.h"
#include "simulator/surgical_tool.h"
#include "simulator/training_session.h"

namespace varnholt {

class PracticeModel;

struct FieldState {
    int64_t stageIndex = 0;  ///< the session's stage index, as it stands
    Point3 targetPosition;   ///< the current stage's target centre
    SurgicalTool selectedTool = SurgicalTool::pointer;
    bool exam = false;
    bool ended = false;
    std::optional<Complication> complication;  ///< the active teaching event
    bool showLabels = true;
    double light = 1;  ///< the light control, 1 = the default key light

    friend bool operator==(const FieldState&, const FieldState&) = default;
};

FieldState fieldState(const TrainingSession& session, bool showLabels, double light);
FieldState fieldState(const PracticeModel& model);

}  // namespace varnholt
