// The display groups of a drawing, and the tables and derived values the views show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pain/pain_history.h"

namespace varnholt {
namespace {

using PainHistory::Geometry;
using PainHistory::Point;
using PainHistory::Report;
using PainHistory::Site;

// The tests build drawings in memory, without JSON, and check what Geometry::sites makes of them:
// first the points worth showing, then one site for each path. A site's id uses the index counted
// from 0 and its title the number counted from 1. The later tests cover the values shown beside
// the sites: onset labels, scores, system names and the check for a body structure. The small
// builders here take a point by value and return it, so they can be nested inside a list of
// points.
Point named(std::optional<std::string> place, std::optional<std::string> system = std::nullopt) {
    Point point;
    point.placeName = std::move(place);
    point.reportedSystem = std::move(system);
    return point;
}

// The focus is optional, so passing false gives a point that says it is no focus, which differs
// from a point that says nothing.
Point withFocus(Point point, bool focus) {
    point.focus = focus;
    return point;
}

Point withReport(Point point, Report report) {
    point.report = std::move(report);
    return point;
}

Report scored(std::optional<double> intensity) {
    Report report;
    report.intensity = intensity;
    return report;
}

// The version has to be set because sites() returns nothing for an unsupported drawing, and 1 is
// the supported version.
Geometry drawing(std::vector<Point> points, std::vector<std::vector<int64_t>> paths) {
    Geometry geometry;
    geometry.version = 1;
    geometry.points = std::move(points);
    geometry.paths = std::move(paths);
    return geometry;
}

// A focus is shown whether or not it lies on a path. Without a focus, a point on a path is shown
// if it has a report, and a point on no path is shown anyway. The first point is a mere vertex and
// gets no site, but its name still appears among the places of the path.
TEST(PainSites, PointsByRoleThenPaths) {
    const Report reported = scored(4);
    const Geometry geometry = drawing(
        {
            // only a vertex of the path
            named("крестец"),
            // a focus on the path
            withFocus(named("поясница", "nerves"), true),
            // reported on the path, no focus
            withReport(named(""), reported),
            // in no path
            named("бедро", "teeth"),
            // in no path, not a focus
            withFocus(Point{}, false),
            // a focus in no path
            withFocus(Point{}, true),
        },
        {{0, 1, 2, 0}});
    // Numbers follow the position in the drawing, not in this list, so the first site is number 2.
    // The path has no system because its points do not share one, and "teeth" gives no name
    // because the key is unknown.
    const std::vector<Site> expected = {
        {"point-1", "Очаг 2", {1}, std::nullopt, {"поясница"}, "Нервная"},
        {"point-2", "Вершина 3", {2}, reported, {}, std::nullopt},
        {"point-3", "Точка 4", {3}, std::nullopt, {"бедро"}, std::nullopt},
        {"point-4", "Точка 5", {4}, std::nullopt, {}, std::nullopt},
        {"point-5", "Очаг 6", {5}, std::nullopt, {}, std::nullopt},
        {"path-0", "Путь боли 1", {0, 1, 2, 0}, std::nullopt, {"крестец", "поясница", "крестец"}, std::nullopt},
    };
    const std::vector<Site> sites = geometry.sites();
    EXPECT_EQ(sites, expected);
    // The kind of a site is told by its id, so the prefix "path-" must be kept if the ids ever
    // change.
    for (const Site& site : sites) EXPECT_EQ(site.isPath(), site.id.starts_with("path-")) << site.id;
}

// Neighbouring repeats are merged, but a place that returns later is listed again. Missing and
// empty names are skipped before neighbours are compared, so A, nothing, empty, A, B gives A, B
// and not A, A, B.
TEST(PainSites, PathPlaces) {
    const struct {
        const char* what;
        std::vector<std::optional<std::string>> names;
        std::vector<std::string> places;
    } cases[] = {
        {"A, A, B, A", {"A", "A", "B", "A"}, {"A", "B", "A"}},
        {"absent and empty names skipped", {"A", std::nullopt, "", "A", "B"}, {"A", "B"}},
        {"no names", {std::nullopt, ""}, {}},
    };
    for (const auto& c : cases) {
        std::vector<Point> points;
        std::vector<int64_t> path;
        for (const auto& name : c.names) {
            // The index is taken before the point is added, so it is the position that the point
            // is about to get.
            path.push_back(static_cast<int64_t>(points.size()));
            points.push_back(named(name));
        }
        const std::vector<Site> sites = drawing(points, {path}).sites();
        // All points are plain vertices of the path, so the path is the only site.
        ASSERT_EQ(sites.size(), 1U) << c.what;
        EXPECT_EQ(sites[0].places, c.places) << c.what;
    }
}

// A path has a system name when all its points report the same known system. A point that reports
// none counts as a disagreement, so bones, bones and nothing gives no name.
TEST(PainSites, PathSystem) {
    const struct {
        const char* what;
        std::vector<std::optional<std::string>> systems;
        std::optional<std::string> name;
    } cases[] = {
        {"bones, bones and nothing", {"bones", "bones", std::nullopt}, std::nullopt},
        {"all nerves", {"nerves", "nerves", "nerves"}, "Нервная"},
        {"nothing first", {std::nullopt, "bones"}, std::nullopt},
        {"all absent", {std::nullopt, std::nullopt}, std::nullopt},
        {"all of an unknown key", {"teeth", "teeth"}, std::nullopt},
        {"two systems", {"skin", "bones"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<Point> points;
        std::vector<int64_t> path;
        for (const auto& system : c.systems) {
            path.push_back(static_cast<int64_t>(points.size()));
            // The points have no place name, so these cases depend on the reported system alone.
            points.push_back(named(std::nullopt, system));
        }
        const std::vector<Site> sites = drawing(points, {path}).sites();
        ASSERT_EQ(sites.size(), 1U) << c.what;
        EXPECT_EQ(sites[0].systemName, c.name) << c.what;
    }
}

TEST(PainSites, PathReports) {
    const Report third = scored(3);
    Geometry geometry = drawing({Point{}, Point{}}, {{0, 1}, {1, 0}});
    // Without pathReports a path simply has no report, and the drawing is still supported.
    EXPECT_EQ(geometry.sites()[0].report, std::nullopt);

    // One entry for each path, matched by position: the null entry belongs to path-0 and the score
    // of 3 to path-1.
    geometry.pathReports = std::vector<std::optional<Report>>{std::nullopt, third};
    const std::vector<Site> sites = geometry.sites();
    ASSERT_EQ(sites.size(), 2U);
    EXPECT_EQ(sites[0].report, std::nullopt);
    EXPECT_EQ(sites[1].report, third);
    EXPECT_EQ(sites[1].id, "path-1");
    EXPECT_EQ(sites[1].title, "Путь боли 2");
}

TEST(PainSites, NoneForAnUnsupportedDrawing) {
    Geometry geometry = drawing({withFocus(Point{}, true), Point{}}, {{0, 1}});
    // The focus and the path make two sites; the second point is just a vertex.
    ASSERT_EQ(geometry.sites().size(), 2U);
    // With two points the valid indices are 0 and 1. One wrong path empties the whole list,
    // including the focus that does not depend on that path.
    geometry.paths = {{0, 2}};
    EXPECT_TRUE(geometry.sites().empty());
}

// A label needs the exact schema, the source "patient" and a known kind, all matched with their
// letter case. The kind "unknown" is itself a known one and has a label. The time noticed has no
// influence on the text.
TEST(PainSites, OnsetLabels) {
    const std::string schema = "ombrisk.symptom-onset/v1";
    const struct {
        PainHistory::Onset onset;
        std::optional<std::string> label;
    } cases[] = {
        {{std::nullopt, "patient", "worse", std::nullopt}, std::nullopt},
        {{schema, "patient", "worse", std::nullopt}, "Усиление"},
        {{schema, "patient", "first_at_site", std::nullopt}, "Впервые в этой области"},
        {{schema, "patient", "new_character", std::nullopt}, "Новый характер"},
        {{schema, "patient", "recurrent", std::nullopt}, "Повторно"},
        {{schema, "patient", "improved", std::nullopt}, "Уменьшение"},
        {{schema, "patient", "ongoing", std::nullopt}, "Сохраняется"},
        {{schema, "patient", "unknown", "2025-03-01T10:00:00Z"}, "Начало не уточнено"},
        {{schema, "doctor", "worse", std::nullopt}, std::nullopt},
        {{schema, std::nullopt, "worse", std::nullopt}, std::nullopt},
        {{schema, "patient", std::nullopt, std::nullopt}, std::nullopt},
        {{schema, "patient", "Worse", std::nullopt}, std::nullopt},
        {{"ombrisk.symptom-onset/v2", "patient", "worse", std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.onset.label(), c.label) << c.onset.kind.value_or("no kind") << " " << c.onset.schema.value_or("");
}

// The scale runs from 0 to 10 with both ends included. A value outside it gives no score and is
// not moved to the nearest end, so 10.5 does not become 10.
TEST(PainSites, ScoresWithinTheScale) {
    const std::pair<std::optional<double>, std::optional<double>> cases[] = {
        {10.0, 10.0},
        {0.0, 0.0},
        {6.5, 6.5},
        {10.5, std::nullopt},
        {-1.0, std::nullopt},
        {-0.001, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [intensity, score] : cases) {
        PainHistory::Details details;
        details.intensity = intensity;
        // A report and a record summary must follow the same scale, so both are checked with the
        // same intensity. The -99 merely stands for a missing value in the failure message.
        EXPECT_EQ(scored(intensity).score(), score) << intensity.value_or(-99);
        EXPECT_EQ(details.score(), score) << intensity.value_or(-99);
    }
}

// Keys are matched exactly. A capital letter or a trailing space makes a key unknown, and an
// unknown key gives no name instead of being shown as it is.
TEST(PainSites, SystemNames) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"skin", "Поверхность тела"},
        {"bones", "Костная"},
        {"nerves", "Нервная"},
        {"muscles", "Мышечная"},
        {"vessels", "Сердечно-сосудистая"},
        {"lymphatic", "Лимфатическая"},
        {"respiratory", "Дыхательная"},
        {"digestive", "Пищеварительная"},
        {"urogenital", "Мочеполовая"},
        {"endocrine", "Эндокринная"},
        {"Skin", std::nullopt},
        {"skin ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(PainHistory::system(key), name) << key;
}

// The test is for the prefix "ob.bp3d4.FMA" with its letter case. No number has to follow it, and
// a missing structure counts as no match.
TEST(PainSites, BodyPartsStructures) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"ob.bp3d4.FMA7163", true},
        {"ob.bp3d4.FMA", true},
        {"ob.bp3d4.fma7163", false},
        {"ob.bp3d3.FMA7163", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& [structure, isBodyParts] : cases) {
        PainHistory::Snapshot snapshot;
        snapshot.structureId = structure;
        EXPECT_EQ(snapshot.isBodyParts(), isBodyParts) << structure.value_or("none");
    }
}

}  // namespace
}  // namespace varnholt
