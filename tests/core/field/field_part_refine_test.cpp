// One step of muscle refinement: four triangles for each, one midpoint per edge, midpoints
// bent along the end normals within their bounds, and flat midpoints where bending would
// turn a triangle over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stop_token>
#include <vector>

#include "core/field/field_test_geometry.h"
#include "field/field_part.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

FieldVector unit(FieldVector v) { return v / v.length(); }

TEST(MuscleRefinement, SplitsOneTriangleIntoFourAroundItsEdgeMidpoints) {
    FieldPart part = flatPart({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    part.refineMuscle();
    // Flat: every normal is the patch normal, so every midpoint is the flat one.
    const std::vector<FieldVector> vertices{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(part.vertices, vertices);
    EXPECT_EQ(part.normals, std::vector<FieldVector>(6, FieldVector{0, 0, 1}));
    EXPECT_EQ(part.indices, (std::vector<std::uint32_t>{0, 3, 5, 3, 1, 4, 5, 4, 2, 3, 4, 5}));
}

TEST(MuscleRefinement, SharesTheMidpointOfASharedEdge) {
    FieldPart square = unitSquare();
    square.refineMuscle();
    EXPECT_EQ(square.vertices.size(), 9u);
    EXPECT_EQ(square.indices.size(), 24u);
    // The diagonal's midpoint (index 6, made by the first triangle) serves the second too.
    EXPECT_EQ(square.vertices[6], (FieldVector{0.5f, 0.5f, 0}));
    EXPECT_EQ(std::count(square.indices.begin(), square.indices.end(), 6u), 6);
    EXPECT_NO_THROW(square.check());
}

/// A triangle with the edge (0, 0, 0)–(length, 0, 0) whose end normals lean out along x.
FieldPart bentEdge(float length) {
    FieldPart part = flatPart({{0, 0, 0}, {length, 0, 0}, {length / 2, length, 0}}, {0, 1, 2});
    part.normals = {unit({-0.6f, 0, 0.8f}), unit({0.6f, 0, 0.8f}), {0, 0, 1}};
    return part;
}

TEST(MuscleRefinement, BendsAMidpointByAtMostSixHundredthsOfTheEdgeAndFourTenthsOfAMillimetre) {
    // Offset before the bound: (e·N₂ N₂ − e·N₁ N₁) / 8 = (0, 0, 0.12 · length).
    const struct { float length, lift; } cases[] = {{10, 0.4f}, {2, 0.12f}, {0.5f, 0.03f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        FieldPart part = bentEdge(c.length);
        part.refineMuscle();
        expectNear(part.vertices[3], {c.length / 2, 0, c.lift}, 1e-5f);
        expectNear(part.normals[3], {0, 0, 1});
    }
}

TEST(MuscleRefinement, KeepsTheFlatMidpointWhereTheEndNormalsTurnAway) {
    FieldPart part = flatPart({{0, 0, 0}, {4, 0, 0}, {2, 4, 0}}, {0, 1, 2});
    part.normals = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    part.refineMuscle();
    EXPECT_EQ(part.vertices[3], (FieldVector{2, 0, 0}));
    // The normals cancel: the midpoint takes the first end's normal.
    EXPECT_EQ(part.normals[3], (FieldVector{-1, 0, 0}));
}

TEST(MuscleRefinement, PutsBackTheFlatMidpointWhereBendingWouldTurnATriangleOver) {
    // Normals leaning towards the apex push the midpoint of the base 0.4 mm towards it: past
    // an apex 0.3 mm away the new triangles turn over, short of one 3 mm away they do not.
    for (const float apexHeight : {0.3f, 3.0f}) {
        SCOPED_TRACE(apexHeight);
        FieldPart part = flatPart({{0, 0, 0}, {10, 0, 0}, {5, apexHeight, 0}}, {0, 1, 2});
        part.normals = {unit({-0.6f, 0.8f, 0}), unit({0.6f, 0.8f, 0}), {0, 0, 1}};
        part.refineMuscle();
        expectNear(part.vertices[3], {5, apexHeight < 1 ? 0.0f : 0.4f, 0}, 1e-5f);
    }
}

TEST(MuscleRefinement, LeavesThePartAsItWasWhenCancelled) {
    FieldPart part = unitSquare();
    std::stop_source source;
    source.request_stop();
    EXPECT_THROW(part.refineMuscle(source.get_token()), Cancelled);
    EXPECT_EQ(part, unitSquare());
}

}  // namespace

}  // namespace varnholt
