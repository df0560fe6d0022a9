#pragma once
// A point or direction of the atlas files: single-precision millimetres in the atlas's own
// frame (x to the patient's left, y to the back, z to the head).
#include <array>

namespace varnholt {

using AtlasPoint = std::array<float, 3>;

}  // namespace varnholt
