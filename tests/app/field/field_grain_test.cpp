// The procedural grain of the atlas parts: made once per name, drawn from its generator
// in a fixed order, near white, opaque and seamless at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>

#include "field/field_grain.h"
#include "field/field_rig.h"

namespace varnholt {
namespace {

TEST(FieldGrain, IsMadeOncePerName) {
    FieldRig rig;
    const auto bone = rig.grain("field_bone");
    ASSERT_TRUE(bone);
    EXPECT_EQ(rig.grain("field_bone"), bone);
    const auto muscle = rig.grain("field_muscle");
    ASSERT_TRUE(muscle);
    EXPECT_NE(muscle, bone);
    EXPECT_EQ(bone->image.size(), QSize(kFieldGrainSize, kFieldGrainSize));
    EXPECT_EQ(bone->image.format(), QImage::Format_RGBA8888);
    EXPECT_TRUE(bone->srgb);
    EXPECT_EQ(bone->image, fieldGrainImage("field_bone"));
}

TEST(FieldGrain, TheFirstDrawOfTheBoneSeedNeedsNoWrap) {
    FieldGrainRandom random{713};
    const float r = random.next();
    EXPECT_EQ(random.state, 713u * 1664525u + 1013904223u);
    EXPECT_EQ(std::uint64_t(random.state), 713ull * 1664525ull + 1013904223ull);  // below 2³²
    EXPECT_GT(r, 0);
    EXPECT_LT(r, 0.03f);
    EXPECT_FLOAT_EQ(r, float((713ull * 1664525ull + 1013904223ull) >> 16) / 32768 - 1);
    // A later draw wraps modulo 2³².
    random.next();
    EXPECT_EQ(random.state, std::uint32_t((std::uint64_t(713u * 1664525u + 1013904223u) * 1664525u + 1013904223u)));
}

struct GrainCase {
    const char* name;
    int noise;  // the largest |h|: the octaves' amplitudes and the per-pixel 5

    friend std::ostream& operator<<(std::ostream& out, const GrainCase& c) { return out << c.name; }
};
const GrainCase kGrains[] = {
    {"field_bone", 8 + 6 + 5 + 5},
    {"field_disc", 8 + 6 + 5 + 5},
    {"field_muscle", 8 + 18 + 12 + 5},
};

class FieldGrainImage : public ::testing::TestWithParam<GrainCase> {};

TEST_P(FieldGrainImage, IsNearWhiteOpaqueAndVaries) {
    const QImage image = fieldGrainImage(GetParam().name);
    ASSERT_EQ(image.size(), QSize(kFieldGrainSize, kFieldGrainSize));
    const int bases[3] = {239, 237, 234};
    const double slopes[3] = {1, 1.12, 1.24};
    std::set<int> reds;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* pixel = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_GE(pixel[c], bases[c] - std::ceil(slopes[c] * GetParam().noise) - 1) << x << ", " << y;
            }
            ASSERT_EQ(pixel[3], 255) << x << ", " << y;
            reds.insert(pixel[0]);
        }
    }
    EXPECT_GT(reds.size(), 10u);
}

// Across the right and bottom edges the image continues as it does between any two
// neighbouring columns or rows: the lattices wrap.
TEST_P(FieldGrainImage, TilesAtTheEdges) {
    const QImage image = fieldGrainImage(GetParam().name);
    const auto red = [&image](int x, int y) { return int(image.constScanLine(y)[x * 4]); };
    const int n = kFieldGrainSize;
    const auto step = [&](bool across, int from, int to) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += std::abs(across ? red(from, i) - red(to, i) : red(i, from) - red(i, to));
        return sum / n;
    };
    for (const bool across : {true, false}) {
        SCOPED_TRACE(across ? "columns" : "rows");
        double inner = 0;
        for (int k = 0; k + 1 < n; ++k) inner += step(across, k, k + 1);
        inner /= n - 1;
        EXPECT_LT(step(across, n - 1, 0), 1.2 * inner);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FieldGrainImage, ::testing::ValuesIn(kGrains),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
