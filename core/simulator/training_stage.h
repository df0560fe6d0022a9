#pragma once
// One stage of the fixed training route. Stages are constants and never stored;
// other data refer to a stage by its `id`.
#include <string_view>

#include "simulator/point3.h"
#include "simulator/surgical_tool.h"

namespace varnholt {

struct TrainingStage {
    std::string_view id;                        ///< stable key ("plan", "level", "access", …)
    std::string_view title;                     ///< short Russian name
    std::string_view task;                      ///< the instruction shown to the learner
    std::string_view target;                    ///< name of the target a contact must hit ("skin" at "access")
    SurgicalTool tool = SurgicalTool::pointer;  ///< the instrument the stage requires
    Point3 position;                            ///< centre of the target, metres
    float radius = 0;                           ///< greatest accepted distance from `position`, metres
    bool requiresOptics = false;                ///< the microscope must be on before a contact counts
};

}  // namespace varnholt
