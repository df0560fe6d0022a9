// Whether two band triangles between the same pair of slices cut through each other.
#include <gtest/gtest.h>

#include "reconstruction/trace.h"

namespace varnholt {

namespace {

Trace trace(PlanePoint low, PlanePoint high, PlanePoint edge, bool lowerEdge) {
    return {low, high, edge.unit(), edge, lowerEdge};
}

}  // namespace

TEST(TraceTest, IntersectsOnlyStrictlyInsideTheSlab) {
    // Shrinks from (0, 0)–(1, 0) on the lower slice to the point (0, 0) on the upper one.
    const Trace lowerEdge = trace({0, 0}, {0, 0}, {1, 0}, true);
    struct Case {
        const char* name;
        Trace first, second;
        bool expected;
    };
    const Case cases[] = {
        {"a crossing halfway up", lowerEdge, trace({0.5, -1}, {0.5, 1}, {0, 1}, true), true},
        {"the same crossing, upper-ring edge", lowerEdge, trace({0.5, -1}, {0.5, 1}, {0, 1}, false), true},
        {"side by side", lowerEdge, trace({2.5, -1}, {2.5, 1}, {0, 1}, true), false},
        {"meeting at a lower-ring vertex only", trace({0, 0}, {0, 1}, {1, 0}, true),
         trace({0, 0}, {0, -1}, {-1, 0}, true), false},
        {"meeting at an upper-ring vertex only", trace({0, 1}, {0, 0}, {1, 0}, false),
         trace({0, -1}, {0, 0}, {-1, 0}, false), false},
        {"overlapping along one line", lowerEdge, trace({0.5, 0}, {0.5, 0}, {1, 0}, true), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first.intersects(c.second), c.expected) << c.name;
        EXPECT_EQ(c.second.intersects(c.first), c.expected) << c.name << ", reversed";
    }
}

}  // namespace varnholt
