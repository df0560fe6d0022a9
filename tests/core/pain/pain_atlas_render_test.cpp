// The grey pictures of the body surface: the free rows above and below the body, the back
// as the mirror image of the front, the exact pictures of the bundled surface, the
// placement of marks on them and a cancelled render.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pain_atlas_fixture.h"
#include "support/cancelled.h"
#include "support/sha256.h"

namespace varnholt {

namespace {

using pain_test::painAtlas;
using Viewpoint = PainAtlas::Viewpoint;
using Projection = PainAtlas::Projection;

constexpr int kWidth = 448;
constexpr int kHeight = 1024;
constexpr std::uint8_t kBackground = 12;

/// One picture per viewpoint, rendered once per test program.
const Projection& picture(Viewpoint view) {
    static const std::vector<Projection> pictures = [] {
        std::vector<Projection> made;
        for (const Viewpoint v : allCases<Viewpoint>()) made.push_back(painAtlas().render(v, std::stop_token()));
        return made;
    }();
    return pictures[static_cast<std::size_t>(view)];
}

std::uint8_t at(const Projection& p, int column, int row) {
    return p.pixels[static_cast<std::size_t>(row) * kWidth + column];
}

/// Which pixels the body covers.
std::vector<bool> silhouette(const Projection& p, bool mirrored) {
    std::vector<bool> covered(p.pixels.size());
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
            covered[static_cast<std::size_t>(row) * kWidth + column] =
                at(p, mirrored ? kWidth - 1 - column : column, row) != kBackground;
    return covered;
}

std::size_t differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

/// Whether the pixel lies on the outline of `covered`: a pixel beside it differs.
bool onOutline(const std::vector<bool>& covered, int column, int row) {
    const bool inside = covered[static_cast<std::size_t>(row) * kWidth + column];
    for (const auto [dc, dr] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const int c = column + dc, r = row + dr;
        if (c >= 0 && c < kWidth && r >= 0 && r < kHeight &&
            covered[static_cast<std::size_t>(r) * kWidth + c] != inside)
            return true;
    }
    return false;
}

TEST(PainAtlasPictures, ViewpointsComeInThePickersOrderWithItsLabels) {
    const auto views = allCases<Viewpoint>();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(rawValue(views[0]), "Спереди");
    EXPECT_EQ(rawValue(views[1]), "Сзади");
    EXPECT_EQ(rawValue(views[2]), "Сбоку");
    EXPECT_EQ(fromRawValue<Viewpoint>("Сзади"), Viewpoint::back);
}

class PainAtlasPicture : public ::testing::TestWithParam<Viewpoint> {};

TEST_P(PainAtlasPicture, HasItsSizeViewAndProjection) {
    const Projection& p = picture(GetParam());
    EXPECT_EQ(p.view, GetParam());
    EXPECT_EQ(p.width, kWidth);
    EXPECT_EQ(p.height, kHeight);
    ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    const AtlasPoint& lower = painAtlas().lower();
    const AtlasPoint& upper = painAtlas().upper();
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(p.center[axis], (lower[axis] + upper[axis]) / 2.0f);
    EXPECT_EQ(p.scale, 976.0f / (upper[2] - lower[2]));
}

TEST_P(PainAtlasPicture, KeepsTheRowsAboveAndBelowTheBodyFree) {
    const Projection& p = picture(GetParam());
    for (int row = 0; row < kHeight; ++row) {
        if (row == 24) row = 1000;
        for (int column = 0; column < kWidth; ++column)
            ASSERT_EQ(at(p, column, row), kBackground) << "column " << column << ", row " << row;
    }
    // The body itself reaches the first and the last of its rows.
    const auto rowDrawn = [&p](int row) {
        for (int column = 0; column < kWidth; ++column)
            if (at(p, column, row) != kBackground) return true;
        return false;
    };
    EXPECT_TRUE(rowDrawn(24));
    EXPECT_TRUE(rowDrawn(999));
}

// The digests of the pictures of the bundled stand-in surface (tools/atlas/make_atlas.py),
// taken once from this program's own first render (SHA-256 of the 458 752 bytes, row 0
// first) and checked by eye as PGM files: the torso in grey, its left side the fuller one.
// A change to the surface or to the render's arithmetic changes them.
struct Golden {
    Viewpoint view;
    const char* sha256;
};

const Golden kGoldens[] = {
    {Viewpoint::front, "232f53822e23e48a229f0554a37e89fdf1ec4e637436ad7dd0b92ed5c73dc261"},
    {Viewpoint::back, "a1d62662fecf7a37ea4a1710fdf7017f2bdd13568a09df9631e2029091f8f1c7"},
    {Viewpoint::profile, "8ae09c3bcd38f502052d44d958f5bb85307cdace8bd8617eb3764f0ac262bb29"},
};

TEST_P(PainAtlasPicture, IsTheBundledSurfacesPicture) {
    const Projection& p = picture(GetParam());
    const auto golden =
        std::find_if(std::begin(kGoldens), std::end(kGoldens), [](const Golden& g) { return g.view == GetParam(); });
    ASSERT_NE(golden, std::end(kGoldens));
    EXPECT_EQ(sha256Hex(p.pixels.data(), p.pixels.size()), golden->sha256);
}

INSTANTIATE_TEST_SUITE_P(EachViewpoint, PainAtlasPicture, ::testing::ValuesIn(allCases<Viewpoint>()),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(PainAtlasPictures, TheBackIsTheFrontMirrored) {
    const std::vector<bool> front = silhouette(picture(Viewpoint::front), false);
    const std::vector<bool> back = silhouette(picture(Viewpoint::back), true);
    // A pixel centre on an outer edge may fall either way in the two pictures' rounding:
    // only a few such pixels may differ, and only on the outline.
    EXPECT_LE(differing(front, back), 8u);
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
            if (front[static_cast<std::size_t>(row) * kWidth + column] !=
                back[static_cast<std::size_t>(row) * kWidth + column])
                EXPECT_TRUE(onOutline(front, column, row)) << "column " << column << ", row " << row;
    // Which means something only because the body is not its own mirror image.
    EXPECT_GT(differing(front, silhouette(picture(Viewpoint::front), true)), 1000u);
}

struct Placement {
    const char* name;
    Viewpoint view;
    AtlasPoint offset;  ///< from the picture's centre, mm
    float columns;      ///< expected distance from the middle column, in picture pixels per mm × mm
    float rows;
};

class PainAtlasMarkPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(PainAtlasMarkPlacement, PutsTheMarkWhereTheSurfaceIsDrawn) {
    const Projection& p = picture(GetParam().view);
    PainAtlas::Mark mark;
    for (int axis = 0; axis < 3; ++axis) mark.xyz[axis] = p.center[axis] + GetParam().offset[axis];
    const std::array<float, 2> unit = p.unitPoint(mark);
    EXPECT_NEAR(unit[0], 0.5f + GetParam().columns * p.scale / kWidth, 1e-6f);
    EXPECT_NEAR(unit[1], 0.5f + GetParam().rows * p.scale / kHeight, 1e-6f);
}

const Placement kPlacements[] = {
    {"CentreFront", Viewpoint::front, {0, 0, 0}, 0, 0},
    {"CentreBack", Viewpoint::back, {0, 0, 0}, 0, 0},
    {"CentreProfile", Viewpoint::profile, {0, 0, 0}, 0, 0},
    // The patient's left is on the right of the front view and on the left of the back view.
    {"LeftFront", Viewpoint::front, {50, 0, 0}, 50, 0},
    {"LeftBack", Viewpoint::back, {50, 0, 0}, -50, 0},
    {"LeftProfile", Viewpoint::profile, {50, 0, 0}, 0, 0},  // depth only
    // The profile is seen from the patient's right, the front to the right.
    {"BackwardsFront", Viewpoint::front, {0, 40, 0}, 0, 0},
    {"BackwardsProfile", Viewpoint::profile, {0, 40, 0}, -40, 0},
    {"UpFront", Viewpoint::front, {0, 0, 100}, 0, -100},
    {"UpBack", Viewpoint::back, {0, 0, 100}, 0, -100},
    {"UpProfile", Viewpoint::profile, {0, 0, 100}, 0, -100},
    // Off the picture: no clamping.
    {"BeyondTheRightEdge", Viewpoint::front, {400, 0, 0}, 400, 0},
};

INSTANTIATE_TEST_SUITE_P(Marks, PainAtlasMarkPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PainAtlasPictures, TheBoxSpansRows24To1000) {
    const Projection& p = picture(Viewpoint::front);
    PainAtlas::Mark top{{p.center[0], p.center[1], painAtlas().upper()[2]}};
    PainAtlas::Mark bottom{{p.center[0], p.center[1], painAtlas().lower()[2]}};
    EXPECT_NEAR(p.unitPoint(top)[1] * kHeight, 24.0f, 1e-3f);
    EXPECT_NEAR(p.unitPoint(bottom)[1] * kHeight, 1000.0f, 1e-3f);
}

TEST(PainAtlasPictures, ABoxAHairHighStillGivesAPicture) {
    // Accepted, since the scale is finite, but the surface's vertices then land at picture
    // coordinates beyond any integer's range, or infinite, which the fill must limit
    // before converting them.
    const float lowest = pain_test::bundledAtlas().catalogue.mesh("FJ2810")->bounds[0][2];
    const std::pair<float, float> heights[] = {
        {lowest, std::nextafter(lowest, 2 * lowest)},  // one step of a float: a scale of 10^7
        {0.0f, 1e-35f},                                // a scale of 10^38: infinite coordinates
    };
    for (const auto& [lower, upper] : heights) {
        SCOPED_TRACE(upper - lower);
        AnatomyAtlas catalogue = pain_test::bundledAtlas().catalogue;
        AnatomyMesh& record = pain_test::surfaceRecord(catalogue);
        record.bounds[0][2] = lower;
        record.bounds[1][2] = upper;
        const PainAtlas atlas(catalogue, pain_test::bundledAtlas().bytes());
        const Projection p = atlas.render(Viewpoint::front, std::stop_token());
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
        EXPECT_GT(p.scale, 1e6f);
    }
}

TEST(PainAtlasPictures, ACancelledRenderThrowsAndGivesNothing) {
    std::stop_source stop;
    stop.request_stop();
    std::optional<Projection> made;
    EXPECT_THROW(made = painAtlas().render(Viewpoint::front, stop.get_token()), Cancelled);
    EXPECT_FALSE(made);
}

}  // namespace

}  // namespace varnholt
