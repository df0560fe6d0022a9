#pragma once
// The ray-cast's row loop with each sample's lines four at a time (castRayRow of
// ray_march.h), compiled for processors with AVX2: a lane blend is one instruction on a
// 256-bit register instead of two on 128-bit ones. The same IEEE operations per lane,
// so the same pixels as castRayRowOfLanes.
#include <stop_token>

#include "volume/ray_march.h"

namespace varnholt {

/// Whether castRayRowOfLanesAvx2 runs on this processor.
bool rayMarchAvx2();

void castRayRowOfLanesAvx2(const RayMarch& march, int i, float* out, const std::stop_token& stop);

}  // namespace varnholt
