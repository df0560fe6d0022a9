// The render request: the colour each layer's material gets under it, the basis of its
// section plane and of a contour's plane, and its identity (every field, exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/field/field_test_geometry.h"
#include "field/field_settings.h"

namespace varnholt {

namespace {

constexpr FieldColor kOrange{1, 149.0 / 255, 0, 1};

struct ColorCase {
    const char* name;
    // When set, the test gives the settings a mask revision, which is what switches mask labels
    // from their tints to colours by hue.
    bool userMask;
    std::optional<std::uint8_t> reviewDisc;
    FieldLayer layer;
    FieldColor expected;
};

// The hue colours have saturation 0.63 and brightness 0.95, so their smallest channel is 0.95 ×
// 0.37 = 0.3515. Hue 177/360 is 2.95 sectors round the wheel: green is full and blue has risen to
// 0.95 × (1 − 0.63 × 0.05) = 0.920075. Hue 20/360 is a third of the first sector: green is 0.95 ×
// (1 − 0.63 × 2/3) = 0.551.
const ColorCase kColorCases[] = {
    {"ReviewedDiscIsOrange", false, 201, FieldLayer::mask(201), kOrange},
    {"NeighbourOfReviewedDiscKeepsItsTint", false, 201, FieldLayer::mask(202), {0.54, 0.62, 0.63, 1}},
    {"TeachingMaskLabelKeepsItsTint", false, std::nullopt, FieldLayer::mask(100), {0.65, 0.71, 0.75, 1}},
    {"AtlasPartKeepsItsTint", false, std::nullopt, FieldLayer::atlas("FJ3217"), {0.74, 0.65, 0.59, 1}},
    // 201 × 137 = 27 537 and 27 537 mod 360 = 177: hue 177/360, the reviewed disc ignored.
    {"UserMaskLabelByHueEvenUnderReview", true, 201, FieldLayer::mask(201), {0.3515, 0.95, 0.920075, 1}},
    // 100 × 137 mod 360 = 20.
    {"UserMaskCanalByHue", true, std::nullopt, FieldLayer::mask(100), {0.95, 0.551, 0.3515, 1}},
    {"UserMaskLeavesAtlasTint", true, std::nullopt, FieldLayer::atlas("psoas"), {0.51, 0.205, 0.156, 1}},
    {"UserMaskLeavesOutlinesOrange", true, std::nullopt, FieldLayer::outlines(), kOrange},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes, so it has to stay in the namespace of ColorCase.
void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.name; }

class LayerColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(LayerColor, FollowsTheMaskInUseAndTheReviewedDisc) {
    const ColorCase& c = GetParam();
    FieldSettings settings;
    // A random revision will do, because the expected colours depend on a revision being present
    // and not on its value.
    if (c.userMask) settings.maskRevision = UUID::random();
    settings.reviewDisc = c.reviewDisc;
    const FieldColor color = settings.color(c.layer);
    EXPECT_NEAR(color.red, c.expected.red, 1e-12);
    EXPECT_NEAR(color.green, c.expected.green, 1e-12);
    EXPECT_NEAR(color.blue, c.expected.blue, 1e-12);
    EXPECT_EQ(color.alpha, 1);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// which is why the table's names have no spaces.
INSTANTIATE_TEST_SUITE_P(Table, LayerColor, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HueColor, WalksTheSixSectorsOfTheWheel) {
    // The pure colours sit on the sector borders, and hue 1 has to wrap round to red. Inside a
    // sector, hue 0.75 is 4.5 sectors: blue is the brightness 0.8, green 0.8 × (1 − 0.5) = 0.4,
    // and red, halfway up, 0.8 × (1 − 0.5 × 0.5) = 0.6. Saturation 0 gives grey at the brightness,
    // whatever the hue.
    const struct {
        double hue, saturation, brightness;
        FieldColor expected;
    } cases[] = {
        {0, 1, 1, {1, 0, 0, 1}},   {1.0 / 6, 1, 1, {1, 1, 0, 1}},        {1.0 / 3, 1, 1, {0, 1, 0, 1}},
        {0.5, 1, 1, {0, 1, 1, 1}}, {2.0 / 3, 1, 1, {0, 0, 1, 1}},        {5.0 / 6, 1, 1, {1, 0, 1, 1}},
        {1, 1, 1, {1, 0, 0, 1}},   {0.75, 0.5, 0.8, {0.6, 0.4, 0.8, 1}}, {0.3, 0, 0.4, {0.4, 0.4, 0.4, 1}},
    };
    for (const auto& c : cases) {
        const FieldColor color = FieldColor::hsb(c.hue, c.saturation, c.brightness);
        EXPECT_NEAR(color.red, c.expected.red, 1e-12) << c.hue;
        EXPECT_NEAR(color.green, c.expected.green, 1e-12) << c.hue;
        EXPECT_NEAR(color.blue, c.expected.blue, 1e-12) << c.hue;
    }
}

// The columns are the section's rightward axis u, its upward axis v and its normal n, with n = u ×
// v in all three matrices.
const FieldMatrix kAxial{{FieldVector{1, 0, 0}, FieldVector{0, 0, -1}, FieldVector{0, 1, 0}}};
const FieldMatrix kCoronal = FieldMatrix::identity();
const FieldMatrix kSagittal{{FieldVector{0, 0, -1}, FieldVector{0, 1, 0}, FieldVector{1, 0, 0}}};

TEST(SectionBasis, FollowsThePlaneUnlessTheFindingIsAskedForAndPresent) {
    // The contour lies at patient x = 4, so its normal is the x axis and its basis is kSagittal.
    // No row with a finding asks for the sagittal plane, so the result shows which of the two was
    // followed.
    const MRIFinding sagittalContour = contour({{4, 0, 0}, {4, 10, 0}, {4, 10, 10}, {4, 0, 10}});
    const struct {
        const char* name;
        DICOMPlane plane;
        bool findingSection;
        bool withFinding;
        FieldMatrix expected;
    } cases[] = {
        {"axial", DICOMPlane::axial, false, false, kAxial},
        {"coronal", DICOMPlane::coronal, false, false, kCoronal},
        {"sagittal", DICOMPlane::sagittal, false, false, kSagittal},
        {"finding section without a finding", DICOMPlane::axial, true, false, kAxial},
        {"finding without the finding section", DICOMPlane::coronal, false, true, kCoronal},
        {"finding section", DICOMPlane::coronal, true, true, kSagittal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldSettings settings;
        settings.plane = c.plane;
        settings.findingSection = c.findingSection;
        if (c.withFinding) settings.finding = sagittalContour;
        expectNear(settings.basis(), c.expected);
    }
}

// Walking a contour the other way flips the normal computed from it, so the reversed cases test
// that the basis does not depend on the drawing direction.
std::vector<DICOMVector> reversed(std::vector<DICOMVector> points) { return {points.rbegin(), points.rend()}; }

/// A square in the field plane spanned by the field directions a and b (scaled by 10), in
/// patient space; whole numbers stay exact all the way to the basis.
std::vector<DICOMVector> squareAlong(FieldVector a, FieldVector b) {
    // The tie cases need two components of the normal to be exactly equal in size; a rounding
    // error in these points could break the tie and test another branch.
    const DICOMVector origin{0, 0, 100};
    const DICOMVector pa = patientDirection(a) * 10, pb = patientDirection(b) * 10;
    return {origin, origin + pa, origin + pa + pb, origin + pb};
}

constexpr float kHalf = 0.70710678f;

struct ContourBasisCase {
    const char* name;
    std::vector<DICOMVector> points;
    FieldMatrix expected;
};

// Trace of TieOfXAndZ: (1, 0, 1) × (0, 1, 0) = (−1, 0, 1), whose z is already positive; the
// reversed square gives (1, 0, −1), which is flipped to the same normal. Then u is (0, 1, 0) × n,
// made unit, and v = n × u. For TieOfXAndY the product is (1, −1, 0), flipped so that y is
// positive.
const ContourBasisCase kContourBasisCases[] = {
    {"AxialCounterClockwise", axialSquare(0, 0, 12.5), kAxial},
    {"AxialClockwise", reversed(axialSquare(0, 0, 12.5)), kAxial},
    {"CoronalOneWay", {{0, 7, 0}, {10, 7, 0}, {10, 7, 10}, {0, 7, 10}}, kCoronal},
    {"CoronalOtherWay", reversed({{0, 7, 0}, {10, 7, 0}, {10, 7, 10}, {0, 7, 10}}), kCoronal},
    {"Sagittal", {{4, 0, 0}, {4, 10, 0}, {4, 10, 10}, {4, 0, 10}}, kSagittal},
    // |n.x| = |n.z|: z decides the sign.
    {"TieOfXAndZ",
     squareAlong({1, 0, 1}, {0, 1, 0}),
     {{FieldVector{kHalf, 0, kHalf}, FieldVector{0, 1, 0}, FieldVector{-kHalf, 0, kHalf}}}},
    {"TieOfXAndZOtherWay",
     reversed(squareAlong({1, 0, 1}, {0, 1, 0})),
     {{FieldVector{kHalf, 0, kHalf}, FieldVector{0, 1, 0}, FieldVector{-kHalf, 0, kHalf}}}},
    // |n.x| = |n.y|: y decides the sign.
    {"TieOfXAndY",
     squareAlong({1, 1, 0}, {0, 0, 1}),
     {{FieldVector{0, 0, 1}, FieldVector{kHalf, kHalf, 0}, FieldVector{-kHalf, kHalf, 0}}}},
    {"TieOfXAndYOtherWay",
     reversed(squareAlong({1, 1, 0}, {0, 0, 1})),
     {{FieldVector{0, 0, 1}, FieldVector{kHalf, kHalf, 0}, FieldVector{-kHalf, kHalf, 0}}}},
};

void PrintTo(const ContourBasisCase& c, std::ostream* out) { *out << c.name; }

class ContourBasis : public ::testing::TestWithParam<ContourBasisCase> {};

TEST_P(ContourBasis, IsTheUnitNormalWithItsLargestComponentPositiveAndTwoAxesInThePlane) {
    expectNear(fieldBasis(contour(GetParam().points)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ContourBasis, ::testing::ValuesIn(kContourBasisCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContourBasis, TakesTheDepthAxisAsReferenceOnlyBeyondNormalHeight092) {
    // With r = (0, 1, 0) the in-plane axis u has no y component, with r = (0, 0, −1) no z.
    for (const float height : {0.91f, 0.93f}) {
        SCOPED_TRACE(height);
        // The third component makes n a unit vector: for 0.91 it is √(1 − 0.8281 − 0.09) ≈ 0.286,
        // for 0.93 about 0.212. The height stays the largest component and positive, so the sign
        // is not flipped.
        const FieldVector n{0.3f, height, std::sqrt(1 - height * height - 0.09f)};
        // Perpendicular to n, since n.x · n.y − n.y · n.x = 0; with n × a as the other side, the
        // square has n as its normal.
        const FieldVector a{n.y, -n.x, 0};
        const FieldMatrix basis = fieldBasis(contour(squareAlong(a, n.cross(a))));
        expectNear(basis.columns[2], n, 1e-5f);
        // u is perpendicular to the reference axis, so the component that vanishes tells which
        // reference was used on either side of 0.92.
        EXPECT_NEAR(height < 0.92f ? basis.columns[0].y : basis.columns[0].z, 0, 1e-6f);
        EXPECT_NEAR(basis.columns[0].length(), 1, 1e-6f);
        expectNear(basis.columns[1], n.cross(basis.columns[0]));
    }
}

// One edit of a default request, named by the field it touches for the failure message.
struct Change {
    const char* field;
    std::function<void(FieldSettings&)> apply;
};

const MRIFinding& someFinding() {
    // Shared by all callers, so requests given it hold copies of one and the same finding.
    static const MRIFinding finding = contour(axialSquare(0, 0, 0));
    return finding;
}

// Built anew at each call, so two requests given it are equal only if registrations compare by
// value.
MRIAtlasRegistration someRegistration() {
    MRIAtlasRegistration registration;
    registration.residuals = {1.5, 2.0};
    registration.rms = 1.77;
    return registration;
}

// Each edit has to move its field off the default and give the same value when applied twice,
// which is why the revision is a fixed UUID and not a random one. Steps as small as nextafter(54,
// 55), the next double above 54, show that the comparison has no tolerance.
const std::vector<Change>& changes() {
    static const std::vector<Change> list{
        {"maskRevision",
         [](FieldSettings& s) { s.maskRevision = UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301"); }},
        {"reviewDisc", [](FieldSettings& s) { s.reviewDisc = 201; }},
        {"nativeMask", [](FieldSettings& s) { s.nativeMask = false; }},
        {"center", [](FieldSettings& s) { s.center.z = 1e-9; }},
        {"radius", [](FieldSettings& s) { s.radius = std::nextafter(54.0, 55.0); }},
        {"level", [](FieldSettings& s) { s.level = 1e-12; }},
        {"resolution", [](FieldSettings& s) { s.resolution = 53; }},
        {"visible", [](FieldSettings& s) { s.visible.erase(FieldLayer::atlas("veins")); }},
        {"scope", [](FieldSettings& s) { s.scope = FieldMode::overlay; }},
        {"pose", [](FieldSettings& s) { s.pose.scale = std::nextafter(1.0, 2.0); }},
        {"registration", [](FieldSettings& s) { s.registration = someRegistration(); }},
        {"finding", [](FieldSettings& s) { s.finding = someFinding(); }},
        {"findingSection", [](FieldSettings& s) { s.findingSection = true; }},
        {"plane", [](FieldSettings& s) { s.plane = DICOMPlane::sagittal; }},
        {"depth", [](FieldSettings& s) { s.depth = 0.001; }},
        {"slice", [](FieldSettings& s) { s.slice = true; }},
        {"cut", [](FieldSettings& s) { s.cut = true; }},
    };
    return list;
}

TEST(RequestIdentity, AnyOneOfTheSeventeenFieldsMakesANewRequest) {
    // The list is written by hand and does not follow the struct: a new field of FieldSettings
    // needs an entry in changes() and a higher count here.
    ASSERT_EQ(changes().size(), 17u);
    EXPECT_EQ(FieldSettings{}, FieldSettings{});
    for (const Change& change : changes()) {
        FieldSettings changed;
        change.apply(changed);
        EXPECT_NE(changed, FieldSettings{}) << change.field;
        FieldSettings again;
        change.apply(again);
        EXPECT_EQ(changed, again) << change.field << ": the same change, made anew, is the same request";
    }
}

TEST(RequestIdentity, ComparesRegistrationsFindingsAndPosesFieldByField) {
    FieldSettings a, b;
    a.registration = b.registration = someRegistration();
    a.finding = b.finding = someFinding();
    EXPECT_EQ(a, b);
    // One unit in the last place of one element, inside a vector inside an optional, must be
    // enough to tell the requests apart.
    b.registration->residuals[1] = std::nextafter(2.0, 3.0);
    EXPECT_NE(a, b);

    // The scale's identity value is 1 and not 0, so its change is 0.999 where the other fields
    // take a tiny offset.
    const std::vector<std::function<void(FieldPose&)>> poseChanges{
        [](FieldPose& p) { p.x = 1e-9; },      [](FieldPose& p) { p.y = -1e-9; },
        [](FieldPose& p) { p.z = 1e-9; },      [](FieldPose& p) { p.tilt = 1e-9; },
        [](FieldPose& p) { p.twist = 1e-9; },  [](FieldPose& p) { p.roll = 1e-9; },
        [](FieldPose& p) { p.scale = 0.999; },
    };
    for (std::size_t i = 0; i < poseChanges.size(); ++i) {
        FieldPose pose;
        poseChanges[i](pose);
        EXPECT_NE(pose, FieldPose::identity()) << "pose field " << i;
        EXPECT_FALSE(pose.isIdentity()) << "pose field " << i;
    }
    EXPECT_TRUE(FieldPose{}.isIdentity());
}

}  // namespace

}  // namespace varnholt
