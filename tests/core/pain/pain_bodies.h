#pragma once
// Answers of the pain history as the service writes them, made from JSON values so that a
// test changes only the part it is about.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt::pain_bodies {

inline constexpr char kMap[] = "6a1f0c2e-3b4d-4c5e-8f70-9a1b2c3d4e5f";
inline constexpr char kObservation[] = "0b9e8d7c-6f5a-4b3c-9d2e-1f0a9b8c7d6e";

/// The identifier of version `version` of the map kMap.
inline std::string mapVersion(int version) { return std::string("draft:") + kMap + ":" + std::to_string(version); }

/// A record summary with the two required members.
inline nlohmann::json details(const std::string& id) { return {{"id", id}, {"kind", "map_revision"}}; }

/// A page of the records `ids`.
inline nlohmann::json page(const std::vector<std::string>& ids, bool diaryAllowed = true) {
    nlohmann::json items = nlohmann::json::array();
    for (const std::string& id : ids) items.push_back(details(id));
    return {{"items", items}, {"diary_allowed", diaryAllowed}};
}

/// A surface anchor with every member present.
inline nlohmann::json anchor() {
    return {{"kind", "surface_triangle"},
            {"meshId", "FJ2810"},
            {"meshSha256", std::string(64, 'a')},
            {"modelVersion", "4.0-partof-obj99"},
            {"coordinateSpace", "bodyparts3d-source-xyz"},
            {"triangle", 12},
            {"barycentric", {0.25, 0.25, 0.5}},
            {"position", {1.5, -2.0, 900.25}}};
}

/// A supported drawing: `count` anchored points and one path through the first two.
inline nlohmann::json geometry(int count = 3) {
    nlohmann::json points = nlohmann::json::array();
    for (int index = 0; index < count; ++index) points.push_back({{"anchor", anchor()}});
    return {{"version", 1}, {"points", points}, {"paths", {{0, 1}}}};
}

/// A full record of `id` with the snapshot `snapshot`.
inline nlohmann::json frame(const std::string& id, const nlohmann::json& snapshot) {
    return {{"details", details(id)}, {"snapshot", snapshot}};
}

/// A snapshot on the body surface holding `drawing` as its geometry.
inline nlohmann::json drawn(const nlohmann::json& drawing) {
    return {{"structureId", "ob.bp3d4.FMA7163"}, {"geometry", drawing}};
}

}  // namespace varnholt::pain_bodies
