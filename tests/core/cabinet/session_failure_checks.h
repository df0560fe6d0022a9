#pragma once
// The cabinet failure a call ends with, for tables of failing inputs.
#include <functional>
#include <optional>

#include "cabinet/session_failure.h"

namespace varnholt::session_checks {

/// The SessionFailure `call` throws; nothing when it returns.
inline std::optional<SessionFailure> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SessionError& error) {
        return error.failure();
    }
    return std::nullopt;
}

}  // namespace varnholt::session_checks
