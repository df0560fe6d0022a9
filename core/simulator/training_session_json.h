#pragma once
// JSON coding of the training session and of the values inside it. Keys equal the field
// names; "complication" and "scenario" are written only when set and may be missing or
// null on reading; every other key is required; keys of other names are ignored.
// Decoding throws DataDecodingError, encoding throws DataEncodingError (non-finite date).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "simulator/data_coding.h"
#include "simulator/session_event.h"
#include "simulator/teaching_scenario.h"
#include "simulator/training_session.h"

namespace varnholt {

nlohmann::json toJSON(const TeachingScenario& card);
TeachingScenario teachingScenarioFromJSON(const nlohmann::json& value);

nlohmann::json toJSON(const SessionEvent& entry, DateCoding dates);
SessionEvent sessionEventFromJSON(const nlohmann::json& value, DateCoding dates);

nlohmann::json toJSON(const TrainingSession& session, DateCoding dates);
/// A stored `stageIndex` outside 0…12 is clamped into that range.
TrainingSession trainingSessionFromJSON(const nlohmann::json& value, DateCoding dates);

/// The preferences copy ("lastTrainingSession"): compact text, dates as reference seconds.
std::string encodeSessionForPreferences(const TrainingSession& session);
/// Reads the preferences copy back.
TrainingSession decodeSessionFromPreferences(std::string_view text);

}  // namespace varnholt
