// One native slice drawn for the label check: the grey frame, the label's outline over
// it, the count, the target voxel and the refusals, on small volumes drawn as pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "dicom/dicom_window.h"
#include "field_volumes.h"
#include "reconstruction/mri_mask_slice.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr std::uint8_t kLabel = 3;
constexpr std::uint8_t kOther = 5;
// The first three bytes differ from one another, so this colour can't be confused with a grey
// pixel, whose first three bytes are equal.
constexpr std::uint8_t kContour[4] = {80, 245, 178, 255};
const std::string kCheckLabel = "Проверьте выбранную метку и размеры маски.";
const std::string kTooLarge = "Кадр больше 4 Мп. Проверка контура в исходном разрешении недоступна.";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// A linear window over 0 … 255.
const DICOMWindow kByteWindow{128, 256};

/// The grey level of a finite value under a window, by its definition.
std::uint8_t greyOf(float value, const DICOMWindow& window = kByteWindow) {
    // The cast truncates: a normalized 0.5 gives 127.5 and so 127. The argument must be finite, as
    // converting NaN to an integer is undefined.
    return static_cast<std::uint8_t>(window.normalized(value) * 255);
}

/// One picture per slice, one string per volume row: '.' background, 'a' kLabel, 'b' kOther.
using Pictures = std::vector<std::vector<std::string>>;

// Flattens with x fastest, then rows, then slices, which is the voxel order of the volume. Rows
// must all have the same length, or later voxels shift out of place.
std::vector<std::uint8_t> maskOf(const Pictures& slices) {
    std::vector<std::uint8_t> mask;
    for (const auto& slice : slices)
        for (const std::string& row : slice)
            for (const char c : row) mask.push_back(c == 'a' ? kLabel : c == 'b' ? kOther : 0);
    return mask;
}

/// A volume the size of the pictures, voxel value x + 10 y + 100 z unless given.
struct Scene {
    // Must stay declared before the segmentation: members are initialised in declaration order,
    // and the segmentation is built from this volume.
    DICOMVolume volume;
    MRISegmentation segmentation;

    // The size is read from the first slice and its first row, so neither may be empty and the
    // other slices must match them. At least one voxel needs a label, because fromMask refuses a
    // mask of pure background.
    explicit Scene(
        const Pictures& slices, const FieldAxes& axes = {},
        std::function<float(int, int, int)> value = [](int x, int y,
                                                       int z) { return static_cast<float>(x + 10 * y + 100 * z); })
        : volume(fieldVolume(static_cast<int>(slices[0][0].size()), static_cast<int>(slices[0].size()),
                             static_cast<int>(slices.size()), value, axes)),
          segmentation(MRISegmentation::fromMask(maskOf(slices), {}, volume)) {}

    MRIMaskSlice render(int slice, std::uint8_t label = kLabel, const DICOMWindow& window = kByteWindow) const {
        return MRIMaskSlice::render(volume, window, segmentation, label, slice);
    }
};

// Each pixel takes four bytes, and the row counts in the bitmap, which may run opposite to the
// volume's rows. With 6 columns, x = 4 in row 3 starts at byte 4 · (18 + 4) = 88.
const std::uint8_t* pixel(const std::vector<std::uint8_t>& image, const MRIMaskSlice& slice, int x, int row) {
    return image.data() + 4 * (static_cast<std::size_t>(row) * slice.columns + x);
}

/// The contour image as a picture in bitmap rows: '#' the contour colour, '.' the source
/// pixel unchanged, '?' anything else.
std::vector<std::string> outline(const MRIMaskSlice& slice) {
    std::vector<std::string> rows;
    for (int row = 0; row < slice.rows; ++row) {
        std::string line;
        for (int x = 0; x < slice.columns; ++x) {
            const std::uint8_t* drawn = pixel(*slice.contour, slice, x, row);
            const std::uint8_t* grey = pixel(*slice.source, slice, x, row);
            // The contour colour is tested before the comparison with the source, and a '?' in a
            // failed comparison marks a pixel that is neither of the two.
            line += std::equal(drawn, drawn + 4, kContour) ? '#' : std::equal(drawn, drawn + 4, grey) ? '.' : '?';
        }
        rows.push_back(line);
    }
    return rows;
}

// Turns the outcome into text so that one comparison covers both: the error's message, or
// "rendered" when nothing was thrown. Exceptions of other types pass through and fail the test.
std::string refusal(const Scene& scene, std::uint8_t label, int slice) {
    try {
        scene.render(slice, label);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "rendered";
}

const Pictures kEmpty3x3{{"...", "...", "..."}};

}  // namespace

// A label voxel is outlined when one of its four neighbours in the slice lacks the label or lies
// beyond the slice's edge. Full or empty slices placed on both sides show that neighbours along z
// have no say.
TEST(MRIMaskSlice, OutlinesTheBoundaryVoxelsOfTheLabelOnTheSlice) {
    struct Case {
        const char* name;
        Pictures slices;  // the rendered slice is slice 1
        std::vector<std::string> outline;
        // Counts all voxels of the label on the slice, including those inside the outline: the
        // full 6 × 4 slice has 24, of which 16 are drawn.
        std::int64_t count;
    };
    const std::vector<std::string> blank(6, "......");
    const Case cases[] = {
        {"label only on other slices and other labels on this one",
         {{"......", ".aaaa.", ".aaaa.", "......"},
          {"bbbbbb", "b....b", "b....b", "bbbbbb"},
          {"......", ".aaaa.", ".aaaa.", "......"}},
         {"......", "......", "......", "......"},
         0},
        {"a whole slice between whole slices: only the edge voxels",
         {{"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"},
          {"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"},
          {"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"}},
         {"######", "#....#", "#....#", "######"},
         24},
        {"one voxel thick, bent and with a lone voxel",
         {{"......", "......", "......", "......"},
          {"aaaa..", "...a..", "...a.a", "......"},
          {"......", "......", "......", "......"}},
         {"####..", "...#..", "...#.#", "......"},
         7},
        {"a thick block is hollow; diagonals and neighbouring slices do not count",
         {{"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"},
          {"b.....", ".aaaa.", ".aaaa.", ".aaaa.", "......"},
          {"......", "......", "......", "......", "......"}},
         {"......", ".####.", ".#..#.", ".####.", "......"},
         12},
        {"a cross: its centre is inside, as diagonal neighbours do not count",
         {{"aaaaa", "aaaaa", "aaaaa", "aaaaa", "aaaaa"},
          {".....", "..a..", ".aaa.", "..a..", "....."},
          {"aaaaa", "aaaaa", "aaaaa", "aaaaa", "aaaaa"}},
         {".....", "..#..", ".#.#.", "..#..", "....."},
         5},
        {"another label as a neighbour makes a boundary voxel",
         {{"......", "......", "......", "......", "......"},
          {"......", ".abaa.", ".aaaa.", ".aaaa.", "......"},
          {"......", "......", "......", "......", "......"}},
         {"......", ".#.##.", ".##.#.", ".####.", "......"},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene(c.slices);
        const MRIMaskSlice slice = scene.render(1);
        EXPECT_EQ(outline(slice), c.outline);
        EXPECT_EQ(slice.count, c.count);
        // A target exists exactly when the slice holds the label, even if a neighbouring slice is
        // full of it.
        EXPECT_EQ(slice.targetIndex.has_value(), c.count > 0);
        EXPECT_EQ(slice.slice, 1);
        EXPECT_EQ(slice.label, kLabel);
        // The pictures can be compared row for row because bitmap and volume rows run the same way
        // on these axes.
        EXPECT_FALSE(slice.flipped);
        if (c.count == 0) {
            // With nothing to outline, the two images must agree byte for byte, and asking for the
            // target gives an empty optional.
            EXPECT_EQ(*slice.contour, *slice.source);
            EXPECT_FALSE(slice.target(scene.volume, scene.segmentation, kLabel, 1));
        }
    }
}

TEST(MRIMaskSlice, DrawsTheWindowedGreyFrame) {
    const DICOMWindow sigmoid{0, 4, true};
    struct Case {
        const char* name;
        float value;
        DICOMWindow window;
        bool monochrome1;
        std::uint8_t grey;
    };
    // In DICOM's linear function centre 100.5 and width 201 span a ramp from 0 to 200. The value
    // 150.5 normalizes to 0.7525, inverts to 0.2475 and truncates to 63. NaN has to be 0 under
    // MONOCHROME1 as well, where inverting an already black pixel would turn it white.
    const Case cases[] = {
        {"the middle of the window", 100, {100.5, 201}, false, 127},
        {"below the window", -5, {100.5, 201}, false, 0},
        {"above the window", 300, {100.5, 201}, false, 255},
        {"MONOCHROME1 above the window is black", 300, {100.5, 201}, true, 0},
        {"MONOCHROME1 below the window is white", -5, {100.5, 201}, true, 255},
        {"MONOCHROME1 above the middle", 150.5, {100.5, 201}, true, 63},
        {"NaN", kNaN, {100.5, 201}, false, 0},
        {"NaN under MONOCHROME1", kNaN, {100.5, 201}, true, 0},
        {"infinity", kInfinity, {100.5, 201}, true, 0},
        {"a sigmoid window", 0, sigmoid, false, 127},
        {"a sigmoid window far above", 100, sigmoid, false, 255},
        {"a sigmoid window under MONOCHROME1", 100, sigmoid, true, 0},
        {"NaN under a sigmoid window", kNaN, sigmoid, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene({{".a.", "...", "..."}}, {}, [&](int, int, int) { return c.value; });
        // Set after the scene is built, as its constructor has no parameter for it; render reads
        // the volume afterwards and so sees the change.
        scene.volume.monochrome1 = c.monochrome1;
        const MRIMaskSlice slice = scene.render(0, kLabel, c.window);
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 3; ++x) {
                const std::uint8_t* source = pixel(*slice.source, slice, x, row);
                // All four bytes are compared: three equal greys and a last byte of 255, whatever
                // the voxel's value, NaN included.
                EXPECT_EQ(std::vector<std::uint8_t>(source, source + 4),
                          (std::vector<std::uint8_t>{c.grey, c.grey, c.grey, 255}));
            }
    }
}

TEST(MRIMaskSlice, GreyLevelsAreTheWindowsNormalizedValue) {
    // Every value of a linear window's ramp and around it, against the definition.
    const int columns = 97, rows = 23;
    // The 97 × 23 = 2231 values climb in steps of 0.37 from −300 to about 525, which passes below,
    // through and above the ramps of the windows used.
    const auto value = [](int x, int y, int) { return static_cast<float>((x + columns * y) * 0.37 - 300); };
    for (const bool monochrome1 : {false, true})
        for (const DICOMWindow& window : {DICOMWindow{40, 400}, DICOMWindow{-12.25, 77.5}, DICOMWindow{3, 1}}) {
            SCOPED_TRACE(testing::Message() << window.center << " " << window.width << " " << monochrome1);
            // One label voxel closes each row because a mask without labels can't be built. The
            // greys are read from the source image, so the outline doesn't disturb them.
            Scene scene({std::vector<std::string>(rows, std::string(columns - 1, '.') + "a")}, {}, value);
            scene.volume.monochrome1 = monochrome1;
            const MRIMaskSlice slice = scene.render(0, kLabel, window);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x) {
                    const double n = window.normalized(value(x, y, 0));
                    // The inversion comes before scaling and truncation. Inverting the finished
                    // byte differs: for 0.5 it gives 255 − 127 = 128, not 127.
                    const auto grey = static_cast<std::uint8_t>((monochrome1 ? 1 - n : n) * 255);
                    ASSERT_EQ(pixel(*slice.source, slice, x, y)[0], grey) << x << ", " << y;
                }
        }
}

TEST(MRIMaskSlice, NaNIsBlackInBothImagesUnlessOnTheOutline) {
    const Scene scene({{"aaaa", "aaaa", "aaaa", "...."}}, {}, [](int x, int, int) { return x == 1 ? kNaN : 200.0f; });
    const MRIMaskSlice slice = scene.render(0);
    const std::vector<std::uint8_t> black{0, 0, 0, 255};
    // Copies the pixel into a vector so that a mismatch compares and prints all four bytes, not
    // pointers.
    const auto contourAt = [&](int x, int row) {
        const std::uint8_t* p = pixel(*slice.contour, slice, x, row);
        return std::vector<std::uint8_t>(p, p + 4);
    };
    EXPECT_EQ(contourAt(1, 1), black);                                              // interior
    EXPECT_EQ(contourAt(1, 0), std::vector<std::uint8_t>(kContour, kContour + 4));  // edge row
    EXPECT_EQ(contourAt(1, 3), black);                                              // background
    // Pixel (2, 1) has label neighbours on all four sides, so it shows its grey although the
    // column beside it is NaN.
    EXPECT_EQ(contourAt(2, 1), (std::vector<std::uint8_t>{greyOf(200), greyOf(200), greyOf(200), 255}));
}

TEST(MRIMaskSlice, FlipsRowsWhenTheRowStepPointsMostlyHeadwards) {
    struct Case {
        DICOMVector yStep;
        bool flipped;
    };
    // These rows flip when the step's z is positive and larger than the size of both x and y. The
    // tie (0.5, 0, 0.5) stays unflipped, and so does (0, 0, −1), which runs towards the feet.
    const Case cases[] = {
        {{0, 0, 1}, true},      {{0, 0, -1}, false},    {{0.6, 0, 0.8}, true},
        {{0, -0.6, 0.8}, true}, {{0.8, 0, 0.6}, false}, {{0, 0.8, 0.6}, false},
        {{0.5, 0, 0.5}, false}, {{0, 1, 0}, false},     {{1, 0, 0}, false},
    };
    const Pictures slices{{"......", ".aaa..", ".aaaa.", ".aa...", "......"}};
    const std::vector<std::string> volumeOutline{"......", ".###..", ".#.##.", ".##...", "......"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yStep.x << " " << c.yStep.y << " " << c.yStep.z);
        // Picks an axis perpendicular to the row step: the steps with an x part have no y part,
        // and the others have no x part.
        const DICOMVector xStep = c.yStep.x != 0 ? DICOMVector{0, 1, 0} : DICOMVector{1, 0, 0};
        const Scene scene(slices, {{}, xStep, c.yStep, xStep.cross(c.yStep)});
        const MRIMaskSlice slice = scene.render(0);
        EXPECT_EQ(slice.flipped, c.flipped);
        std::vector<std::string> drawn = outline(slice);
        // Puts the drawn rows back into volume order, so one expected picture serves both
        // directions.
        if (c.flipped) std::reverse(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, volumeOutline);
        // The source frame is flipped as well: volume row 1 (values 10 … 15).
        EXPECT_EQ(pixel(*slice.source, slice, 4, c.flipped ? 3 : 1)[0], greyOf(14));
        // The target index stays in volume order when the bitmap is flipped. The label's mean is
        // near (2.1, 1.9), so voxel (2, 2) wins at index 14 in both cases.
        EXPECT_EQ(slice.targetIndex, std::optional<std::int64_t>(2 * 6 + 2));
    }
}

TEST(MRIMaskSlice, RendersFramesUpToFourMegapixels) {
    const auto scene = [](int columns, int rows) {
        DICOMVolume volume = fieldVolume(columns, rows, 1, [](int x, int, int) { return float(x % 256); });
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(columns) * rows, 0);
        // Labels voxel (1, 1) alone, which keeps the mask valid and the expected count at 1.
        mask[static_cast<std::size_t>(columns) + 1] = kLabel;
        // The segmentation has to be built here, while the volume still holds its data; the next
        // line moves both into the pair.
        MRISegmentation segmentation = MRISegmentation::fromMask(std::move(mask), {}, volume);
        return std::pair{std::move(volume), std::move(segmentation)};
    };
    {
        // The enclosing block releases the volume and both 16 MiB images before the next frame is
        // made, and lets the names be used again.
        const auto [volume, segmentation] = scene(2048, 2048);
        const MRIMaskSlice slice = MRIMaskSlice::render(volume, kByteWindow, segmentation, kLabel, 0);
        EXPECT_EQ(slice.columns, 2048);
        EXPECT_EQ(slice.rows, 2048);
        EXPECT_EQ(slice.source->size(), 4u * 2048 * 2048);
        EXPECT_EQ(slice.contour->size(), 4u * 2048 * 2048);
        EXPECT_EQ(slice.count, 1);
        // The last pixel holds 2047 % 256 = 255, so a frame cut short or shifted by a column would
        // show here.
        EXPECT_EQ(pixel(*slice.source, slice, 2047, 2047)[0], greyOf(255));
    }
    // One more column makes 4,196,352 pixels, 2048 above the accepted 2048 × 2048 = 4,194,304.
    const auto [volume, segmentation] = scene(2049, 2048);
    const auto message = [&](std::uint8_t label, int slice) {
        try {
            MRIMaskSlice::render(volume, kByteWindow, segmentation, label, slice);
        } catch (const DICOMError& error) {
            return std::string(error.what());
        }
        return std::string("rendered");
    };
    EXPECT_EQ(message(kLabel, 0), kTooLarge);
    EXPECT_EQ(message(kLabel, 1), kCheckLabel);  // the label and slice are checked first
}

TEST(MRIMaskSlice, RefusesAnotherLabelSliceOrMaskSize) {
    const Scene scene({{"a..", "...", "..."}, {"...", ".a.", "b.."}});
    // The accepted call comes first, so each refusal below can be put down to the one argument
    // that changed.
    EXPECT_EQ(refusal(scene, kLabel, 1), "rendered");
    EXPECT_EQ(refusal(scene, 0, 1), kCheckLabel);
    EXPECT_EQ(refusal(scene, kLabel, 2), kCheckLabel);
    EXPECT_EQ(refusal(scene, kLabel, -1), kCheckLabel);
    EXPECT_EQ(refusal(scene, 9, 1), kCheckLabel);  // no statistics: not in the mask

    // A mask that does not cover the volume (a shorter one, or none at all).
    MRISegmentation shorter = scene.segmentation;
    // The volume has 3 · 3 · 2 = 18 voxels, one more than this mask. The statistics are still
    // those of the full mask, so label 3 looks present and the size alone is wrong.
    shorter.mask = std::make_shared<const std::vector<std::uint8_t>>(17, kLabel);
    MRISegmentation none = scene.segmentation;
    // The mask pointer becomes null while labels and statistics remain, so render has to test the
    // pointer before reading through it.
    none.mask.reset();
    for (const MRISegmentation* segmentation : {&shorter, &none}) {
        try {
            MRIMaskSlice::render(scene.volume, kByteWindow, *segmentation, kLabel, 0);
            ADD_FAILURE() << "rendered";
        } catch (const DICOMError& error) {
            EXPECT_EQ(error.what(), kCheckLabel);
        }
    }
}

TEST(MRIMaskSlice, TargetsTheLabelVoxelNearestTheLabelsCentreFirstInVolumeOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> slice;  // the label's only slice, so its centre lies in it
        FieldAxes axes;
        int x, y;  // the target
    };
    const Case cases[] = {
        {"a tie in one row goes to the lower column", {".....", ".....", ".a.a.", ".....", "....."}, {}, 1, 2},
        {"a tie in one column goes to the lower row", {".....", "..a..", ".....", "..a..", "....."}, {}, 2, 1},
        {"a tie across rows goes to the lower row", {".....", "...a.", ".....", ".a...", "....."}, {}, 3, 1},
        {"the nearest wins when met later", {"a....", ".....", ".....", "...a.", "....a"}, {}, 3, 3},
        // Centre (1, 4/3): 16/9 mm² to (1, 0), 9 + 4/9 to the others, which are nearer in voxels.
        {"distances are in millimetres", {".a.", "...", "a.a"}, {{}, {3, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty slice goes in front so that the target index must include a whole slice of
        // offset.
        const std::vector<std::string> empty(c.slice.size(), std::string(c.slice[0].size(), '.'));
        const Scene scene({empty, c.slice}, c.axes);
        const MRIMaskSlice slice = scene.render(1);
        const int columns = static_cast<int>(c.slice[0].size()), rows = static_cast<int>(c.slice.size());
        // For the first case this is 25 + 2 · 5 + 1 = 36: one slice, two rows and one column.
        EXPECT_EQ(slice.targetIndex, std::optional<std::int64_t>(columns * rows + c.y * columns + c.x));
    }

    // Every slice measures against the centre of all the label's voxels: this slice's own
    // centre would tie both voxels and give the first.
    const Scene stack({{"a....", ".....", "....."}, {".....", ".....", "a...."}, {"...a.", ".....", "a...."}});
    // The four voxels average to x = 0.75, y = 1. On slice 2 the squared in-plane distances in
    // voxels are 6.06 for (3, 0) and 1.56 for (0, 2), so the later voxel wins.
    EXPECT_EQ(stack.render(2).targetIndex, std::optional<std::int64_t>(2 * 15 + 10));
}

TEST(MRIMaskSlice, TargetIsTheVoxelCentreOnlyForTheRenderedArguments) {
    const FieldAxes axes{{-10, 20, 5}, {0.5, 0, 0}, {0, 0, -0.75}, {0, 2, 0}};
    const Scene scene({{"....", "....", "...."}, {"....", "..a.", "...."}, {"a...", "....", "...."}}, axes);
    const MRIMaskSlice slice = scene.render(1);
    ASSERT_EQ(slice.targetIndex, std::optional<std::int64_t>(12 + 4 + 2));
    const std::optional<DICOMVector> target = slice.target(scene.volume, scene.segmentation, kLabel, 1);
    ASSERT_TRUE(target);
    // Rows step along −z and slices along +y here, so voxel (2, 1, 1) adds 2 · 0.5 to x, 2 to y
    // and −0.75 to z. These numbers are exact in binary, which allows a comparison without
    // tolerance.
    EXPECT_EQ(*target, (DICOMVector{-10 + 1, 20 + 2, 5 - 0.75}));

    // Slice 2 does hold the label, yet the record was made for slice 1, so it gives no point.
    EXPECT_FALSE(slice.target(scene.volume, scene.segmentation, kLabel, 2));
    EXPECT_FALSE(slice.target(scene.volume, scene.segmentation, kLabel, 0));
    EXPECT_FALSE(slice.target(scene.volume, scene.segmentation, kOther, 1));
    EXPECT_FALSE(slice.target(scene.volume, scene.segmentation, 0, 1));
    // A mask whose voxel at the target now carries another label or none.
    for (const std::uint8_t now : {std::uint8_t{0}, kOther}) {
        std::vector<std::uint8_t> changed = *scene.segmentation.mask;
        // Index 18 is the target voxel. The label's other voxel on slice 2 stays, so the mask
        // still has a label when this one becomes 0.
        changed[18] = now;
        const MRISegmentation remasked = MRISegmentation::fromMask(changed, {}, scene.volume);
        EXPECT_FALSE(slice.target(scene.volume, remasked, kLabel, 1)) << int(now);
    }
    // A record made for another grid does not point outside this mask.
    MRIMaskSlice stale = slice;
    stale.slice = 3;
    // The mask has 4 · 3 · 3 = 36 voxels, so 36 is the first index past its end. Slice and label
    // agree with the record, which leaves the range check to refuse it.
    stale.targetIndex = 36;
    EXPECT_FALSE(stale.target(scene.volume, scene.segmentation, kLabel, 3));
}

TEST(MRIMaskSlice, StopsWhenCancelledAfterTheChecks) {
    const Scene scene({{"a..", "...", "..."}});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(MRIMaskSlice::render(scene.volume, kByteWindow, scene.segmentation, kLabel, 0, stop.get_token()),
                 Cancelled);
    // Label 0 is refused with DICOMError although stop was already requested, which shows that the
    // arguments are checked before cancellation.
    EXPECT_THROW(MRIMaskSlice::render(scene.volume, kByteWindow, scene.segmentation, 0, 0, stop.get_token()),
                 DICOMError);
}

}  // namespace varnholt
