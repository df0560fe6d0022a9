#pragma once
// The failures of the cabinet record readers. They carry no sentence the screens show:
// the cabinet workspace reports every reader failure with its own general sentence.
#include <stdexcept>

namespace varnholt {

enum class CabinetFailure {
    format,      ///< the reply is not what the protocol prescribes
    account,     ///< the reply belongs to another account or names none
    permission,  ///< the reply does not confirm the doctor's access
    selection,   ///< the reply does not belong to the entry or path asked for
    integrity,   ///< a file's size or digest is malformed, or two mentions of one file disagree
};

/// A reader failure as an exception; what() names the case (for logs and tests only).
class CabinetReadError : public std::runtime_error {
public:
    explicit CabinetReadError(CabinetFailure failure);
    CabinetFailure failure() const { return failure_; }

private:
    CabinetFailure failure_;
};

}  // namespace varnholt
