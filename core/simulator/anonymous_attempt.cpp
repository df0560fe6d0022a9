/*
 * Codes an anonymous attempt and its assessment to JSON and back. The assessment is a nested
 * object with its own pair of functions, which the attempt's pair calls. The key names are written
 * out separately in each direction, so a renamed or added field has to change in both.
 */
#include "simulator/anonymous_attempt.h"

#include "simulator/json_fields.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

json toJSON(const AttemptAssessment& assessment) {
    // A list of pairs that each start with a string becomes a JSON object here, not an array of
    // arrays.
    return {{"completedStages", assessment.completedStages},
            {"totalStages", assessment.totalStages},
            {"rejectedActions", assessment.rejectedActions},
            {"recordedActions", assessment.recordedActions},
            {"routeCompleted", assessment.routeCompleted},
            {"criticalIncident", assessment.criticalIncident},
            {"ended", assessment.ended}};
}

AttemptAssessment attemptAssessmentFromJSON(const json& value) {
    // The values below fill the struct by position, so they must keep the order in which the
    // fields are declared. Swapping two integers, such as completedStages and totalStages, would
    // still compile and would mix up the counts.
    const field::Members object(value, "assessment");
    return {object.integer("completedStages"),
            object.integer("totalStages"),
            object.integer("rejectedActions"),
            object.integer("recordedActions"),
            object.flag("routeCompleted"),
            object.flag("criticalIncident"),
            object.flag("ended")};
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
    // An absent value leaves its key out instead of writing null, while an empty string that is
    // present is still written.
    if (attempt.diagnosisCode) object["diagnosisCode"] = *attempt.diagnosisCode;
    if (attempt.operationGoal) object["operationGoal"] = *attempt.operationGoal;
    if (attempt.directionID) object["directionID"] = *attempt.directionID;
    return object;
}

AnonymousAttempt anonymousAttemptFromJSON(const json& value) {
    // The three optional texts sit before the assessment, as in the struct, although toJSON adds
    // them last; order matters for the struct but not for the JSON keys.
    const field::Members object(value, "attempt");
    return {object.uuid("caseID"),
            object.uuid("attemptID"),
            object.integer("number"),
            object.text("level"),
            object.text("side"),
            object.text("root"),
            object.text("modelID"),
            object.optionalText("diagnosisCode"),
            object.optionalText("operationGoal"),
            object.optionalText("directionID"),
            attemptAssessmentFromJSON(object.required("assessment"))};
}

}  // namespace varnholt
