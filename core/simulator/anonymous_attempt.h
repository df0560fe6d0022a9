#pragma once
// The name-free record of a case's active rehearsal version, carried by the training
// journal. The case store builds it; the journal only codes it.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/uuid_value.h"

namespace varnholt {

struct AttemptAssessment {
    int64_t completedStages = 0;
    int64_t totalStages = 0;
    int64_t rejectedActions = 0;
    int64_t recordedActions = 0;
    bool routeCompleted = false;
    bool criticalIncident = false;
    bool ended = false;

    friend bool operator==(const AttemptAssessment&, const AttemptAssessment&) = default;
};

struct AnonymousAttempt {
    UUID caseID;
    UUID attemptID;
    int64_t number = 0;
    std::string level;
    std::string side;
    std::string root;
    std::string modelID;
    std::optional<std::string> diagnosisCode;  ///< left out when absent
    std::optional<std::string> operationGoal;  ///< left out when absent
    std::optional<std::string> directionID;    ///< left out when absent
    AttemptAssessment assessment;

    friend bool operator==(const AnonymousAttempt&, const AnonymousAttempt&) = default;
};

nlohmann::json toJSON(const AttemptAssessment& assessment);
AttemptAssessment attemptAssessmentFromJSON(const nlohmann::json& value);
nlohmann::json toJSON(const AnonymousAttempt& attempt);
AnonymousAttempt anonymousAttemptFromJSON(const nlohmann::json& value);

}  // namespace varnholt
