// The zoom step of a scroll over the field: precise (trackpad) deltas by pixels, wheel
// deltas by lines, nothing for a scroll that is not mainly vertical. What a step does to
// the zoom is the stage's (field_stage_gestures_test.cpp).
#include <gtest/gtest.h>

#include <optional>

#include "field/field_wheel.h"

namespace varnholt {
namespace {

struct WheelCase {
    const char* name;
    QPoint pixelDelta;
    QPoint angleDelta;
    std::optional<double> step;
};

void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.name; }

const WheelCase kWheelCases[] = {
    {"TrackpadTenPixels", {0, 10}, {0, 30}, 0.03},
    {"TrackpadDownwards", {1, -20}, {0, -60}, -0.06},
    {"OneWheelLine", {}, {0, 120}, 0.065},
    {"HalfALineOfAFineWheel", {}, {0, 60}, 0.0325},
    {"ThreeLinesBack", {}, {0, -360}, -0.195},
    {"EqualDiagonalPasses", {}, {120, 120}, std::nullopt},
    {"EqualDiagonalOfATrackpadPasses", {-8, 8}, {-24, 24}, std::nullopt},
    {"HorizontalPasses", {}, {120, 0}, std::nullopt},
    {"MainlyHorizontalTrackpadPasses", {15, 4}, {}, std::nullopt},
    // The trackpad's own pixels decide, not the angle it also reports.
    {"TrackpadPixelsOverItsAngle", {12, 3}, {0, 120}, std::nullopt},
    {"NoMovementPasses", {}, {}, std::nullopt},
};

class FieldWheelSteps : public ::testing::TestWithParam<WheelCase> {};

TEST_P(FieldWheelSteps, StepOfTheScroll) {
    const WheelCase& c = GetParam();
    const std::optional<double> step = fieldWheelStep(c.pixelDelta, c.angleDelta);
    ASSERT_EQ(step.has_value(), c.step.has_value());
    if (step) {
        EXPECT_NEAR(*step, *c.step, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FieldWheelSteps, ::testing::ValuesIn(kWheelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
