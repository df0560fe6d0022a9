/*
 * Answers the pain history resource with generated JSON: a page of record summaries, or one record
 * with its drawing. The route parses the query, and a record's identifier, dates, scores and marks
 * are all computed from its index, so a page and a frame agree about the same record. Drawings
 * take their surface anchors from the bundled body mesh, which is loaded once and shared for the
 * life of the process, as is the table of triangles already found. When the mesh cannot be loaded,
 * points go out without an anchor.
 */
#include "standin_pain.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <mutex>
#include <optional>
#include <vector>

#include "standin_query.h"
#include "anatomy_atlas_constants.h"
#include "atlas/anatomy_atlas.h"
#include "atlas/anatomy_geometry.h"

namespace varnholt::standin {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr std::string_view kMapID = "3b9e6f2a-1c4d-4e8b-a7f5-2d6c9b0e1f3a";
constexpr std::string_view kSurfaceStructure = "ob.bp3d4.FMA7163";
constexpr std::string_view kSpace = "bodyparts3d-source-xyz";

/// The body surface of the bundled atlas, as a client reads it.
struct Surface {
    std::vector<AtlasPoint> positions;
    // Three consecutive entries form one triangle: triangle t has its corners at 3t, 3t + 1 and 3t
    // + 2.
    std::vector<std::uint32_t> indices;
    // Taken from the atlas entry of the mesh, not computed from the bytes read.
    std::string digest;
    AtlasPoint lower{};
    AtlasPoint upper{};
};

std::string readWhole(const std::filesystem::path& path) {
    // A path that cannot be opened gives an empty string here, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Read once per process; none when the bundle is missing or has no surface.
const Surface* surface() {
    static std::once_flag once;
    static std::optional<Surface> loaded;
    // Exceptions are caught inside because call_once would run again after one that escapes. A
    // failed load is thus remembered, and later calls return null without reading the files again.
    std::call_once(once, [] {
        try {
            const std::filesystem::path bundle = VARNHOLT_BUNDLE_DIR;
            const AnatomyAtlas atlas = AnatomyAtlas::decode(readWhole(bundle / "bodyparts3d.json"));
            const auto mesh = std::find_if(atlas.meshes.begin(), atlas.meshes.end(),
                                           [](const AnatomyMesh& candidate) { return candidate.id == "FJ2810"; });
            if (mesh == atlas.meshes.end()) return;
            const std::string file = readWhole(bundle / "bodyparts3d.bin");
            const AnatomyGeometry geometry(std::as_bytes(std::span(file.data(), file.size())), *mesh);
            loaded = Surface{geometry.positions, geometry.indices, mesh->sourceSHA256, mesh->bounds[0], mesh->bounds[1]};
        } catch (const std::exception&) {
            loaded.reset();
        }
    });
    // The pointer stays valid for the rest of the process, since nothing changes `loaded` after
    // the call_once.
    return loaded ? &*loaded : nullptr;
}

/// A place on the back of the body, in fractions of the bounding box (x to the patient's
/// left, z up).
struct Target {
    float x;
    float z;
};

constexpr Target kLumbar{0.5F, 0.58F};
constexpr Target kLeftButtock{0.58F, 0.49F};
constexpr Target kLeftThigh{0.6F, 0.36F};
constexpr Target kRightShoulder{0.38F, 0.8F};

/// The triangle of the surface that lies furthest back near `target`.
std::int64_t triangleNear(const Surface& body, Target target) {
    const float width = body.upper[0] - body.lower[0];
    const float height = body.upper[2] - body.lower[2];
    // With a box from -200 to 200, a fraction of 0.6 becomes -200 + 0.6 * 400 = 40.
    const float x = body.lower[0] + target.x * width;
    const float z = body.lower[2] + target.z * height;
    std::int64_t best = 0;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (std::size_t t = 0; t + 2 < body.indices.size(); t += 3) {
        AtlasPoint centre{};
        for (int corner = 0; corner < 3; ++corner)
            for (int axis = 0; axis < 3; ++axis) centre[axis] += body.positions[body.indices[t + corner]][axis] / 3.0F;
        // Both distances are shares of the body's own size, so a miss sideways and a miss in
        // height are weighed in proportion.
        const float off = std::abs(centre[0] - x) / width + std::abs(centre[2] - z) / height;
        // Near the place first, then as far back (towards +y) as possible.
        const float score = -off * 50.0F + centre[1] / width;
        // The strict comparison keeps the lowest index among equal scores, so the choice is the
        // same on every run.
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<std::int64_t>(t / 3);
        }
    }
    return best;
}

// They add up to 1, so the anchor lies inside its triangle: corners at x 0, 10 and 20 give 0 + 3 +
// 10 = 13.
constexpr std::array<double, 3> kWeights{0.2, 0.3, 0.5};

/// triangleNear, found once per place.
std::int64_t placedTriangle(const Surface& body, Target target) {
    static std::mutex mutex;
    static std::map<std::pair<float, float>, std::int64_t> found;
    // Held during the search as well, so simultaneous requests for one place scan the mesh only
    // once.
    const std::lock_guard guard(mutex);
    // The key leaves out the body, which is enough only while surface() hands out one single mesh.
    const auto key = std::pair(target.x, target.z);
    const auto known = found.find(key);
    return known != found.end() ? known->second : found[key] = triangleNear(body, target);
}

/// A surface anchor on the triangle near `target`, its position rebuilt from the float
/// vertices in double precision, then moved by `offset` along x.
ordered_json surfaceAnchor(const Surface& body, Target target, double offset = 0) {
    const std::int64_t triangle = placedTriangle(body, target);
    std::array<double, 3> position{};
    for (int axis = 0; axis < 3; ++axis) {
        double sum = 0;
        for (int corner = 0; corner < 3; ++corner)
            sum += kWeights[corner] * double(body.positions[body.indices[3 * triangle + corner]][axis]);
        position[axis] = sum;
    }
    // Only the stated position moves; the triangle and its weights stay, so an offset of 0.0011
    // makes the two disagree by that much.
    position[0] += offset;
    return {{"kind", "surface_triangle"},  {"meshId", "FJ2810"},       {"meshSha256", body.digest},
            {"modelVersion", "4.0-partof-obj99"}, {"coordinateSpace", kSpace}, {"triangle", triangle},
            {"barycentric", kWeights},     {"position", position}};
}

// Each month holds 18 records, on days 18 down to 1: index 17 is 1 December, index 18 is 18
// November and index 29 is 7 November. The month stays valid up to index 215.
std::string day(std::size_t index, int hour) {
    // Newest first: one record a day back from 18 December 2026.
    const int days = static_cast<int>(index);
    const int dayOfMonth = 18 - days % 18;
    const int month = 12 - days / 18;
    char text[32];
    std::snprintf(text, sizeof text, "2026-%02d-%02dT%02d:15:00Z", month, dayOfMonth, hour);
    return text;
}

// The formula stays within 0 to 10: index 0 gives 5 % 11 = 5 and index 3 gives 26 % 11 = 4. The
// two exceptions add a score above that range and a fractional one.
double intensity(std::size_t index) {
    if (index == kPainRecordWithoutScore) return 12;
    if (index == 4) return 6.5;
    return static_cast<double>((index * 7 + 5) % 11);
}

ordered_json details(std::size_t index) {
    // Must be the same parity as in painRecordID, so that a record's kind matches the form of its
    // identifier.
    const bool observation = index % 2 == 0;
    ordered_json record{{"id", painRecordID(index)}, {"kind", observation ? "observation" : "map"}};
    record["stored_at"] = day(index, 9);
    if (observation) record["observed_at"] = day(index, 8);
    record["history_at"] = day(index, 8);
    record["pose"] = "Сидя";
    if (index % 3 == 0) record["place"] = "Дома";
    record["text"] = "Ноет после долгого сидения, к вечеру сильнее.";
    if (index % 4 == 1) record["circumstances"] = "После поездки за рулём";
    record["atlas_model"] = index == kPainRecordOtherModel ? "female" : "male";
    record["qualities"] = ordered_json::array({{{"label", "Ноющая"}}, {{"label", "Жгучая"}}});
    record["intensity"] = intensity(index);
    return record;
}

ordered_json report(double score, std::string_view quality) {
    return {{"intensity", score},
            {"qualities", ordered_json::array({{{"label", quality}}})},
            {"onset",
             {{"schema", "ombrisk.symptom-onset/v1"},
              {"source", "patient"},
              {"kind", "worse"},
              {"noticedAt", "2026-11-30T07:40:00Z"}}}};
}

ordered_json point(const Surface* body, Target target, std::string_view place, std::string_view system,
                   double offset = 0) {
    ordered_json value{{"placeName", place}, {"placeNameSource", "atlas"}, {"reportedSystem", system}};
    // Without the mesh the key is absent rather than null, and geometry() tests for exactly that
    // before it changes an anchor.
    if (body) value["anchor"] = surfaceAnchor(*body, target, offset);
    return value;
}

/// `anchor`'s place, anchored on the first nerve layer instead of the surface.
void onNerveLayer(ordered_json& anchor) {
    // Rewrites in place what identifies the mesh and the triangle; the weights, position and
    // coordinate space stay those of the surface anchor.
    const AtlasContextLayer& nerves = kAtlasContextLayers[2];
    anchor["kind"] = "context_triangle";
    anchor["meshId"] = "ombrisk.context." + std::string(nerves.system);
    anchor["meshSha256"] = nerves.sha256;
    anchor["modelVersion"] = "context-" + std::string(nerves.sha256.substr(0, 16));
    // Triangles are counted from 0, so this is the last one of the layer.
    anchor["triangle"] = nerves.triangles - 1;
}

/// A focus, a path of two points and a point alone.
ordered_json geometry(std::size_t index) {
    const Surface* body = surface();
    ordered_json focus = point(body, kLumbar, "Поясничная область", "nerves");
    focus["focus"] = true;
    // The record with intensity 12 gets 8 here, so its out-of-range score appears in the details
    // only and not in the drawing.
    focus["report"] = report(intensity(index) > 10 ? 8 : intensity(index), "Стреляющая");
    ordered_json alone = point(body, kRightShoulder, "Надплечье справа", "muscles",
                               index == kPainRecordOneOff ? 0.0011 : 0.0);
    alone["report"] = {{"intensity", 3}};
    // This short form also leaves out the path reports and radii, as there is no path for them to
    // describe.
    if (index == kPainRecordOneSite)
        return {{"version", 1}, {"points", ordered_json::array({focus})}, {"paths", ordered_json::array()}};
    ordered_json end = point(body, kLeftThigh, "Бедро сзади слева", "nerves");
    if (index == kPainRecordContext && end.contains("anchor")) onNerveLayer(end["anchor"]);
    // The path below refers to its points by their place in this array, 1 for the buttock and 2
    // for the thigh. Further points must therefore be appended, never inserted before these.
    ordered_json points = ordered_json::array({focus, point(body, kLeftButtock, "Ягодица слева", "nerves"), end, alone});
    // The path's two points count as one site: focus, path, lone point and these three make six.
    if (index == kPainRecordSixSites) {
        for (const Target place : {kLumbar, kLeftButtock, kRightShoulder})
            points.push_back(point(body, place, "Поясница", "bones"));
    }
    // Paths, reports and radii are parallel arrays: entry 0 of each belongs to the one path.
    return {{"version", index == kPainRecordUnsupported ? 2 : 1},
            {"points", points},
            {"paths", ordered_json::array({ordered_json::array({1, 2})})},
            {"pathReports", ordered_json::array({report(7, "Жгучая")})},
            {"pathRadii", ordered_json::array({6.0})}};
}

ordered_json frame(std::size_t index) {
    ordered_json snapshot{{"structureId", kSurfaceStructure}};
    if (index != kPainRecordWithoutMarks) snapshot["geometry"] = geometry(index);
    snapshot["visualPose"] = {{"label", "Сидя"}, {"confirmed", index % 2 == 0}, {"modelFrame", kSpace}};
    snapshot["functionalSystems"] = ordered_json::array({"skin", "nerves"});
    return {{"details", details(index)}, {"snapshot", snapshot}};
}

// Page 1 holds indices 0 to 23 and links to 2; page 2 holds 24 to 29 and links back to 1. `number`
// must be at least 1, because 0 would wrap the unsigned start index.
std::string page(int number, bool mapVersionsOnly) {
    ordered_json items = ordered_json::array();
    ordered_json reply;
    if (mapVersionsOnly) {
        // Odd indices are the map versions, 1 to 29, so 15 records fit on one page without links
        // to others.
        for (std::size_t index = 1; index < kPainRecordCount; index += 2) items.push_back(details(index));
        reply["items"] = items;
    } else {
        const std::size_t first = static_cast<std::size_t>(number - 1) * kPainPageSize;
        for (std::size_t index = first; index < std::min(kPainRecordCount, first + kPainPageSize); ++index)
            items.push_back(details(index));
        reply["items"] = items;
        if (first + kPainPageSize < kPainRecordCount) reply["next"] = number + 1;
        if (number > 1) reply["previous"] = number - 1;
    }
    reply["diary_allowed"] = !mapVersionsOnly;
    return reply.dump();
}

// Compares with freshly built identifiers, so a change to painRecordID needs no second change
// here.
std::optional<std::size_t> recordOf(std::string_view id) {
    for (std::size_t index = 0; index < kPainRecordCount; ++index)
        if (painRecordID(index) == id) return index;
    return std::nullopt;
}

}  // namespace

// Map versions count down as the index grows: index 1 ends in ":29" and index 29 in ":1".
// Observations end in index + 1 as twelve hex digits, so index 28 ends in "00000000001d".
std::string painRecordID(std::size_t index) {
    if (index % 2 == 1) return "draft:" + std::string(kMapID) + ":" + std::to_string(kPainRecordCount - index);
    char text[48];
    std::snprintf(text, sizeof text, "4f6a2c1e-0d3b-4a5c-9e7f-%012zx", index + 1);
    return text;
}

RouteReply painHistoryRoute(std::string_view query, const PainHistorySwitches& switches) {
    const auto items = queryItems(query);
    if (const auto asked = items.find("frame"); asked != items.end() && items.size() == 1) {
        // The swap happens before the lookup, so the reply carries the substitute's own
        // identifier. A substitute that names no record gives 404.
        const auto instead = switches.answerAs.find(asked->second);
        const auto index = recordOf(instead == switches.answerAs.end() ? asked->second : instead->second);
        if (!index) return refusal(404, "Not found.");
        RouteReply reply;
        reply.body = frame(*index).dump();
        return reply;
    }
    const auto kind = items.find("kind");
    const auto number = items.find("page");
    if (items.size() != 2 || kind == items.end() || kind->second != "all" || number == items.end())
        return refusal(404, "Not found.");
    const int pages = switches.mapVersionsOnly ? 1 : 2;
    // Compared as text, so "01" or "3" becomes 0 and is refused.
    const int requested = number->second == "1" ? 1 : number->second == "2" ? 2 : 0;
    if (requested == 0 || requested > pages) return refusal(404, "Not found.");
    RouteReply reply;
    reply.body = page(requested, switches.mapVersionsOnly);
    return reply;
}

}  // namespace varnholt::standin
