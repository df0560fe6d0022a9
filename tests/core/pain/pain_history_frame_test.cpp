// A full pain record checked against the record asked for, and its drawing: kept only when
// it decodes and lies within the format's bounds, while the record itself always decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pain/pain_history.h"
#include "pain_bodies.h"
#include "support/strict_json.h"

namespace varnholt {
namespace {

using namespace pain_bodies;
using nlohmann::json;

// Each test here builds a record with the pain_bodies helpers, writes it out as text and gives it
// to PainHistory::frame together with the identifier asked for. Three results are told apart: an
// Error when the identifiers do not agree, a StrictJsonError when the record itself cannot be
// read, and a Frame otherwise. In a Frame a bad drawing is dropped and flagged through
// invalidGeometry, while a bad pose or system list is dropped without a flag. This helper sends
// and asks for the same version, so the identifier check passes and the result depends on the
// snapshot alone.
PainHistory::Frame read(const json& snapshot) {
    return PainHistory::frame(frame(mapVersion(3), snapshot).dump(), mapVersion(3));
}

/// `count` paths of `length` indices each, over points 0 and 1.
json paths(int count, int length) {
    // An explicit array, since a default json value is null and a count of zero would then give
    // null instead of an empty list.
    json all = json::array();
    for (int path = 0; path < count; ++path) {
        json indices = json::array();
        // The indices alternate, so a length of 5 gives 0, 1, 0, 1, 0. They stay inside the three
        // points of geometry(), which leaves the number and length of the paths as the one thing a
        // case can fail on.
        for (int at = 0; at < length; ++at) indices.push_back(at % 2);
        all.push_back(indices);
    }
    return all;
}

// The sent and asked identifiers must be equal character for character and also be valid. Both
// kinds of refusal end in the same failure, unexpectedFrame.
TEST(PainHistoryFrame, OnlyTheRecordAskedFor) {
    // The same identifier as kObservation in capitals. It is valid by itself, so the mixed cases
    // below fail on the comparison and not on its form.
    const std::string upper = "0B9E8D7C-6F5A-4B3C-9D2E-1F0A9B8C7D6E";
    // A version with a leading zero. It is sent and asked for alike, so a plain comparison would
    // accept it and just the validity check can refuse it.
    const std::string badVersion = std::string("draft:") + kMap + ":07";
    const struct {
        std::string sent;
        std::string asked;
        bool accepted;
    } cases[] = {
        {mapVersion(3), mapVersion(3), true},
        {kObservation, kObservation, true},
        {upper, upper, true},
        {upper, kObservation, false},  // letter case only
        {kObservation, upper, false},
        {mapVersion(3), mapVersion(4), false},
        {badVersion, badVersion, false},  // what was asked for is no identifier
    };
    for (const auto& c : cases) {
        // The drawing is a good one, so nothing but the identifiers can decide the result.
        const std::string body = frame(c.sent, drawn(geometry())).dump();
        try {
            // The identifier comes back as it was sent, capitals included. If the call returns for
            // a case that should be refused, the next expectation reports it, and the handler
            // covers the opposite mistake.
            EXPECT_EQ(PainHistory::frame(body, c.asked).details.id, c.sent);
            EXPECT_TRUE(c.accepted) << c.sent << " for " << c.asked;
        } catch (const PainHistory::Error& error) {
            EXPECT_FALSE(c.accepted) << c.sent << " for " << c.asked;
            EXPECT_EQ(error.failure(), PainHistory::Failure::unexpectedFrame);
        }
    }
}

// The limits are tested at the last value allowed and at the first one beyond: 256 points, 16
// paths, 2 to 64 indices in a path and 256 indices over all paths. Indices run from 0 to the point
// count less one, and a per-path array needs as many entries as there are paths.
TEST(PainHistoryFrame, DrawingWithinBounds) {
    // Every call starts from a fresh geometry() and returns it by value, so a change made for one
    // case cannot reach another.
    const auto with = [](auto change) {
        json drawing = geometry();
        change(drawing);
        return drawing;
    };
    // The single path 0, 1 is still valid here, so the number of points alone causes the refusal.
    json manyPoints = geometry(257);
    const struct {
        const char* what;
        json drawing;
        bool kept;
    } cases[] = {
        {"the plain drawing", geometry(), true},
        {"256 points", geometry(256), true},
        {"16 paths", with([](json& g) { g["paths"] = paths(16, 2); }), true},
        {"256 indices in all", with([](json& g) { g["paths"] = paths(4, 64); }), true},
        {"an index twice in a path", with([](json& g) {
             // A path may return to a point it has already passed, so a repeated index is no
             // reason to drop the drawing.
             g["paths"] = {{0, 1, 0}};
         }),
         true},
        {"no paths", with([](json& g) { g["paths"] = json::array(); }), true},
        {"per-path arrays as long as the paths", with([](json& g) {
             // Entries belong to paths by position: path 0 has no report, which null stands for,
             // and path 1 has one. The radius 1 is written as an integer and is still accepted as
             // a number.
             g["paths"] = paths(2, 2);
             g["pathReports"] = {nullptr, {{"intensity", 3}}};
             g["pathRadii"] = {0.5, 1};
         }),
         true},
        {"version 2", with([](json& g) { g["version"] = 2; }), false},
        {"version 0", with([](json& g) { g["version"] = 0; }), false},
        {"257 points", manyPoints, false},
        {"a path of one index", with([](json& g) { g["paths"] = {{0}}; }), false},
        {"a path of 65 indices", with([](json& g) { g["paths"] = paths(1, 65); }), false},
        {"an index equal to the point count", with([](json& g) {
             // With three points the last valid index is 2, so 3 is the first one outside.
             g["paths"] = {{0, 3}};
         }),
         false},
        {"a negative index", with([](json& g) {
             // A check against the point count alone would let -1 through, so the lower end needs
             // its own test.
             g["paths"] = {{-1, 0}};
         }),
         false},
        {"17 paths", with([](json& g) { g["paths"] = paths(17, 2); }), false},
        {"257 indices in all, each path within 2…64", with([](json& g) {
             // Four paths of 64 make 256 indices, which is still allowed.
             g["paths"] = paths(4, 64);
             // Removing one index leaves 255, and the pair added next makes 257. There are now
             // five paths with lengths 64, 64, 64, 63 and 2, each fine by itself, so the total
             // alone breaks the limit.
             g["paths"][3].erase(0);
             g["paths"].push_back({0, 1});
         }),
         false},
        {"pathRadii one short", with([](json& g) {
             // Two paths with one radius: the missing entry is not filled in, and the whole
             // drawing is dropped.
             g["paths"] = paths(2, 2);
             g["pathRadii"] = {0.5};
         }),
         false},
        {"pathReports one long", with([](json& g) {
             // The drawing has one path, so two entries are one too many even though both are
             // null. Null entries count towards the length.
             g["pathReports"] = {nullptr, nullptr};
         }),
         false},
    };
    for (const auto& c : cases) {
        const PainHistory::Frame decoded = read(drawn(c.drawing));
        // The two members must be opposites here: either the geometry is present and the flag is
        // clear, or the geometry is gone and the flag is set. A caller can thus tell a lost
        // drawing from one that was never sent.
        EXPECT_EQ(decoded.snapshot.geometry.has_value(), c.kept) << c.what;
        EXPECT_EQ(decoded.snapshot.invalidGeometry, !c.kept) << c.what;
        // Dropping the drawing must leave the rest of the snapshot in place.
        EXPECT_EQ(decoded.snapshot.structureId, "ob.bp3d4.FMA7163") << c.what;
    }
}

// A drawing of the wrong shape ends like one outside the limits. The decoding failure has to stay
// inside the drawing, because an exception leaving PainHistory::frame would cost the reader the
// whole record.
TEST(PainHistoryFrame, DrawingThatDoesNotDecode) {
    const auto with = [](auto change) {
        json drawing = geometry();
        change(drawing);
        return drawing;
    };
    // The faults sit at different depths and in different points, so decoding must go through the
    // later points as well as the first. Nothing is converted: 12.0 is no integer for a triangle,
    // and "0.25" is no number for a weight.
    const struct {
        const char* what;
        json drawing;
    } cases[] = {
        {"an anchor without triangle", with([](json& g) { g["points"][1]["anchor"].erase("triangle"); })},
        {"an anchor triangle 12.0", with([](json& g) { g["points"][1]["anchor"]["triangle"] = 12.0; })},
        {"an anchor meshId null", with([](json& g) { g["points"][0]["anchor"]["meshId"] = nullptr; })},
        {"a barycentric weight as text", with([](json& g) { g["points"][2]["anchor"]["barycentric"][1] = "0.25"; })},
        {"a position object", with([](json& g) { g["points"][2]["anchor"]["position"] = json::object(); })},
        {"an anchor as text", with([](json& g) { g["points"][0]["anchor"] = "FJ2810"; })},
        {"focus as text", with([](json& g) { g["points"][0]["focus"] = "true"; })},
        {"a report intensity as text", with([](json& g) {
             // The report is optional, but one that is present must be well formed, and a digit
             // inside quotes is still text.
             g["points"][0]["report"] = {{"intensity", "5"}};
         })},
        {"an onset kind number", with([](json& g) {
             // The fault lies three levels below the point and still costs the whole drawing, not
             // just the onset or the report.
             g["points"][0]["report"] = {{"onset", {{"kind", 1}}}};
         })},
        {"a path report a number", with([](json& g) { g["pathReports"] = {5}; })},
        {"a path index 1.0", with([](json& g) {
             // 1.0 equals a valid index in value, but it is written as a fraction and an index
             // must be an integer.
             g["paths"] = {{0, 1.0}};
         })},
        {"pathRadii of texts", with([](json& g) { g["pathRadii"] = {"1"}; })},
        {"no points", with([](json& g) { g.erase("points"); })},
        {"version 1.0", with([](json& g) { g["version"] = 1.0; })},
        {"a drawing as text", json("geometry")},
        {"a drawing as array", json::array()},
    };
    for (const auto& c : cases) {
        json snapshot = drawn(c.drawing);
        // A second, well-formed member is added so that the test can show it survives next to the
        // broken drawing.
        snapshot["functionalSystems"] = {"bones"};
        const PainHistory::Frame decoded = read(snapshot);
        EXPECT_FALSE(decoded.snapshot.geometry) << c.what;
        EXPECT_TRUE(decoded.snapshot.invalidGeometry) << c.what;
        // The details are decoded as usual, so the record can still be listed and opened without
        // its drawing.
        EXPECT_EQ(decoded.details.id, mapVersion(3)) << c.what;
        EXPECT_EQ(decoded.snapshot.functionalSystems, std::vector<std::string>{"bones"}) << c.what;
    }
}

// A missing geometry and a null one mean the same: there was nothing to drop, so the flag stays
// clear. The empty object also shows that a snapshot needs no structureId.
TEST(PainHistoryFrame, NoDrawingSent) {
    for (const json& snapshot : {json::object(), json{{"geometry", nullptr}}}) {
        const PainHistory::Frame decoded = read(snapshot);
        EXPECT_FALSE(decoded.snapshot.geometry) << snapshot.dump();
        EXPECT_FALSE(decoded.snapshot.invalidGeometry) << snapshot.dump();
    }
}

// The pose and the system list are judged apart from the geometry. A malformed one becomes empty
// without an exception, and invalidGeometry must not be set on its account.
TEST(PainHistoryFrame, PoseAndSystemsDroppedWhenMalformed) {
    // The angles are rows of differing length, and an empty row is kept as an empty row.
    const json pose = {{"label", "стоя"},
                       {"confirmed", true},
                       {"modelFrame", "bodyparts3d-source-xyz"},
                       {"angles", {{0, 1.5}, json::array()}}};
    // An empty optional means absent, null or malformed, while an empty object or array was really
    // sent and gives a present but empty value. One bad entry drops the whole list: "bones"
    // followed by 2 gives no list, not a list with "bones" alone.
    const struct {
        const char* what;
        json snapshot;
        std::optional<PainHistory::Pose> pose;
        std::optional<std::vector<std::string>> systems;
    } cases[] = {
        {"both well formed",
         {{"visualPose", pose}, {"functionalSystems", {"bones", "nerves"}}},
         PainHistory::Pose{"стоя", true, "bodyparts3d-source-xyz", std::vector<std::vector<double>>{{0, 1.5}, {}}},
         std::vector<std::string>{"bones", "nerves"}},
        {"an empty pose",
         {{"visualPose", json::object()}, {"functionalSystems", json::array()}},
         PainHistory::Pose{},
         std::vector<std::string>{}},
        {"a pose as text", {{"visualPose", "стоя"}}, std::nullopt, std::nullopt},
        {"confirmed as text", {{"visualPose", {{"confirmed", "yes"}}}}, std::nullopt, std::nullopt},
        {"an angle as text", {{"visualPose", {{"angles", {{"0"}}}}}}, std::nullopt, std::nullopt},
        {"a system number", {{"functionalSystems", {"bones", 2}}}, std::nullopt, std::nullopt},
        {"systems as text", {{"functionalSystems", "bones"}}, std::nullopt, std::nullopt},
        {"both null", {{"visualPose", nullptr}, {"functionalSystems", nullptr}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const PainHistory::Frame decoded = read(c.snapshot);
        EXPECT_EQ(decoded.snapshot.visualPose, c.pose) << c.what;
        EXPECT_EQ(decoded.snapshot.functionalSystems, c.systems) << c.what;
        // No geometry was sent in these cases, so a set flag would mean that a bad pose or list
        // had been taken for a bad drawing.
        EXPECT_FALSE(decoded.snapshot.invalidGeometry) << c.what;
    }
}

// These members have no fallback. Both details and snapshot must be present as objects, and a
// structureId of the wrong type fails the record, unlike a wrong pose or drawing.
TEST(PainHistoryFrame, RecordsThatDoNotDecode) {
    // Each case damages one part of a record that would otherwise be accepted, so the failure can
    // be traced to that part.
    const auto changed = [](auto change) {
        json body = frame(mapVersion(3), drawn(geometry()));
        change(body);
        return body.dump();
    };
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"no snapshot", changed([](json& body) { body.erase("snapshot"); })},
        {"snapshot null", changed([](json& body) { body["snapshot"] = nullptr; })},
        {"snapshot an array", changed([](json& body) { body["snapshot"] = json::array(); })},
        {"no details", changed([](json& body) { body.erase("details"); })},
        {"details without id", changed([](json& body) { body["details"].erase("id"); })},
        {"structureId a number", changed([](json& body) { body["snapshot"]["structureId"] = 7163; })},
        {"not JSON", "{\"details\":"},
    };
    // The exception type matters: a body that cannot be read must raise StrictJsonError, not the
    // Error used for a record other than the one asked for.
    for (const auto& c : cases) EXPECT_THROW(PainHistory::frame(c.body, mapVersion(3)), StrictJsonError) << c.what;
}

// A drawing with its optional members filled in is compared as a whole, so a member that is
// decoded into the wrong field or lost shows up here.
TEST(PainHistoryFrame, DrawingAsSent) {
    json drawing = geometry(2);
    // The update merges into the existing point, so the anchor made by geometry(2) stays beside
    // the new members.
    drawing["points"][0].update({{"report",
                                  {{"intensity", 7},
                                   {"qualities", {{{"label", "колющая"}}}},
                                   {"onset",
                                    {{"schema", "ombrisk.symptom-onset/v1"},
                                     {"source", "patient"},
                                     {"kind", "worse"},
                                     {"noticedAt", "2025-03-01T10:00:00Z"}}}}},
                                 {"placeName", "поясница"},
                                 {"placeNameSource", "atlas"},
                                 {"reportedSystem", "nerves"},
                                 {"focus", true},
                                 {"radius", 0.75}});
    // This replaces the second point, anchor included. An empty object is a valid point because
    // its members are all optional, and it still counts as a point, so the path 0, 1 keeps a valid
    // end.
    drawing["points"][1] = json::object();
    // One null entry for the one path: the array is present and holds an empty report, which
    // differs from having no pathReports at all.
    drawing["pathReports"] = {nullptr};
    drawing["pathRadii"] = {2};

    const PainHistory::Frame decoded = read(drawn(drawing));
    // The test must stop here if the drawing was dropped, because the last line reads through the
    // optional.
    ASSERT_TRUE(decoded.snapshot.geometry);
    const PainHistory::Geometry expected{
        .version = 1,
        .points = {PainHistory::Point{
                       .report = PainHistory::Report{.intensity = 7,
                                                     .qualities = std::vector<PainHistory::Quality>{{"колющая"}},
                                                     .onset = PainHistory::Onset{"ombrisk.symptom-onset/v1", "patient",
                                                                                 "worse", "2025-03-01T10:00:00Z"}},
                       .placeName = "поясница",
                       .placeNameSource = "atlas",
                       .reportedSystem = "nerves",
                       .focus = true,
                       .anchor = PainHistory::Anchor{"surface_triangle",
                                                     "FJ2810",
                                                     std::string(64, 'a'),
                                                     "4.0-partof-obj99",
                                                     "bodyparts3d-source-xyz",
                                                     12,
                                                     {0.25, 0.25, 0.5},
                                                     {1.5, -2.0, 900.25}},
                       .radius = 0.75},
                   PainHistory::Point{}},
        .paths = {{0, 1}},
        .pathReports = std::vector<std::optional<PainHistory::Report>>{std::nullopt},
        .pathRadii = std::vector<double>{2},
    };
    EXPECT_EQ(*decoded.snapshot.geometry, expected);
}

}  // namespace
}  // namespace varnholt
