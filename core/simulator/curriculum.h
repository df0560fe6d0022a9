#pragma once
// The route of the L5–S1 microdiscectomy exercise: twelve stages in a fixed order.
// The index of a stage (0…11) is the stage number a session keeps; 12 means done.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "simulator/training_stage.h"

namespace varnholt {

namespace Curriculum {

inline constexpr int64_t kStageCount = 12;

/// The twelve stages, "plan" … "closure", in route order.
const std::array<TrainingStage, 12>& stages();

/// The stage at `index` clamped to 0…11 (a finished route still shows "closure").
const TrainingStage& stageAt(int64_t index);

/// The stage whose id is exactly `id`, or nullptr.
const TrainingStage* stageNamed(std::string_view id);

/// True when `id` is the id of one of the twelve stages (exact text).
bool isStageID(std::string_view id);

}  // namespace Curriculum

}  // namespace varnholt
