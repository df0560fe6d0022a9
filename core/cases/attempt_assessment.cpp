/*
 * Sums up a training session as counts and flags, picks one verdict line from them, and builds the
 * name-free export extract.
 */
#include "cases/attempt_assessment.h"

#include <algorithm>

#include "simulator/complication.h"

namespace varnholt {

AttemptAssessment assessSession(const TrainingSession& session) {
    const auto rejected = std::count_if(session.events.begin(), session.events.end(),
                                        [](const SessionEvent& event) { return !event.accepted; });
    // A `stageIndex` of 11 gives 11 stages and an open route; 12 gives 12 and a passed route; 14
    // still shows 12.
    return {std::min(session.stageIndex, kRouteStages),
            kRouteStages,
            static_cast<int64_t>(rejected),
            static_cast<int64_t>(session.events.size()),
            session.stageIndex > kRouteStages - 1,
            session.complication.has_value() && isCritical(*session.complication),
            session.ended};
}

std::string_view assessmentTitle(const AttemptAssessment& assessment) {
    // The order decides: a route that is passed but has a critical event active still reads as
    // stopped.
    if (assessment.criticalIncident) return "Маршрут остановлен: требуется разбор события";
    if (assessment.routeCompleted) return "Учебные этапы отмечены; требуется разбор врача";
    if (assessment.ended) return "Сессия завершена до конца маршрута";
    return "Репетиция не завершена";
}

AnonymousAttempt anonymousAttempt(const PatientRehearsal& patient, const RehearsalAttempt& attempt) {
    // Filled by position, and several neighbours are text, so a swapped pair may still compile.
    return {patient.id,
            attempt.id,
            attempt.number,
            patient.level,
            patient.side,
            patient.root,
            attempt.modelID,
            patient.diagnosisCode,
            patient.operationGoal,
            patient.directionID,
            assessAttempt(attempt)};
}

}  // namespace varnholt
