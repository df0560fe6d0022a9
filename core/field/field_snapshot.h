#pragma once
// The result of one render of the field.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "field/field_layer.h"
#include "field/field_part.h"

namespace varnholt {

/// The section image's side in pixels.
inline constexpr int kFieldSectionSize = 384;

struct FieldSnapshot {
    /// Every visible layer whose displayed part has at least one triangle.
    std::map<FieldLayer, FieldPart> parts;
    /// kFieldSectionSize² RGBA pixels, rows from the top; only when the request has `slice`.
    std::optional<std::vector<std::uint8_t>> image;
    /// "<layer> · <description>" per layer that failed, in build order.
    std::vector<std::string> failures;
};

}  // namespace varnholt
