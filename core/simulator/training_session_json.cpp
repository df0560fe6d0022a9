/*
 * Maps a session, its journal entries and its scenario card to JSON and back. The date coding is
 * passed down from the outermost call, which lets the same functions serve the preferences, with
 * dates as numbers, and the exported journal, with dates as text. Enumerations are stored by raw
 * name, and a name that is not known is an error rather than a default. The active event and its
 * card are optional keys, while the other session fields are read as required.
 */
#include "simulator/training_session_json.h"

#include <algorithm>

#include "simulator/curriculum.h"
#include "simulator/json_fields.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

namespace {

// The instrument is a required key, so this reader takes the whole object and fetches the text
// itself.
SurgicalTool toolField(const field::Members& object, std::string_view key) {
    const std::string raw = object.text(key);
    const std::optional<SurgicalTool> tool = surgicalToolNamed(raw);
    // This call has to leave by throwing, since the next line reads the optional without another
    // check.
    if (!tool) field::throwUnknownValue(key, raw);
    return *tool;
}

// Takes a value already looked up, because the event is required in a card but optional in a
// session. The key serves the error report.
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
    const field::Members object(value, "scenario");
    // Values fill the card by position, and braces evaluate them from left to right, so with
    // several bad fields the leftmost one is reported.
    return {object.text("id"), object.text("stage"), eventValue(object.required("event"), "event"), object.text("cue"),
            object.text("reviewPrompt")};
}

json toJSON(const SessionEvent& entry, DateCoding dates) {
    return {{"id", entry.id.text()},
            {"time", field::date(entry.time, "time", dates)},
            {"stage", entry.stage},
            {"message", entry.message},
            {"accepted", entry.accepted}};
}

SessionEvent sessionEventFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "events");
    // The order must follow the fields of the entry; stage and message are both strings, and
    // swapping them would go unnoticed by the compiler.
    return {object.uuid("id"), object.date("time", dates), object.text("stage"), object.text("message"),
            object.flag("accepted")};
}

json toJSON(const TrainingSession& session, DateCoding dates) {
    // An explicit array keeps a session without entries as [] instead of null.
    json events = json::array();
    for (const SessionEvent& entry : session.events) events.push_back(toJSON(entry, dates));
    // The index is written as it stands, without clamping. A session holding 15 is stored as 15
    // and comes back as 12.
    json object = {{"stageIndex", session.stageIndex},
                   {"selectedTool", rawValue(session.selectedTool)},
                   {"microscope", session.microscope},
                   {"exam", session.exam},
                   {"trackingAvailable", session.trackingAvailable},
                   {"contactRegistered", session.contactRegistered},
                   {"complicationAcknowledged", session.complicationAcknowledged},
                   {"ended", session.ended},
                   {"events", std::move(events)}};
    // An absent event or card leaves its key out of the object, which the reader takes as no
    // value.
    if (session.complication) object["complication"] = rawValue(*session.complication);
    if (session.scenario) object["scenario"] = toJSON(*session.scenario);
    return object;
}

TrainingSession trainingSessionFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "session");
    TrainingSession session;
    // Clamped on reading: no later arithmetic or display sees an index outside the route.
    session.stageIndex = std::clamp<int64_t>(object.integer("stageIndex"), 0, Curriculum::kStageCount);
    session.selectedTool = toolField(object, "selectedTool");
    session.microscope = object.flag("microscope");
    session.exam = object.flag("exam");
    session.trackingAvailable = object.flag("trackingAvailable");
    session.contactRegistered = object.flag("contactRegistered");
    // The event and the card are read independently of each other, so a stored card without an
    // event is accepted as it is.
    if (const json* event = object.optional("complication")) session.complication = eventValue(*event, "complication");
    if (const json* card = object.optional("scenario")) session.scenario = teachingScenarioFromJSON(*card);
    session.complicationAcknowledged = object.flag("complicationAcknowledged");
    session.ended = object.flag("ended");
    // Entries keep their stored order, oldest first, and one unreadable entry makes the whole
    // session fail.
    for (const json& entry : object.array("events")) session.events.push_back(sessionEventFromJSON(entry, dates));
    return session;
}

std::string encodeSessionForPreferences(const TrainingSession& session) {
    // Written without indentation, in contrast to the exported journal, and with dates as seconds
    // since the reference date.
    return toJSON(session, DateCoding::referenceSeconds).dump();
}

TrainingSession decodeSessionFromPreferences(std::string_view text) {
    // The lambda fixes the date coding, because the decoder calls its reader with the document
    // alone. It must stay the same coding that the preferences encoder uses.
    return field::decodeDocument(
        text, [](const json& document) { return trainingSessionFromJSON(document, DateCoding::referenceSeconds); });
}

}  // namespace varnholt
