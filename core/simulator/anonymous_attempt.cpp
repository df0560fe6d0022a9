#include "simulator/anonymous_attempt.h"

#include "simulator/json_fields.h"

using nlohmann::json;
namespace field = json_fields;

json toJSON(const AttemptAssessment& assessment) {
    return {{"completedStages", assessment.completedStages},
            {"totalStages", assessment.totalStages},
            {"rejectedActions", assessment.rejectedActions},
            {"recordedActions", assessment.recordedActions},
            {"routeCompleted", assessment.routeCompleted},
            {"criticalIncident", assessment.criticalIncident},
            {"ended", assessment.ended}};
}

AttemptAssessment attemptAssessmentFromJSON(const json& value) {
    const json& object = field::object(value, "assessment");
    auto integer = [&](std::string_view key) {
        return field::integer(field::required(object, key), key);
    };
    auto flag = [&](std::string_view key) { return field::flag(field::required(object, key), key); };
    return {integer("completedStages"), integer("totalStages"), integer("rejectedActions"),
            integer("recordedActions"), flag("routeCompleted"), flag("criticalIncident"),
            flag("ended")};
}

json toJSON(const AnonymousAttempt& attempt) {
    json object = {{"caseID", attempt.caseID.text()},
                   {"attemptID", attempt.attemptID.text()},
                   {"number", attempt.number},
                   {"level", attempt.level},
                   {"side", attempt.side},
                   {"root", attempt.root},
                   {"modelID", attempt.modelID},
                   {"assessment", toJSON(attempt.assessment)}};
    if (attempt.diagnosisCode) object["diagnosisCode"] = *attempt.diagnosisCode;
    if (attempt.operationGoal) object["operationGoal"] = *attempt.operationGoal;
    if (attempt.directionID) object["directionID"] = *attempt.directionID;
    return object;
}

AnonymousAttempt anonymousAttemptFromJSON(const json& value) {
    const json& object = field::object(value, "attempt");
    auto text = [&](std::string_view key) { return field::text(field::required(object, key), key); };
    auto optionalText = [&](std::string_view key) -> std::optional<std::string> {
        if (const json* member = field::optional(object, key)) return field::text(*member, key);
        return std::nullopt;
    };
    AnonymousAttempt attempt;
    attempt.caseID = field::uuid(field::required(object, "caseID"), "caseID");
    attempt.attemptID = field::uuid(field::required(object, "attemptID"), "attemptID");
    attempt.number = field::integer(field::required(object, "number"), "number");
    attempt.level = text("level");
    attempt.side = text("side");
    attempt.root = text("root");
    attempt.modelID = text("modelID");
    attempt.diagnosisCode = optionalText("diagnosisCode");
    attempt.operationGoal = optionalText("operationGoal");
    attempt.directionID = optionalText("directionID");
    attempt.assessment = attemptAssessmentFromJSON(field::required(object, "assessment"));
    return attempt;
}
