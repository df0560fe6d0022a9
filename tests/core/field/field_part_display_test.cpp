// A part as a request shows it: atlas parts placed by the scope (as loaded, by the manual
// pose, or by the landmark registration), then every part cut at the section plane.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "core/field/field_test_geometry.h"
#include "field/field_part.h"
#include "field/field_settings.h"

namespace varnholt {

namespace {

/// The registration that turns atlas directions by 90° about the atlas z axis (x → y) and
/// puts the atlas origin 5 mm above the centre (patient z).
MRIAtlasRegistration quarterTurn(const DICOMVector& center) {
    MRIAtlasRegistration registration;
    registration.rotation.scalar = std::sqrt(0.5);
    registration.rotation.imaginary = {0, 0, std::sqrt(0.5)};
    registration.studyCenter = center + DICOMVector{0, 0, 5};
    return registration;
}

/// One triangle with the vertex (1, 0, 0) first and normals along +x.
FieldPart probe() { return flatPart({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}, {1, 0, 0}); }

struct DisplayCase {
    const char* name;
    FieldMode scope;
    FieldPose pose;
    bool registered;
    bool atlas;
    FieldVector vertex, normal;  // what becomes of the first vertex and its normal
};

const DisplayCase kDisplayCases[] = {
    {"NotAnAtlasPartStays", FieldMode::study, {.x = 4, .tilt = 90}, true, false, {1, 0, 0}, {1, 0, 0}},
    {"AtlasScopeIgnoresPoseAndRegistration", FieldMode::atlas, {.x = 4, .roll = 90}, true, true, {1, 0, 0}, {1, 0, 0}},
    {"StudyIdentityPoseStays", FieldMode::study, {}, true, true, {1, 0, 0}, {1, 0, 0}},
    // Roll 90 turns x to y; the scale 2 and shift act on the point only.
    {"StudyPose",
     FieldMode::study,
     {.x = 4, .y = 0, .z = -1, .roll = 90, .scale = 2},
     true,
     true,
     {4, 2, -1},
     {0, 1, 0}},
    {"OverlayWithoutRegistrationTakesThePose", FieldMode::overlay, {.z = 3}, false, true, {1, 0, 3}, {1, 0, 0}},
    {"OverlayWithoutRegistrationIdentityPoseStays", FieldMode::overlay, {}, false, true, {1, 0, 0}, {1, 0, 0}},
    // Field (1, 0, 0) is atlas (−1, 0, 0), turned to (0, −1, 0), 5 mm up: field (0, 5, −1).
    {"OverlayTakesTheRegistrationNotThePose", FieldMode::overlay, {.x = 4}, true, true, {0, 5, -1}, {0, 0, -1}},
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class PartDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(PartDisplay, PlacesAtlasPartsByTheScope) {
    const DisplayCase& c = GetParam();
    FieldSettings settings;
    settings.center = {10, 20, 30};
    settings.scope = c.scope;
    settings.pose = c.pose;
    if (c.registered) settings.registration = quarterTurn(settings.center);
    const FieldPart shown = probe().display(settings, c.atlas);
    ASSERT_EQ(shown.vertices.size(), 3u);
    expectNear(shown.vertices[0], c.vertex, 1e-5f);
    expectNear(shown.normals[0], c.normal, 1e-6f);
    EXPECT_EQ(shown.indices, probe().indices);
}

INSTANTIATE_TEST_SUITE_P(Table, PartDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartDisplay, TiltOf90TurnsTheHeadAxisToTheBack) {
    FieldSettings settings;
    settings.scope = FieldMode::study;
    settings.pose.tilt = 90;
    const FieldPart shown = flatPart({{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 1, 2}, {0, 1, 0}).display(settings, true);
    expectNear(shown.vertices[0], {0, 0, 1});
    expectNear(shown.normals[0], {0, 0, 1});
}

TEST(PartDisplay, CutsEveryPartAfterPlacingIt) {
    FieldSettings settings;
    settings.cut = true;
    settings.depth = 0.5;  // coronal: z ≤ 0.5 stays
    const FieldPart square = flatPart({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(square.display(settings, false).indices.size(), 9u);

    // Moved 2 mm back by the pose first, the whole square lies beyond the plane.
    settings.scope = FieldMode::study;
    settings.pose.z = 2;
    EXPECT_TRUE(square.display(settings, true).vertices.empty());
    EXPECT_EQ(square.display(settings, false).indices.size(), 9u);

    // The section of the finding's plane (axial: n = (0, 1, 0)) and its depth.
    settings.scope = FieldMode::atlas;
    settings.findingSection = true;
    settings.finding = contour(axialSquare(0, 0, 0));
    settings.depth = -1;
    EXPECT_TRUE(square.display(settings, true).vertices.empty());
}

}  // namespace

}  // namespace varnholt
