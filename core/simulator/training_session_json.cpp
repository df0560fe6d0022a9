#include "simulator/training_session_json.h"

#include <algorithm>

#include "simulator/curriculum.h"
#include "simulator/json_fields.h"

using nlohmann::json;
namespace field = json_fields;

namespace {

SurgicalTool toolField(const json& object, std::string_view key) {
    const std::string raw = field::text(field::required(object, key), key);
    const std::optional<SurgicalTool> tool = surgicalToolNamed(raw);
    if (!tool) field::throwUnknownValue(key, raw);
    return *tool;
}

Complication eventValue(const json& value, std::string_view key) {
    const std::string raw = field::text(value, key);
    const std::optional<Complication> event = complicationNamed(raw);
    if (!event) field::throwUnknownValue(key, raw);
    return *event;
}

}  // namespace

json toJSON(const TeachingScenario& card) {
    return {{"id", card.id},
            {"stage", card.stage},
            {"event", rawValue(card.event)},
            {"cue", card.cue},
            {"reviewPrompt", card.reviewPrompt}};
}

TeachingScenario teachingScenarioFromJSON(const json& value) {
    const json& object = field::object(value, "scenario");
    return {field::text(field::required(object, "id"), "id"),
            field::text(field::required(object, "stage"), "stage"),
            eventValue(field::required(object, "event"), "event"),
            field::text(field::required(object, "cue"), "cue"),
            field::text(field::required(object, "reviewPrompt"), "reviewPrompt")};
}

json toJSON(const SessionEvent& entry, DateCoding dates) {
    return {{"id", entry.id.text()},
            {"time", field::date(entry.time, "time", dates)},
            {"stage", entry.stage},
            {"message", entry.message},
            {"accepted", entry.accepted}};
}

SessionEvent sessionEventFromJSON(const json& value, DateCoding dates) {
    const json& object = field::object(value, "events");
    return {field::uuid(field::required(object, "id"), "id"),
            field::date(field::required(object, "time"), "time", dates),
            field::text(field::required(object, "stage"), "stage"),
            field::text(field::required(object, "message"), "message"),
            field::flag(field::required(object, "accepted"), "accepted")};
}

json toJSON(const TrainingSession& session, DateCoding dates) {
    json events = json::array();
    for (const SessionEvent& entry : session.events) events.push_back(toJSON(entry, dates));
    json object = {{"stageIndex", session.stageIndex},
                   {"selectedTool", rawValue(session.selectedTool)},
                   {"microscope", session.microscope},
                   {"exam", session.exam},
                   {"trackingAvailable", session.trackingAvailable},
                   {"contactRegistered", session.contactRegistered},
                   {"complicationAcknowledged", session.complicationAcknowledged},
                   {"ended", session.ended},
                   {"events", std::move(events)}};
    if (session.complication) object["complication"] = rawValue(*session.complication);
    if (session.scenario) object["scenario"] = toJSON(*session.scenario);
    return object;
}

TrainingSession trainingSessionFromJSON(const json& value, DateCoding dates) {
    const json& object = field::object(value, "session");
    TrainingSession session;
    // Clamped on reading: no later arithmetic or display sees an index outside the route.
    session.stageIndex = std::clamp<int64_t>(
        field::integer(field::required(object, "stageIndex"), "stageIndex"), 0,
        Curriculum::kStageCount);
    session.selectedTool = toolField(object, "selectedTool");
    session.microscope = field::flag(field::required(object, "microscope"), "microscope");
    session.exam = field::flag(field::required(object, "exam"), "exam");
    session.trackingAvailable =
        field::flag(field::required(object, "trackingAvailable"), "trackingAvailable");
    session.contactRegistered =
        field::flag(field::required(object, "contactRegistered"), "contactRegistered");
    if (const json* event = field::optional(object, "complication"))
        session.complication = eventValue(*event, "complication");
    if (const json* card = field::optional(object, "scenario"))
        session.scenario = teachingScenarioFromJSON(*card);
    session.complicationAcknowledged = field::flag(
        field::required(object, "complicationAcknowledged"), "complicationAcknowledged");
    session.ended = field::flag(field::required(object, "ended"), "ended");
    const json& events = field::required(object, "events");
    if (!events.is_array()) field::throwWrongType("events");
    for (const json& entry : events) session.events.push_back(sessionEventFromJSON(entry, dates));
    return session;
}

std::string encodeSessionForPreferences(const TrainingSession& session) {
    return toJSON(session, DateCoding::referenceSeconds).dump();
}

TrainingSession decodeSessionFromPreferences(std::string_view text) {
    return trainingSessionFromJSON(field::parse(text), DateCoding::referenceSeconds);
}
