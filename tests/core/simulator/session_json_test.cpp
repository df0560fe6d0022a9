// The stored form of a training session: what a new session writes, round trips in both
// date forms, optional keys missing or null, and documents that must be refused.
#include <cctype>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/training_session_json.h"

namespace varnholt {

namespace {

using nlohmann::json;

// A session that differs from a new one in many fields, so a key lost in storage shows up as an
// inequality. Injecting the card sets both the complication and the scenario and logs at least one
// entry.
TrainingSession busySession() {
    TrainingSession session;
    session.selectedTool = SurgicalTool::drill;
    session.microscope = true;
    session.exam = true;
    session.inject(TeachingScenario{"plan-1", "plan", Complication::obscuredView, "Туман", "Что видно?"});
    session.acknowledge();
    // Replaces the recorded time with a fixed one. 0.375 is 3/8, which a double holds exactly, so
    // the stored number can be compared without tolerance, and the fraction reveals a form that
    // drops it.
    session.events[0].time = Timestamp{7.25e8 + 0.375};
    return session;
}

json newSessionJSON() { return toJSON(TrainingSession{}, DateCoding::referenceSeconds); }

TEST(SimulatorSessionJSON, NewSessionWritesNineKeys) {
    // complication and scenario are absent here: an unset optional is left out and not written as
    // null. The json comparison ignores the order of keys.
    const json expected = json::parse(R"({"stageIndex": 0, "selectedTool": "pointer",
        "microscope": false, "exam": false, "trackingAvailable": true, "contactRegistered": false,
        "complicationAcknowledged": false, "ended": false, "events": []})");
    EXPECT_EQ(newSessionJSON(), expected);
}

TEST(SimulatorSessionJSON, RoundTripsWithReferenceSeconds) {
    const TrainingSession session = busySession();
    const json stored = toJSON(session, DateCoding::referenceSeconds);
    EXPECT_EQ(stored["complication"], "obscuredView");
    EXPECT_EQ(stored["scenario"]["event"], "obscuredView");
    EXPECT_EQ(stored["events"][0]["time"], 7.25e8 + 0.375);
    EXPECT_EQ(stored["events"][0]["id"], session.events[0].id.text());
    // The full path through text and back. Equality covers the whole session, including the
    // entry's identifier and the fraction of its time.
    EXPECT_EQ(decodeSessionFromPreferences(encodeSessionForPreferences(session)), session);
}

TEST(SimulatorSessionJSON, RoundTripsWithISODatesInWholeSeconds) {
    TrainingSession session = busySession();
    const json stored = toJSON(session, DateCoding::iso8601);
    // 725000000 seconds after 2001-01-01 are 8391 days and 17600 seconds, which is 04:53:20 on 23
    // December 2023. The extra 0.375 is dropped.
    EXPECT_EQ(stored["events"][0]["time"], "2023-12-23T04:53:20Z");
    const TrainingSession back = trainingSessionFromJSON(stored, DateCoding::iso8601);
    // The text form loses the fraction of each entry's time, so the original is floored the same
    // way before the two sessions are compared.
    for (SessionEvent& entry : session.events) entry.time = Timestamp{std::floor(entry.time.sinceReferenceDate)};
    EXPECT_EQ(session.events[0].time, Timestamp{7.25e8});
    EXPECT_EQ(back, session);
}

TEST(SimulatorSessionJSON, OptionalKeysMayBeMissingOrNull) {
    json stored = toJSON(busySession(), DateCoding::referenceSeconds);
    // Null and a missing key mean the same for an optional value; the keys are first set to null
    // and further down removed.
    stored["complication"] = nullptr;
    stored["scenario"] = nullptr;
    stored["unknown"] = "ignored";
    const TrainingSession withNulls = trainingSessionFromJSON(stored, DateCoding::referenceSeconds);
    EXPECT_FALSE(withNulls.complication);
    EXPECT_FALSE(withNulls.scenario);
    stored.erase("complication");
    stored.erase("scenario");
    EXPECT_FALSE(trainingSessionFromJSON(stored, DateCoding::referenceSeconds).complication);
}

// One change to the stored form that must make it unreadable. The erase flag is needed because
// null is itself a value under test, as in the NullRequired case.
struct StoredCase {
    const char* name;
    const char* path;  // JSON pointer into the busy session's form
    json value;        // null with erase = true removes the member
    bool erase;
};

// Names must match raw values exactly, so "Kerrison" with a capital is refused. Types are not
// converted: text is no index and 1 is no flag. ISO text is refused as a time because the cases
// are read with reference seconds.
const StoredCase kRefused[] = {
    {"NoEvents", "/events", nullptr, true},
    {"NoStageIndex", "/stageIndex", nullptr, true},
    {"NoEnded", "/ended", nullptr, true},
    {"NullRequired", "/microscope", nullptr, false},
    {"CapitalTool", "/selectedTool", "Kerrison", false},
    {"UnknownEvent", "/complication", "DuralTear", false},
    {"UnknownCardEvent", "/scenario/event", "bleeding", false},
    {"CardWithoutCue", "/scenario/cue", nullptr, true},
    {"TextIndex", "/stageIndex", "3", false},
    {"FractionalIndex", "/stageIndex", 2.5, false},
    {"NumberFlag", "/exam", 1, false},
    {"BadEventID", "/events/0/id", "not-a-uuid", false},
    {"TextTime", "/events/0/time", "2024-01-01T00:00:00Z", false},
    {"EntryWithoutAccepted", "/events/0/accepted", nullptr, true},
};

TEST(SimulatorSessionJSON, RefusesBrokenDocuments) {
    for (const StoredCase& c : kRefused) {
        // Starts from a fresh valid document, so the one change is the sole reason for a refusal.
        json stored = toJSON(busySession(), DateCoding::referenceSeconds);
        const json::json_pointer pointer(c.path);
        // A member is removed through its container, so the pointer is split into the parent and
        // the last key. For /scenario/cue that means erasing cue from the scenario object.
        if (c.erase)
            stored[pointer.parent_pointer()].erase(pointer.back());
        else
            stored[pointer] = c.value;
        EXPECT_THROW(trainingSessionFromJSON(stored, DateCoding::referenceSeconds), DataDecodingError) << c.name;
    }
    // A wrong top-level type and truncated text must both end in the same exception as a bad
    // member.
    EXPECT_THROW(decodeSessionFromPreferences("[]"), DataDecodingError);
    EXPECT_THROW(decodeSessionFromPreferences("{\"stageIndex\": "), DataDecodingError);
}

TEST(SimulatorSessionJSON, StageIndexLoadsClamped) {
    // The valid range is 0 to 12, so 40 loads as 12 and -3 as 0 instead of being refused. 12 is
    // one past the last stage index and is kept. 5.0 is accepted as a whole number, unlike the 2.5
    // refused above, and the largest 64-bit value must clamp without overflowing.
    const struct {
        json stored;
        int64_t loaded;
    } cases[] = {{40, 12}, {-3, 0}, {12, 12}, {7, 7}, {9223372036854775807LL, 12}, {5.0, 5}};
    for (const auto& c : cases) {
        json stored = newSessionJSON();
        stored["stageIndex"] = c.stored;
        EXPECT_EQ(trainingSessionFromJSON(stored, DateCoding::referenceSeconds).stageIndex, c.loaded) << c.stored;
    }
}

TEST(SimulatorSessionJSON, IdentifiersCompareAsValues) {
    TrainingSession session = busySession();
    json stored = toJSON(session, DateCoding::referenceSeconds);
    std::string id = stored["events"][0]["id"];
    // The cast to unsigned char is required, since tolower is undefined for negative char values.
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    stored["events"][0]["id"] = id;
    // The lowered text must decode to the same identifier, so letter case plays no part in
    // equality.
    EXPECT_EQ(trainingSessionFromJSON(stored, DateCoding::referenceSeconds).events[0].id, session.events[0].id);
}

TEST(SimulatorSessionJSON, EncoderRefusesNonFiniteTimes) {
    TrainingSession session = busySession();
    // JSON has no number for NaN, and the library would write null, which could not be read back
    // as a time. Both date forms therefore have to throw while encoding.
    session.events[0].time = Timestamp{std::nan("")};
    EXPECT_THROW(encodeSessionForPreferences(session), DataEncodingError);
    EXPECT_THROW(toJSON(session, DateCoding::iso8601), DataEncodingError);
}

}  // namespace

}  // namespace varnholt
