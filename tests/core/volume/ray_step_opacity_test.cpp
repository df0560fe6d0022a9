// The step opacity of the interactive ray-cast frames against the still frame's
// −expm1(dt · log1p(−p)): exact at p = 0 and p ≥ 1, within its stated bound between, for
// opacities per millimetre from the smallest float up to just below 1, and for the step
// lengths rays take (short steps of a dense image, long steps of a capped one).
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "volume/ray_step_opacity.h"

namespace varnholt {

namespace {

/// The opacity and transparency of p, each lane with the same p.
RayStepOpacity stepOpacity(float p, float dt) { return rayStepOpacity(RayFloats{} + p, dt); }

const float kSteps[] = {0.03125f, 0.1f, 0.25f, 0.5f, 1.0f, 2.7f, 40.0f};

TEST(RayStepOpacity, IsExactAtTheEnds) {
    struct Case {
        const char* name;
        float p;
        float opacity, transparency;
    };
    const Case cases[] = {
        {"transparent", 0, 0, 1},
        {"opaque", 1, 1, 0},
        {"beyond opaque", 1.5f, 1, 0},
        {"infinite", std::numeric_limits<float>::infinity(), 1, 0},
    };
    for (const Case& c : cases)
        for (const float dt : kSteps) {
            SCOPED_TRACE(fmt::format("{}, dt {}", c.name, dt));
            const RayStepOpacity step = stepOpacity(c.p, dt);
            for (int lane = 0; lane < 8; ++lane) {
                EXPECT_EQ(step.opacity[lane], c.opacity);
                EXPECT_EQ(step.transparency[lane], c.transparency);
            }
        }
}

TEST(RayStepOpacity, FollowsTheDoubleFormBetweenTheEnds) {
    std::vector<float> opacities = {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                                    1e-7f, 1e-4f, 0.01f, 0.16f, 0.4999999f, 0.5f, 0.5000001f, 0.75f, 0.99f,
                                    std::nextafter(1.0f, 0.0f)};
    for (float p = 0.0009765625f; p < 1; p += 0.0009765625f) opacities.push_back(p);  // every 1/1024
    for (const float dt : kSteps)
        for (const float p : opacities) {
            SCOPED_TRACE(fmt::format("p {}, dt {}", p, dt));
            const double expected = -std::expm1(double(dt) * std::log1p(-double(p)));
            const RayStepOpacity step = stepOpacity(p, dt);
            // An opacity below the smallest normal float may be lost whole.
            EXPECT_NEAR(step.opacity[0], expected, 3e-7 * expected + std::numeric_limits<float>::min());
            EXPECT_NEAR(step.transparency[0], 1 - expected, 1.5e-7);
            EXPECT_GE(step.opacity[0], 0);
            EXPECT_LE(step.opacity[0], 1);
        }
}

TEST(RayStepOpacity, TakesEachLaneByItself) {
    const RayFloats p = {0, 0.2f, 1, 0.7f, 1e-6f, 0.5f, 3, 0.999f};
    const RayStepOpacity lanes = rayStepOpacity(p, 0.25f);
    for (int lane = 0; lane < 8; ++lane) {
        SCOPED_TRACE(lane);
        const RayStepOpacity alone = stepOpacity(p[lane], 0.25f);
        EXPECT_EQ(lanes.opacity[lane], alone.opacity[0]);
        EXPECT_EQ(lanes.transparency[lane], alone.transparency[0]);
    }
}

}  // namespace

}  // namespace varnholt
