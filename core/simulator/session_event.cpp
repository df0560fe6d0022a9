/*
 * Builds a journal entry by stamping the caller's text with a random identifier and the current
 * time.
 */
#include "simulator/session_event.h"

#include <utility>

namespace varnholt {

SessionEvent SessionEvent::make(std::string stage, std::string message, bool accepted) {
    return {UUID::random(), Timestamp::now(), std::move(stage), std::move(message), accepted};
}

}  // namespace varnholt
