#include "simulator/point3.h"

#include <cmath>

namespace varnholt {

// Built without contraction (see core/CMakeLists.txt): every product is rounded to
// float before it is added, as the contact rule expects.
float Point3::distance(const Point3& other) const {
    const float dx = other.x - x;
    const float dy = other.y - y;
    const float dz = other.z - z;
    const float sum = dx * dx + dy * dy + dz * dz;
    return std::sqrt(sum);
}

}  // namespace varnholt
