#pragma once
// A scenario card: one teaching event prepared for one stage, with the instructor's words.
#include <string>

#include "simulator/complication.h"

namespace varnholt {

struct TeachingScenario {
    std::string id;                                     ///< identifier of the card
    std::string stage;                                  ///< id of the stage the card belongs to
    Complication event = Complication::venousBleeding;  ///< the event the card starts
    std::string cue;                                    ///< what the instructor announces; journalled on injection
    std::string reviewPrompt;                           ///< the debriefing question of this card

    friend bool operator==(const TeachingScenario&, const TeachingScenario&) = default;
};

}  // namespace varnholt
