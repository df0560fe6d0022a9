/*
 * Gives each reader failure a fixed text for what(), while the exception keeps the enum value for
 * code that must tell the cases apart. The texts contain nothing from the reply.
 */
#include "cabinet/cabinet_failure.h"

namespace varnholt {

namespace {
const char* caseName(CabinetFailure failure) {
    switch (failure) {
        case CabinetFailure::format:
            return "cabinet reply: format";
        case CabinetFailure::account:
            return "cabinet reply: account";
        case CabinetFailure::permission:
            return "cabinet reply: permission";
        case CabinetFailure::selection:
            return "cabinet reply: selection";
        case CabinetFailure::integrity:
            return "cabinet reply: integrity";
    }
    // Reached only by a value outside the enum, since each named case returns above.
    return "cabinet reply";
}
}  // namespace

CabinetReadError::CabinetReadError(CabinetFailure failure) : std::runtime_error(caseName(failure)), failure_(failure) {}

}  // namespace varnholt
