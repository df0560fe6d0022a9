/*
 * Pairs a processor check with a row loop compiled for AVX2; the check must hold before the loop
 * runs.
 */
#include "volume/ray_march_avx2.h"

namespace varnholt {

bool rayMarchAvx2() {
    // Static, so the processor is asked once, on the first call.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

__attribute__((target("avx2"))) void castRayRowOfLanesAvx2(const RayMarch& march, int i, float* out,
                                                           const std::stop_token& stop) {
    castRayRow<RaySampling::lanes>(march, i, out, stop);
}

}  // namespace varnholt
