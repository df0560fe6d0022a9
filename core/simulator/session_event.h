#pragma once
// One entry of a training session's journal.
#include <string>

#include "simulator/timestamp.h"
#include "support/uuid_value.h"

namespace varnholt {

struct SessionEvent {
    UUID id;                ///< fresh random identifier
    Timestamp time;         ///< when the entry was made
    std::string stage;      ///< id of the stage the session was at
    std::string message;    ///< what happened, in Russian
    bool accepted = false;  ///< an accepted action or an instructor's step

    /// An entry with a new identifier made now.
    static SessionEvent make(std::string stage, std::string message, bool accepted);

    friend bool operator==(const SessionEvent&, const SessionEvent&) = default;
};

}  // namespace varnholt
