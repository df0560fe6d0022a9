#pragma once
// The summary of a rehearsal version's session and its name-free extract for export.
// Both are computed, never stored in the vault.
#include <string_view>

#include "cases/case_records.h"
#include "simulator/anonymous_attempt.h"
#include "simulator/training_session.h"

namespace varnholt {

/// Number of stages of the training route.
inline constexpr int64_t kRouteStages = 12;

/// Stages passed (capped at 12), rejected and recorded journal entries, route passed,
/// critical teaching event active, session ended.
AttemptAssessment assessSession(const TrainingSession& session);

/// The verdict line: the first of critical event, route passed, ended, otherwise unfinished.
std::string_view assessmentTitle(const AttemptAssessment& assessment);

/// An assessment never certifies clinical competence.
constexpr bool clinicalCompetenceCertified(const AttemptAssessment&) { return false; }

/// The version's assessment, from its session.
inline AttemptAssessment assessAttempt(const RehearsalAttempt& attempt) { return assessSession(attempt.session); }

/// The version without the patient's name, the diagnosis title or any date.
AnonymousAttempt anonymousAttempt(const PatientRehearsal& patient, const RehearsalAttempt& attempt);

}  // namespace varnholt
