/*
 * Checks how a display window is read from DICOM attributes and how it maps a stored value to the
 * range 0 to 1. The first table goes from attribute strings to a window or to nothing, and the
 * second from a window and a value to a brightness. Three mappings are covered, linear, exact
 * linear and sigmoid, along with the inputs for which the answer falls back to 0.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "dicom/dicom_window.h"

namespace varnholt {

namespace {

// The flag is set by name because the third braced value of a window selects the sigmoid.
DICOMWindow exact(double center, double width) {
    DICOMWindow window{center, width};
    window.linearExact = true;
    return window;
}

}  // namespace

TEST(DICOMWindow, FromAttributes) {
    struct Case {
        const char* function;  // nullptr: absent
        const char* center;
        const char* width;
        std::optional<DICOMWindow> expected;
    };
    // LINEAR needs a width of at least 1, while LINEAR_EXACT and SIGMOID take 0.5 but not 0. Of
    // several values the first counts, so 40\50 gives 40, yet a trailing backslash with nothing
    // after it refuses the window.
    const Case cases[] = {
        {nullptr, "40", "400", DICOMWindow{40, 400}},
        {"LINEAR", "40", "400", DICOMWindow{40, 400}},
        {nullptr, "40\\50", "400\\350", DICOMWindow{40, 400}},
        {nullptr, "-600", "1", DICOMWindow{-600, 1}},
        {"LINEAR", "40", "0.5", std::nullopt},
        {"LINEAR_EXACT", "40", "0.5", exact(40, 0.5)},
        {"SIGMOID", "40", "0.5", DICOMWindow{40, 0.5, true}},
        {"SIGMOID", "40", "0", std::nullopt},
        {"LINEAR_EXACT", "40", "-1", std::nullopt},
        {"LOG", "40", "400", std::nullopt},
        {"", "40", "400", std::nullopt},
        {"linear", "40", "400", std::nullopt},
        {nullptr, nullptr, "400", std::nullopt},
        {nullptr, "40", nullptr, std::nullopt},
        {nullptr, "", "400", std::nullopt},
        {nullptr, "40", "abc", std::nullopt},
        {nullptr, "40\\", "400", std::nullopt},
    };
    for (const auto& c : cases) {
        DICOMTags tags;
        // A null pointer leaves the attribute out, whereas an empty string stores it empty. The
        // difference matters: without a function the window is linear, with an empty one it is
        // refused.
        if (c.function) tags["00281056"] = c.function;
        if (c.center) tags["00281050"] = c.center;
        if (c.width) tags["00281051"] = c.width;
        EXPECT_EQ(DICOMWindow::from(tags), c.expected)
            << (c.function ? c.function : "-") << " " << (c.center ? c.center : "-") << " "
            << (c.width ? c.width : "-");
    }
}

TEST(DICOMWindow, Normalized) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const DICOMWindow ct{40, 400};
    const DICOMWindow threshold{10, 1};
    const DICOMWindow sigmoid{0, 4, true};
    DICOMWindow both{0, 4, true};
    both.linearExact = true;
    struct Case {
        const char* name;
        DICOMWindow window;
        float value;
        double expected;
    };
    // For centre 40 and width 400 the linear ramp is (value - 39.5) / 399 + 0.5, so -160 gives 0
    // and 239 gives 1. The exact form is (value - centre) / width + 0.5, so 2.5 in a width of 10
    // gives 0.75. An infinite value gives 0 and is not clamped to 1.
    const Case cases[] = {
        {"linear below", ct, -160, 0},
        {"linear far below", ct, -1000, 0},
        {"linear top", ct, 239, 1},
        {"linear middle", ct, 39.5f, 0.5},
        {"threshold above c − 0.5", threshold, 9.6f, 1},
        {"threshold at c − 0.5", threshold, 9.5f, 0},
        {"threshold below", threshold, 9, 0},
        {"narrow linear is a threshold", DICOMWindow{10, 0.5}, 9.6f, 1},
        {"exact middle", exact(0, 10), 0, 0.5},
        {"exact quarter", exact(0, 10), 2.5f, 0.75},
        {"exact clamps high", exact(0, 10), 50, 1},
        {"exact clamps low", exact(0, 10), -5, 0},
        {"sigmoid centre", sigmoid, 0, 0.5},
        {"sigmoid one", sigmoid, 1, 1 / (1 + std::exp(-1.0))},
        {"sigmoid wins over exact", both, 1, 1 / (1 + std::exp(-1.0))},
        {"NaN value", ct, nan, 0},
        {"infinite value", ct, inf, 0},
        {"NaN centre", DICOMWindow{std::nan(""), 400}, 1, 0},
        {"zero width", DICOMWindow{0, 0}, 1, 0},
        {"negative width", exact(0, -1), 1, 0},
        {"infinite width", DICOMWindow{0, std::numeric_limits<double>::infinity()}, 1, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.window.normalized(c.value), c.expected) << c.name;
}

}  // namespace varnholt
