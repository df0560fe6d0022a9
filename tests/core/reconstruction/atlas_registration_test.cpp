// Rigid landmark registration: the fitted rotation and translation, residuals, and the
// refusal of every degenerate landmark set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dicom/dicom_error.h"
#include "reconstruction/landmark_cloud.h"
#include "reconstruction/landmark_rotation.h"
#include "reconstruction/mri_atlas_registration.h"

namespace varnholt {

namespace {

// Tests compare the whole message, so a passing case shows which check refused the landmarks and
// not merely that one did. A change of wording in the library has to be repeated here.
const std::string kUnpaired = "Для каждого ориентира атласа укажите парную точку на МРТ.";
const std::string kTooFew = "Для совмещения нужны минимум три пары ориентиров.";
const std::string kOutOfRange = "Координаты ориентиров вне числового диапазона.";
const std::string kAmbiguous = "По этим парам нельзя однозначно определить поворот. Проверьте соответствие ориентиров.";
const std::string kAtlasCollinear = "В атласе ориентиры лежат почти на одной прямой. Выберите точку в стороне от неё.";
const std::string kStudyCollinear = "На МРТ ориентиры лежат почти на одной прямой. Выберите точку в стороне от неё.";

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<DICOMVector>;

// Folds success and refusal into one string, so a table row needs a single comparison. The fitted
// registration is dropped; an exception other than DICOMError passes through and fails the test.
std::string outcome(const Points& reference, const Points& study) {
    try {
        MRIAtlasRegistration::fit(reference, study);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "fitted";
}

// Scales about the origin, so distances grow by the factor while angles and length ratios stay as
// they were.
Points scaled(const Points& points, double factor) {
    Points result;
    for (DICOMVector p : points) result.push_back(p * factor);
    return result;
}

void expectNear(DICOMVector actual, DICOMVector expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Four landmarks that do not lie in one plane, in millimetres.
const Points kSpine = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {3, 4, 30}};

}  // namespace

TEST(AtlasRegistration, RecoversAQuarterTurnAndShiftExactly) {
    // Three points suffice for this test. Their sum is (10, 20, 5), which gives the centre checked
    // below once divided by 3.
    const Points atlas = {{0, 0, 0}, {10, 0, 0}, {0, 20, 5}};
    const DICOMVector shift(-40, 12.5, 300);
    Points study;
    // Traced for the last point: (0, 20, 5) turns to (−20, 0, 5) and shifts to (−60, 12.5, 305).
    for (DICOMVector p : atlas) study.push_back(DICOMVector(-p.y, p.x, p.z) + shift);  // 90° about z

    const MRIAtlasRegistration registration = MRIAtlasRegistration::fit(atlas, study);

    ASSERT_EQ(registration.residuals.size(), 3u);
    for (double residual : registration.residuals) EXPECT_LT(residual, 1e-12);
    EXPECT_LT(registration.rms, 1e-12);
    EXPECT_LT(registration.maximum, 1e-12);
    for (size_t i = 0; i < atlas.size(); ++i) expectNear(registration.map(atlas[i]), study[i], 1e-12);
    // rotate() must leave out the shift: the x axis comes back as a bare (0, 1, 0), although the
    // shift is 300 mm in z.
    expectNear(registration.rotate({1, 0, 0}), {0, 1, 0}, 1e-15);
    expectNear(registration.rotate({0, 0, 1}), {0, 0, 1}, 1e-15);
    expectNear(registration.referenceCenter, DICOMVector(10, 20, 5) / 3, 1e-12);
    // The turned points sum to (−20, 10, 5), so their mean plus the shift is the study centre.
    expectNear(registration.studyCenter, DICOMVector(-20, 10, 5) / 3 + shift, 1e-12);
    // A turn by 90° has the quaternion scalar cos 45° = √0.5. The sign is dropped because q and −q
    // describe the same rotation.
    EXPECT_NEAR(std::abs(registration.rotation.scalar), std::sqrt(0.5), 1e-15);
}

// The landmarks must not share a plane here: the mirror image of a flat set can be reached by
// turning it over, and the misfit would be zero.
TEST(AtlasRegistration, FitsAMirrorImageByAProperRotationAndReportsTheMisfit) {
    Points mirrored;
    for (DICOMVector p : kSpine) mirrored.push_back({-p.x, p.y, p.z});

    const MRIAtlasRegistration registration = MRIAtlasRegistration::fit(kSpine, mirrored);

    // The rotated axes keep their handedness: no reflection is fitted.
    const DICOMVector x = registration.rotate({1, 0, 0}), y = registration.rotate({0, 1, 0}),
                      z = registration.rotate({0, 0, 1});
    // The triple product of the turned axes is +1 for a rotation and −1 for a reflection.
    EXPECT_NEAR(x.cross(y).dot(z), 1, 1e-12);
    EXPECT_GT(registration.maximum, 1);
    EXPECT_GT(registration.rms, 1);
}

TEST(AtlasRegistration, RefusesAMirrorImageWhoseBestRotationIsNotUnique) {
    // A regular tetrahedron and its mirror image: three rotations fit equally well.
    const Points tetrahedron = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    Points mirrored;
    // Summed over the four pairs, the products of matching coordinates are −4 for x and +4 for y
    // and for z. No turn, a half turn about y and a half turn about z therefore all score 4, and
    // none can be preferred.
    for (DICOMVector p : tetrahedron) mirrored.push_back({-p.x, p.y, p.z});
    EXPECT_EQ(outcome(tetrahedron, mirrored), kAmbiguous);
}

TEST(AtlasRegistration, RefusesDegenerateLandmarkSets) {
    // Usable on its own, so a row that pairs it with a broken set can be refused only for the
    // other side.
    const Points triangle = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const Points line = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    struct Case {
        const char* name;
        Points reference, study;
        std::string expected;
    };
    // Landmark numbers in the messages count from 1, and points 5e-7 apart still coincide. In the
    // collinear atlas row the study is three equal points, so the expected text fixes that the
    // atlas is judged first. In the overflow row every coordinate is finite, but 1e308 − (−1e308)
    // exceeds the largest double.
    const Case cases[] = {
        {"four atlas points, three study points", kSpine, triangle, kUnpaired},
        {"two pairs", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, kTooFew},
        {"a NaN atlas coordinate",
         {{0, 0, 0}, {kNaN, 0, 0}, {0, 1, 0}},
         triangle,
         "В атласе есть ориентир с некорректными координатами."},
        {"an infinite study coordinate",
         triangle,
         {{0, 0, 0}, {1, 0, 0}, {0, 0, std::numeric_limits<double>::infinity()}},
         "На МРТ есть ориентир с некорректными координатами."},
        {"study landmarks 2 and 4 coincide",
         kSpine,
         {{0, 0, 0}, {5, 5, 5}, {0, 20, 0}, {5, 5, 5 + 5e-7}},
         "На МРТ ориентиры 2 и 4 совпадают. Выберите разные точки."},
        {"atlas landmarks 1 and 3 coincide",
         {{1, 2, 3}, {10, 0, 0}, {1, 2, 3}},
         triangle,
         "В атласе ориентиры 1 и 3 совпадают. Выберите разные точки."},
        {"collinear atlas beats a bad study", line, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kAtlasCollinear},
        {"collinear study", triangle, line, kStudyCollinear},
        {"a distance that overflows", {{-1e308, 0, 0}, {1e308, 0, 0}, {0, 1e308, 0}}, triangle, kOutOfRange},
        // Five landmarks whose cross-covariance vanishes: no rotation is preferred.
        {"no correlation between the sides",
         {{-3, -2, 0}, {2, 2, 0}, {2, 0, 0}, {2, 1, 0}, {-3, -1, 0}},
         {{-3, -3, 0}, {-3, -2, 0}, {0, 1, 0}, {3, 1, 0}, {3, 3, 0}},
         kAmbiguous},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.reference, c.study), c.expected) << c.name;
}

TEST(AtlasRegistration, JudgesMetresGivenAsMillimetresLikeTheUnscaledLandmarks) {
    // Off the line through the widest pair by just over and just under 0.001 of its length.
    const Points barelyAside = {{0, 0, 0}, {10, 0, 0}, {5, 0.0101, 0}};
    // The offsets are 0.00101 and 0.00099 of the 10 mm baseline, so the two sets lie on either
    // side of the limit.
    const Points almostOnLine = {{0, 0, 0}, {10, 0, 0}, {5, 0.0099, 0}};
    // At factor 1000 the offset 0.0099 becomes 9.9 over a length of 10 000. The ratio is
    // unchanged, and so must be the verdict; a limit in fixed millimetres would fail one of the
    // two rounds.
    for (double factor : {1.0, 1000.0}) {
        EXPECT_EQ(outcome(scaled(barelyAside, factor), scaled(barelyAside, factor)), "fitted") << factor;
        EXPECT_EQ(outcome(scaled(almostOnLine, factor), scaled(barelyAside, factor)), kAtlasCollinear) << factor;
    }

    Points study;
    // Cycling the coordinates is a proper rotation, so it can be fitted. The last landmark (3, 4,
    // 30) becomes (30, 3, 4) and then (31, 5, 7).
    for (DICOMVector p : kSpine) study.push_back(DICOMVector(p.z, p.x, p.y) + DICOMVector(1, 2, 3));
    // Without this error the residuals would be near zero and the comparison of scaled residuals
    // would prove nothing.
    study[3] = study[3] + DICOMVector(0.5, 0, 0);  // one landmark placed 0.5 mm off
    const MRIAtlasRegistration unscaled = MRIAtlasRegistration::fit(kSpine, study);
    const MRIAtlasRegistration metres = MRIAtlasRegistration::fit(scaled(kSpine, 1000), scaled(study, 1000));
    // The quaternions are compared with their signs, so both fits must also pick the same one of q
    // and −q.
    EXPECT_NEAR(metres.rotation.scalar, unscaled.rotation.scalar, 1e-12);
    expectNear(metres.rotation.imaginary, unscaled.rotation.imaginary, 1e-12);
    EXPECT_NEAR(metres.rms, unscaled.rms * 1000, 1e-9);
    for (size_t i = 0; i < study.size(); ++i) EXPECT_NEAR(metres.residuals[i], unscaled.residuals[i] * 1000, 1e-9);
}

TEST(AtlasRegistration, ReportsZeroRMSForAnExactFit) {
    // The centre (1, 1, 0) and the offsets from it are exact in binary, which lets the checks
    // below demand exact zeros instead of a tolerance.
    const Points square = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    const MRIAtlasRegistration registration = MRIAtlasRegistration::fit(square, square);
    EXPECT_EQ(registration.maximum, 0);
    EXPECT_EQ(registration.rms, 0);
    EXPECT_EQ(registration.residuals, std::vector<double>(4, 0.0));
}

TEST(LandmarkRotationTest, PrincipalEigenvectorNeedsOneLargestEigenvalue) {
    using Matrix = LandmarkRotation::Matrix;
    // The zero and identity matrices have four equal eigenvalues. The third does have a largest
    // one, but its lead of 1e-13 is too small to count.
    const Matrix zero{};
    const Matrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const Matrix tiny = {{{1e-13, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    for (const Matrix& matrix : {zero, identity, tiny}) {
        try {
            LandmarkRotation::principalEigenvector(matrix);
            // ADD_FAILURE records the failure without throwing, so the loop goes on to the
            // remaining matrices.
            ADD_FAILURE() << "accepted";
        } catch (const DICOMError& error) {
            EXPECT_EQ(error.what(), kAmbiguous);
        }
    }

    // Eigenvalues 3, 1, 1 and 0; the largest belongs to (1, 1, 0, 0) / √2.
    const Matrix pair = {{{2, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
    const std::array<double, 4> v = LandmarkRotation::principalEigenvector(pair);
    // An eigenvector is fixed only up to its sign, so the result is turned to make its first
    // component positive before comparing.
    const double sign = v[0] < 0 ? -1 : 1;
    EXPECT_NEAR(sign * v[0], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(sign * v[1], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(v[2], 0, 1e-15);
    EXPECT_NEAR(v[3], 0, 1e-15);
}

}  // namespace varnholt
