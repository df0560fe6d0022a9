/*
 * Checks the arithmetic, rotation, orientation letters and JSON form of a three-component vector
 * against values worked out by hand. Plain arithmetic is compared exactly, while results that pass
 * through division or trigonometry go through a helper with a small tolerance. Input that has no
 * sensible answer is covered as well: a wrong count or a non-finite value gives no vector, and a
 * vector without a usable length has the zero vector as its unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <nlohmann/json.hpp>

#include "dicom/dicom_vector.h"

namespace varnholt {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tolerance is absolute and applies to each component separately, which suits the small
// magnitudes used here.
void expectNear(DICOMVector actual, DICOMVector expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

}  // namespace

TEST(DICOMVector, FromValuesNeedsExactlyThreeFiniteValues) {
    EXPECT_EQ(DICOMVector::fromValues({1, -2, 3.5}), DICOMVector(1, -2, 3.5));
    // Both a wrong count and a right count with one NaN or infinity are refused, with the bad
    // value tried in different positions.
    const std::vector<std::vector<double>> refused = {{},           {1, 2},       {1, 2, 3, 4}, {1, kNotANumber, 3},
                                                      {kInf, 0, 0}, {0, 0, -kInf}};
    for (const auto& values : refused) EXPECT_FALSE(DICOMVector::fromValues(values).has_value()) << values.size();
}

TEST(DICOMVector, AxisClampsItsIndex) {
    // Indices outside 0 to 2 go to the nearest end instead of failing: -5 gives the x axis and
    // 1000 gives the z axis.
    const std::pair<int, DICOMVector> cases[] = {{-5, {1, 0, 0}}, {0, {1, 0, 0}}, {1, {0, 1, 0}},
                                                 {2, {0, 0, 1}},  {3, {0, 0, 1}}, {1000, {0, 0, 1}}};
    for (const auto& [index, expected] : cases) EXPECT_EQ(DICOMVector::axis(index), expected) << index;
}

TEST(DICOMVector, Arithmetic) {
    // These inputs and their results are exact in binary, so plain equality holds; the cross
    // product, for example, is (-14, -12.5, 13).
    const DICOMVector a(1, 2, 3), b(-4, 5, 0.5);
    EXPECT_EQ(a + b, DICOMVector(-3, 7, 3.5));
    EXPECT_EQ(a - b, DICOMVector(5, -3, 2.5));
    EXPECT_EQ(a * -2, DICOMVector(-2, -4, -6));
    EXPECT_EQ(a.dot(b), -4 + 10 + 1.5);
    EXPECT_EQ(a.cross(b), DICOMVector(2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4));
    EXPECT_EQ(DICOMVector::axis(0).cross(DICOMVector::axis(1)), DICOMVector::axis(2));  // right-handed
    EXPECT_EQ(DICOMVector(3, 4, 12).length(), 13);
    EXPECT_EQ(a.values(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(DICOMVector::zero(), DICOMVector(0, 0, 0));
}

TEST(DICOMVector, UnitOfDegenerateVectorsIsZero) {
    expectNear(DICOMVector(0, 3, -4).unit(), {0, 0.6, -0.8}, "ordinary");
    // The last entry is finite, but the square of 1e300 is beyond the range of a double, so a
    // length taken from the sum of squares becomes infinite.
    const DICOMVector degenerate[] = {{0, 0, 0}, {kInf, 0, 0}, {kNotANumber, 1, 1}, {1e300, 1e300, 0}};
    for (const auto& v : degenerate) EXPECT_EQ(v.unit(), DICOMVector::zero()) << v.x << ' ' << v.y;
}

TEST(DICOMVector, RotatesRightHandedAboutAnAxis) {
    const double quarter = std::numbers::pi / 2;
    expectNear(DICOMVector(1, 0, 0).rotated({0, 0, 1}, quarter), {0, 1, 0}, "x about z");
    expectNear(DICOMVector(1, 0, 0).rotated({0, 0, 5}, quarter), {0, 1, 0}, "axis is normalised");
    expectNear(DICOMVector(0, 1, 0).rotated({1, 0, 0}, quarter), {0, 0, 1}, "y about x");
    expectNear(DICOMVector(2, 3, 4).rotated({0, 0, 1}, 2 * std::numbers::pi), {2, 3, 4}, "full turn");
    expectNear(DICOMVector(0, 0, 7).rotated({0, 0, 1}, 1.0), {0, 0, 7}, "along the axis");
    expectNear(DICOMVector(1, 1, 1).rotated({1, 1, 1}, std::numbers::pi / 3).rotated({1, 1, 1}, -std::numbers::pi / 3),
               {1, 1, 1}, "back and forth");
    // A degenerate axis only scales by cos θ.
    expectNear(DICOMVector(2, -4, 6).rotated({0, 0, 0}, std::numbers::pi / 3), {1, -2, 3}, "zero axis");
}

TEST(DICOMVector, OrientationLabels) {
    // A component counts when its magnitude is above 0.15, and the letters run from the largest
    // magnitude to the smallest. Positive x, y and z give L, P and S, negative ones R, A and I, so
    // (0.3, -0.5, -0.8) reads I, A, L.
    const std::pair<DICOMVector, const char*> cases[] = {
        {{0.2, -0.9, 0.1}, "AL"},
        {{0, 0, -1}, "I"},
        {{0, 0, 1}, "S"},
        {{1, 0, 0}, "L"},
        {{-1, 0, 0}, "R"},
        {{0, 1, 0}, "P"},
        {{0, -1, 0}, "A"},
        {{0.7071, 0.7071, 0}, "LP"},  // equal magnitudes keep axis order
        {{0, -0.7071, -0.7071}, "AI"},
        {{-0.6, -0.6, 0.6}, "RAS"},
        {{0.3, -0.5, -0.8}, "IAL"},
        {{-0.15, 0, 0}, ""},  // 0.15 is not above the threshold
        {{0.15, -0.15, 0.15}, ""},
        {{0.1500001, 0, 0}, "L"},
        {{0, 0, 0}, ""},
    };
    for (const auto& [vector, label] : cases)
        EXPECT_EQ(vector.orientation(), label) << vector.x << ' ' << vector.y << ' ' << vector.z;
}

TEST(DICOMVector, JSONUsesKeysXYZ) {
    const DICOMVector v(1.5, -2, 1e-7);
    const nlohmann::json json = v;
    // Compares parsed values and not text, so key order and number formatting do not matter.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"x":1.5,"y":-2.0,"z":1e-7})"));
    EXPECT_EQ(json.get<DICOMVector>(), v);
    // A missing component and a number given as a string must both throw; neither may turn
    // silently into zero.
    EXPECT_THROW(nlohmann::json::parse(R"({"x":1,"y":2})").get<DICOMVector>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::parse(R"({"x":1,"y":2,"z":"3"})").get<DICOMVector>(), nlohmann::json::exception);
}

}  // namespace varnholt
