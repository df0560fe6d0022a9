#pragma once
// The failures of the cabinet client, each with the Russian sentence the screens show.
// A cancelled operation is not one of them: it ends with Cancelled (support/cancelled.h).
#include <stdexcept>

namespace varnholt {

enum class SessionFailure {
    busy,
    invalidRoute,
    pairingExpired,
    sessionExpired,
    accessDenied,
    invalidResponse,
    unavailable,
    tooLarge,
    integrity,
    localStorage,
};

/// The sentence shown for `failure`.
const char* sessionFailureText(SessionFailure failure);

/// A cabinet failure as an exception; what() is its sentence.
class SessionError : public std::runtime_error {
public:
    explicit SessionError(SessionFailure failure) : std::runtime_error(sessionFailureText(failure)), failure_(failure) {}
    SessionFailure failure() const { return failure_; }

private:
    SessionFailure failure_;
};

}  // namespace varnholt
