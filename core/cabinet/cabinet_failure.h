#pragma once
// The failures of the cabinet client, each with the Russian sentence the screens show.
// A cancelled operation is not one of them: it ends with Cancelled (support/cancelled.h).
#include <stdexcept>

namespace varnholt {

enum class CabinetFailure {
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
const char* cabinetFailureText(CabinetFailure failure);

/// A cabinet failure as an exception; what() is its sentence.
class CabinetError : public std::runtime_error {
public:
    explicit CabinetError(CabinetFailure failure) : std::runtime_error(cabinetFailureText(failure)), failure_(failure) {}
    CabinetFailure failure() const { return failure_; }

private:
    CabinetFailure failure_;
};

}  // namespace varnholt
