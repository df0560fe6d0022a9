// A grading's mask label: 200 + its disc number while that fits a byte, none above disc 55.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "reconstruction/spider_observation.h"

namespace varnholt {
namespace {

TEST(SPIDERObservation, TheLabelIsTheDiscPlus200UpToDisc55AndNoneAbove) {
    const struct {
        std::uint8_t disc;
        std::optional<std::uint8_t> label;
    } cases[] = {{1, 201}, {2, 202}, {55, 255}, {56, std::nullopt}, {255, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.disc));
        const SPIDERObservation observation{.disc = c.disc, .field = "Disc bulging"};
        EXPECT_EQ(observation.label(), c.label);
    }
}

}  // namespace
}  // namespace varnholt
