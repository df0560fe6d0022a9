// The procedural grain of the atlas parts: made once per name, near white, opaque,
// seamless at the edges and the same image from build to build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>

#include "field/field_grain.h"
#include "field/field_rig.h"
#include "support/sha256.h"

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

struct GrainCase {
    const char* name;
    int noise;           // the largest |h|: the octaves' amplitudes and the per-pixel 5
    QRgb firstPixel;     // the top left pixel, as the known-good image has it
    const char* sha256;  // of the known-good image's RGBA bytes, row by row

    friend std::ostream& operator<<(std::ostream& out, const GrainCase& c) { return out << c.name; }
};
const GrainCase kGrains[] = {
    {"field_bone", 8 + 6 + 5 + 5, qRgba(240, 238, 235, 255),
     "47d23de7b498e5a29c5b79fabf717652ba9473c023a8721a9105b5e55d1a6d6f"},
    {"field_disc", 8 + 6 + 5 + 5, qRgba(241, 239, 236, 255),
     "461db643dc7932c3ed1fae0a2dd32009ab9e9cc8f1c5aa990ed6c5e641ae2ae3"},
    {"field_muscle", 8 + 18 + 12 + 5, qRgba(230, 226, 222, 255),
     "83c51159cdb1486fa0aa75631c425677693c2478eac23cba2f30905fb5f5235b"},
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

// The generator, its seeds and its order of draws are pinned by the image they make.
TEST_P(FieldGrainImage, IsTheKnownImage) {
    const QImage image = fieldGrainImage(GetParam().name);
    ASSERT_EQ(image.bytesPerLine(), kFieldGrainSize * 4);
    EXPECT_EQ(image.pixel(0, 0), GetParam().firstPixel) << std::hex << image.pixel(0, 0);
    EXPECT_EQ(sha256Hex(image.constBits(), std::size_t(image.sizeInBytes())), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldGrainImage, ::testing::ValuesIn(kGrains),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
