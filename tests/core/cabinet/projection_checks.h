#pragma once
// What the projection tests share: the failure a call ends with, and JSON nested to a depth.
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "cabinet/cabinet_failure.h"

namespace varnholt::projection_checks {

/// The reader failure `call` throws; nothing when it returns.
inline std::optional<CabinetFailure> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CabinetReadError& error) {
        return error.failure();
    }
    return std::nullopt;
}

/// An object whose innermost empty object lies `innermost` levels below it; every level
/// above shows its own depth under "v", so the rendering is never empty.
inline nlohmann::json nestedObjects(int innermost, int depth = 0) {
    if (depth == innermost) return nlohmann::json::object();
    return {{"inner", nestedObjects(innermost, depth + 1)}, {"v", depth}};
}

}  // namespace varnholt::projection_checks
