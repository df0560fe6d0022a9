// The contour tool of the canvas: placing vertices (closing by proximity, the minimum
// step, the vertex limit), closing into a finding with its refusals, undo and the
// contour controls.
#include <gtest/gtest.h>

#include <QTransform>

#include <string>
#include <vector>

#include "canvas/dicom_finding_tool.h"

namespace varnholt {
namespace {

namespace text = finding_text;

// Drives the contour tool through its draft: vertices go in, and closing turns them into patient
// positions handed to a callback. The tool reports back through return values, the draft and a
// notice, which the tests read after each step. Each vertex carries the plane it was pressed on
// and the plane ready now, and both must agree with the draft's plane. Undo shortens a draft first
// and touches stored findings only when there is none. Planes built here have 0.5 mm pixels and
// differ by z or series.
FindingPlane plane(double z = 0, std::string series = "s") {
    FindingPlane plane;
    plane.key = QStringLiteral("frame#0");
    plane.seriesID = std::move(series);
    plane.width = 100;
    plane.height = 100;
    plane.origin = {10, 20, z};
    plane.dx = {0.5, 0, 0};
    plane.dy = {0, 0.5, 0};
    return plane;
}

/// Two screen points per pixel.
const QTransform kTransform = QTransform::fromScale(2, 2);

class FindingToolTest : public testing::Test {
protected:
    // Passes the same plane as pressed and as ready, and claims the pixel is inside the image, so
    // only the draft's own rules can refuse the vertex.
    FindingVertex add(QPointF pixel) { return tool.addVertex(pixel, here, kTransform, true, here); }
    // No draft counts as zero, so a test that cares whether the draft is gone must ask draft()
    // itself.
    size_t count() const { return tool.draft() ? tool.draft()->points.size() : 0; }
    /// Three vertices of a triangle; the first at (10, 10).
    void triangle() {
        add({10, 10});
        add({40, 10});
        add({25, 40});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(count(), 3u);
    }
    // A context that lets a triangle close. Refusal cases spoil one condition at a time; sampled
    // stays unset, and closing works without it.
    FindingCloseContext context() {
        FindingCloseContext context;
        context.active = true;
        context.readyPlane = here;
        context.activeSeriesID = here.seriesID;
        // Records the points before answering, so a refused contour shows up in added too. It
        // reads accept when called, so a test may change it after building the context.
        context.add = [this](const std::vector<DICOMVector>& points, const std::string& series) {
            added.push_back(points);
            addedSeries = series;
            return accept;
        };
        return context;
    }

    FindingPlane here = plane();
    DICOMFindingTool tool;
    std::vector<std::vector<DICOMVector>> added;
    std::string addedSeries;
    bool accept = true;
};

TEST_F(FindingToolTest, VerticesCloseNearTheFirstAndSkipTinySteps) {
    triangle();
    // 9 points from the first vertex (4.5 pixels) is a fourth vertex …
    EXPECT_EQ(add({14.5, 10}), FindingVertex::added);
    EXPECT_EQ(count(), 4u);
    // … 5 points from it closes instead of adding.
    EXPECT_EQ(add({12.5, 10}), FindingVertex::close);
    // The close result is only a verdict: the draft keeps its four vertices until close() is
    // called.
    EXPECT_EQ(count(), 4u);
    // 2 points from the last vertex changes nothing and says nothing.
    EXPECT_EQ(add({15.5, 10}), FindingVertex::ignored);
    EXPECT_EQ(count(), 4u);
    EXPECT_FALSE(tool.notice());
}

TEST_F(FindingToolTest, ProximityClosesOnlyWithThreeVertices) {
    add({10, 10});
    add({40, 10});
    // The pixel is 2 points from the first vertex but 58 from the last, and the minimum step is
    // measured from the last one.
    EXPECT_EQ(add({11, 10}), FindingVertex::added);  // next to the first, but only the third vertex
    EXPECT_EQ(count(), 3u);
}

TEST_F(FindingToolTest, VertexOutsideTheImageOrOnAnotherPlaneIsRefused) {
    EXPECT_EQ(tool.addVertex({10, 10}, here, kTransform, false, here), FindingVertex::refused);
    EXPECT_EQ(tool.notice(), text::kOutside);
    EXPECT_EQ(tool.addVertex({10, 10}, here, kTransform, true, std::nullopt), FindingVertex::refused);
    EXPECT_EQ(tool.addVertex({10, 10}, here, kTransform, true, plane(2)), FindingVertex::refused);
    // None of the three refusals above may leave an empty draft behind.
    EXPECT_EQ(count(), 0u);

    // A draft never mixes planes: it is dropped instead.
    add({10, 10});
    const FindingPlane next = plane(2);
    // Pressed and ready plane agree here, so the refusal comes from the draft, which began at z =
    // 0.
    EXPECT_EQ(tool.addVertex({20, 20}, next, kTransform, true, next), FindingVertex::refused);
    EXPECT_FALSE(tool.draft());
    EXPECT_EQ(tool.notice(), text::kSliceChanged);
}

TEST_F(FindingToolTest, TheHundredTwentyNinthVertexIsRefusedUntilOneIsUndone) {
    // Four rows of 32 vertices. Neighbours are 2 pixels, or 4 points, apart, which passes the
    // minimum step; the next row starts 20 points from the first vertex, too far to close.
    for (int i = 0; i < 128; ++i) add({10.0 + 2 * (i % 32), 10.0 + 10 * (i / 32)});
    ASSERT_EQ(count(), 128u);
    EXPECT_EQ(add({90, 90}), FindingVertex::refused);
    EXPECT_EQ(tool.notice(), text::kVertexLimit);
    // With a draft present neither the findings nor the callback is needed, so both are empty.
    tool.undo(here, {}, {});
    EXPECT_EQ(count(), 127u);
    EXPECT_FALSE(tool.notice());
    EXPECT_EQ(add({90, 90}), FindingVertex::added);
}

TEST_F(FindingToolTest, ClosingHandsPatientPositionsToTheWorkspace) {
    triangle();
    EXPECT_TRUE(tool.close(context()));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(addedSeries, "s");
    // Position is origin + x · dx + y · dy: pixel (25, 40) gives (10 + 12.5, 20 + 20, 0) = (22.5,
    // 40, 0).
    const std::vector<DICOMVector> expected{{15, 25, 0}, {30, 25, 0}, {22.5, 40, 0}};
    EXPECT_EQ(added.front(), expected);
    EXPECT_FALSE(tool.draft());
    EXPECT_EQ(tool.notice(), text::kAdded);
}

TEST_F(FindingToolTest, ClosingRefusals) {
    struct Case {
        const char* name;
        std::function<void(FindingCloseContext&)> change;
        int vertices;
        std::optional<QString> notice;
        bool draftStays;
    };
    // A context that no longer matches the draft's slice drops the draft, while the other refusals
    // keep it. In the off-volume case the third vertex lies at y = 40 and fails p.y < 39; the
    // other two, at y = 25, pass.
    const Case cases[] = {
        {"not the active canvas", [](auto& c) { c.active = false; }, 3, text::kSliceChanged, false},
        {"no ready plane", [](auto& c) { c.readyPlane.reset(); }, 3, text::kSliceChanged, false},
        {"another plane", [](auto& c) { c.readyPlane = plane(2); }, 3, text::kSliceChanged, false},
        {"another series in the active pane", [](auto& c) { c.activeSeriesID = "t"; }, 3, text::kSliceChanged, false},
        {"empty active pane", [](auto& c) { c.activeSeriesID.reset(); }, 3, text::kSliceChanged, false},
        {"two vertices", [](auto&) {}, 2, text::kTooFew, true},
        {"a vertex off the volume", [](auto& c) { c.sampled = [](const DICOMVector& p) { return p.y < 39; }; }, 3,
         text::kOffVolume, true},
        {"refused by the workspace", [this](auto&) { accept = false; }, 3, text::kRefused, true},
    };
    for (const Case& c : cases) {
        // Some cases leave their draft and notice behind, which would leak into the next one.
        tool.reset();
        accept = true;
        added.clear();
        const QPointF points[] = {{10, 10}, {40, 10}, {25, 40}};
        for (int i = 0; i < c.vertices; ++i) add(points[i]);
        FindingCloseContext closing = context();
        // Changed only after the vertices are placed, so the draft itself is valid and the refusal
        // belongs to close().
        c.change(closing);
        EXPECT_FALSE(tool.close(closing)) << c.name;
        EXPECT_EQ(tool.notice(), c.notice) << c.name;
        EXPECT_EQ(count(), c.draftStays ? static_cast<size_t>(c.vertices) : 0u) << c.name;
        // Only the workspace's own refusal may reach the callback; the other checks must stop
        // before it.
        if (c.notice != text::kRefused) EXPECT_TRUE(added.empty()) << c.name;
    }
}

TEST_F(FindingToolTest, UndoWithoutADraftRemovesTheSlicesLastContour) {
    // Contours at z = 0 lie on the plane of the fixture, those at z = 2 do not.
    const auto onPlane = [&](double shift, double z) {
        return MRIFinding::build("s", {{15 + shift, 25, z}, {30 + shift, 25, z}, {22 + shift, 40, z}});
    };
    const MRIFinding older = onPlane(0, 0), newer = onPlane(5, 0), elsewhere = onPlane(0, 2);
    std::vector<UUID> removed;
    const auto remove = [&](const UUID& id) { removed.push_back(id); };

    // The last finding in the list is on another slice, so undo must skip it and take newer, the
    // last one on this plane. The tool only passes the id on; removal is left to the callback.
    tool.undo(here, {older, newer, elsewhere}, remove);
    EXPECT_EQ(removed, std::vector<UUID>{newer.id});
    EXPECT_EQ(tool.notice(), text::kRemoved);

    removed.clear();
    // Clears the notice of the removal, which would otherwise fail the check that the next two
    // calls say nothing.
    tool.reset();
    tool.undo(here, {elsewhere}, remove);
    tool.undo(std::nullopt, {older}, remove);
    EXPECT_TRUE(removed.empty());
    EXPECT_FALSE(tool.notice());

    // With a draft, undo takes vertices back; the last one takes the draft and its notice.
    add({10, 10});
    tool.setNotice(text::kTooFew);
    // The finding passed in lies on this slice, yet it must survive because the draft's vertex
    // goes first.
    tool.undo(here, {older}, remove);
    EXPECT_FALSE(tool.draft());
    EXPECT_FALSE(tool.notice());
    EXPECT_TRUE(removed.empty());
}

TEST_F(FindingToolTest, ControlsSayWhatTheToolNeeds) {
    struct Case {
        const char* name;
        bool slab, waiting, ready;
        int vertices;
        QString text;
        bool buttons, closable;
    };
    // The rows fix the precedence: a slab projection wins over waiting, and waiting wins even when
    // a plane is ready. Buttons appear once there are vertices, closing only from three.
    const Case cases[] = {
        {"slab projection", true, true, false, 0, QStringLiteral("Для контура выберите проекцию «Срез»."), false,
         false},
        {"loading", false, true, true, 0, QStringLiteral("Дождитесь загрузки среза."), false, false},
        {"no plane", false, false, false, 0, QStringLiteral("Нужен срез с однозначным положением и масштабом DICOM."),
         false, false},
        {"empty", false, false, true, 0, QStringLiteral("Контур находки · укажите не менее трёх точек"), false, false},
        {"two vertices", false, false, true, 2,
         QStringLiteral("2 из 128 · нажмите на первую точку или дважды для замыкания"), true, false},
        {"three vertices", false, false, true, 3,
         QStringLiteral("3 из 128 · нажмите на первую точку или дважды для замыкания"), true, true},
    };
    for (const Case& c : cases) {
        tool.reset();
        const QPointF points[] = {{10, 10}, {40, 10}, {25, 40}};
        for (int i = 0; i < c.vertices; ++i) add(points[i]);
        const FindingControls controls = findingControls(c.slab, c.waiting, c.ready, tool);
        EXPECT_EQ(controls.text, c.text) << c.name;
        EXPECT_EQ(controls.buttons, c.buttons) << c.name;
        EXPECT_EQ(controls.closable, c.closable) << c.name;
    }
    // A notice stands in for the count.
    tool.setNotice(text::kTooFew);
    // The tool still holds the three vertices of the last case, so the count would be shown
    // without the notice.
    EXPECT_EQ(findingControls(false, false, true, tool).text, text::kTooFew);
}

}  // namespace
}  // namespace varnholt
