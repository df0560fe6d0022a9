#pragma once
// What every operation on a field part shares: the stride of its cancellation checks, the
// checks of its input arrays, and the one place a new vertex gets its 32-bit index.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stop_token>

#include "field/field_part.h"
#include "support/cancelled.h"

namespace varnholt {

/// Index entries (4 096 triangles) between two cancellation checks.
inline constexpr std::size_t kFieldStopStride = 12'288;

/// Ends with Cancelled when a stop is requested and `at` is a multiple of the stride.
inline void pollFieldStop(std::size_t at, const std::stop_token& stop) {
    if (at % kFieldStopStride == 0) throwIfStopped(stop);
}

/// The most vertices a part may have: every one of them has a 32-bit index.
inline constexpr std::size_t kFieldMaximumVertices = std::numeric_limits<std::uint32_t>::max();

/// The index of the vertex appended to a part of `count` vertices. Throws FieldPartError
/// when the part would grow beyond kFieldMaximumVertices.
std::uint32_t nextVertexIndex(std::size_t count);

/// Throws FieldPartError unless the part has one normal per vertex, whole triangles and
/// at most kFieldMaximumVertices vertices (the indices themselves are not looked at).
void checkFieldShape(const FieldPart& part);

/// The index itself; FieldPartError when it does not name one of `count` vertices.
std::uint32_t checkedFieldIndex(std::uint32_t index, std::size_t count);

}  // namespace varnholt
