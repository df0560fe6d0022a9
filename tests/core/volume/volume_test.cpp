// Assembly of a volume from in-memory frames, its geometry and trilinear sampling.
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "volume/dicom_volume.h"
#include "volume_stacks.h"

namespace varnholt {

namespace {

// The refusal sentences are compared whole, so rewording one in the library means changing it here
// too.
const std::string kTooLarge = "Объём больше 128 млн вокселей. Откройте серию меньшего размера.";
// Expected when the three voxel steps span almost no space, as with pixels 0.0001 mm apart.
const std::string kDegenerate = "Вырожденная пространственная матрица";
// Expected for finite but huge positions such as 1e200, whose square no longer fits a double.
const std::string kOutOfRange = "Координаты DICOM вне числового диапазона";
// Expected when the decoded document no longer agrees with the one the frame was opened with, in
// identity, shape, position or series.
const std::string kChanged = "Снимок изменился после открытия серии. Повторите импорт.";
const std::string kColour = "MPR этой версии работает с монохромными сериями; цветные изображения доступны в 2D";
// Expected when neither the attributes nor the samples can give a display window, because each
// sample is NaN or padding.
const std::string kNoValues = "Серия не содержит измеряемых пикселей";
const std::string kMixedSeries =
    "Срезы относятся к разным сериям или имеют несовместимую геометрию. Доступен просмотр кадров в 2D.";

// Marks a sample that has no value; the window search skips it and interpolation answers nothing
// when it needs one.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Takes the stack by value, so the caller's copy stays as it was. A key already in a slice is
// replaced and a new one is added, which lets a test override a default of axialSliceTags.
std::vector<DICOMTags> withAll(std::vector<DICOMTags> stack, const DICOMTags& more) {
    for (DICOMTags& slice : stack)
        for (const auto& [key, value] : more) slice[key] = value;
    return stack;
}

// Turns the outcome of a build into text, so one EXPECT_EQ covers both refusal and success. Only
// DICOMError is caught: an exception of another type leaves the function and fails the test
// instead of passing for a refusal.
std::string refusal(const MemoryStack& stack) {
    try {
        stack.build();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "built";
}

// Compares component by component, for results that went through a matrix inverse and so carry
// rounding; values that must be exact are compared with EXPECT_EQ instead.
void expectNear(DICOMVector actual, DICOMVector expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// 3 columns × 2 rows × 3 slices; voxel (x, y, z) holds x + 10 y + 100 z. Columns 0.25 mm
/// apart, rows 0.5 mm, slices 2 mm; origin (10, 20, 30).
MemoryStack layoutStack() {
    // The arguments are 3 slices, spacing 2, 3 columns, 2 rows. Pixel spacing names the distance
    // between rows first, so "0.5\0.25" gives a yStep of 0.5 and an xStep of 0.25.
    std::vector<DICOMTags> slices = withAll(axialStackTags(3, 2, 3, 2), {{"00280030", "0.5\\0.25"}});
    std::vector<std::vector<float>> values;
    for (int z = 0; z < 3; ++z) {
        // Replaces the position that axialSliceTags wrote, giving heights 30, 32 and 34, so that a
        // mix-up of origin components would show.
        slices[z]["00200032"] = fmt::format("10\\20\\{}", 30 + 2 * z);
        // Samples are appended with x running fastest, then y. The three decimal digits of a value
        // are its z, y and x, so a misplaced sample tells where it came from: 112 belongs to voxel
        // (2, 1, 1).
        values.push_back({});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) values.back().push_back(static_cast<float>(x + 10 * y + 100 * z));
    }
    return MemoryStack(slices, values);
}

TEST(VolumeAssembly, StacksFramesInOrderWithTheirGeometry) {
    const MemoryStack stack = layoutStack();
    const DICOMVolume volume = stack.build();

    EXPECT_EQ(volume.dimensions, (std::array<int, 3>{3, 2, 3}));
    ASSERT_TRUE(volume.values);
    ASSERT_EQ(volume.values->size(), 18u);
    EXPECT_EQ(volume.values->capacity(), volume.values->size());  // reserved once, never grown
    // The flat index is x + columns × (y + rows × z). The last voxel (2, 1, 2) is at 2 + 3 × (1 +
    // 2 × 2) = 17 of 18 and holds 212.
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ((*volume.values)[x + 3 * (y + 2 * z)], x + 10 * y + 100 * z);

    EXPECT_EQ(volume.origin, DICOMVector(10, 20, 30));
    EXPECT_EQ(volume.xStep, DICOMVector(0.25, 0, 0));
    EXPECT_EQ(volume.yStep, DICOMVector(0, 0.5, 0));
    EXPECT_EQ(volume.zStep, DICOMVector(0, 0, 2));
    // Bit 0 of a corner's number selects the last column, bit 1 the last row and bit 2 the last
    // slice. Corners are voxel centres: three columns 0.25 apart reach 10 + 2 × 0.25 = 10.5, not
    // 10.75.
    EXPECT_EQ(volume.corners[0], DICOMVector(10, 20, 30));
    EXPECT_EQ(volume.corners[1], DICOMVector(10.5, 20, 30));
    EXPECT_EQ(volume.corners[2], DICOMVector(10, 20.5, 30));
    EXPECT_EQ(volume.corners[4], DICOMVector(10, 20, 34));
    EXPECT_EQ(volume.corners[7], DICOMVector(10.5, 20.5, 34));
    EXPECT_EQ(volume.minimum, DICOMVector(10, 20, 30));
    EXPECT_EQ(volume.maximum, DICOMVector(10.5, 20.5, 34));
    EXPECT_EQ(volume.center(), DICOMVector(10.25, 20.25, 32));
    // The smallest of the three spacings 0.25, 0.5 and 2 is taken.
    EXPECT_EQ(volume.sliceStep(), 0.25);
    // The stack carries no units attribute, so this is the fallback text.
    EXPECT_EQ(volume.units, "усл. ед.");
    EXPECT_FALSE(volume.monochrome1);
    EXPECT_TRUE(volume.notes.empty());
    EXPECT_EQ(*stack.decodes, 3);

    EXPECT_EQ(volume.voxel(volume.corners[7]), DICOMVector(2, 1, 2));
    // The point lies at voxel (1.5, 0.5, 1), so the layout formula gives 1.5 + 5 + 100. The next
    // point is at z index 2.25, past the last slice 2, and has no value.
    EXPECT_EQ(volume.sample(DICOMVector(10.375, 20.25, 32)), 1.5f + 5 + 100);
    EXPECT_EQ(volume.sample(DICOMVector(10, 20, 34.5)), std::nullopt);
}

// The units text is passed on as written, and MONOCHROME1 sets the polarity flag that the layout
// test expects to be off.
TEST(VolumeAssembly, TakesUnitsAndPolarityOfTheFirstImage) {
    std::vector<DICOMTags> slices = withAll(axialStackTags(2), {{"00281054", "HU"}});
    slices[0]["00280004"] = slices[1]["00280004"] = "MONOCHROME1";
    const DICOMVolume volume = MemoryStack(slices).build();
    EXPECT_EQ(volume.units, "HU");
    EXPECT_TRUE(volume.monochrome1);
}

TEST(VolumeAssembly, ObliqueTiltedStackMapsPatientPointsBackToVoxels) {
    // Rows turned 30° about z, slices stepping along the normal and sideways.
    std::vector<DICOMTags> slices =
        withAll(axialStackTags(4, 1, 3, 2),
                {{"00200037", "0.8660254037844387\\0.5\\0\\-0.5\\0.8660254037844387\\0"}, {"00280030", "0.7\\0.4"}});
    // The step between slices is (1, 0, 3) while the normal of the rows is the z axis, so each
    // slice also moves 1 mm sideways. This shear is what produces the note about gantry tilt.
    for (int z = 0; z < 4; ++z) slices[z]["00200032"] = fmt::format("{}\\-3\\{}", 1 + z, 3 * z);
    const DICOMVolume volume = MemoryStack(slices).build();

    EXPECT_EQ(volume.notes, std::vector<std::string>{"Наклон гентри сохранён в аффинной геометрии; MPR использует "
                                                     "полную матрицу"});
    EXPECT_EQ(volume.zStep, DICOMVector(1, 0, 3));
    // Of the column spacing 0.4, the row spacing 0.7 and the slice distance 3 along the normal,
    // the smallest wins.
    EXPECT_DOUBLE_EQ(volume.sliceStep(), 0.4);
    // The patient point is computed forward by hand from origin and steps, then mapped back, so
    // the inverse matrix is checked against independent arithmetic at the first voxel, the last
    // voxel and a point between voxels.
    for (const DICOMVector v : {DICOMVector(0, 0, 0), DICOMVector(2, 1, 3), DICOMVector(1.25, 0.5, 2.75)}) {
        const DICOMVector patient = volume.origin + volume.xStep * v.x + volume.yStep * v.y + volume.zStep * v.z;
        expectNear(volume.voxel(patient), v);
        // A displacement has no origin: the voxel change of the same patient offset.
        expectNear(volume.voxelDisplacement(patient - volume.origin), v);
    }
    // Each step is one voxel along its own axis. With the sheared zStep this holds only if the
    // full inverse is used, not a projection on each axis.
    expectNear(volume.voxelDisplacement(volume.xStep), DICOMVector(1, 0, 0));
    expectNear(volume.voxelDisplacement(volume.yStep), DICOMVector(0, 1, 0));
    expectNear(volume.voxelDisplacement(volume.zStep), DICOMVector(0, 0, 1));
    // Bits of k pick the end of each axis, so corner 5 (binary 101) must map to (2, 0, 3).
    for (int k = 0; k < 8; ++k)
        expectNear(volume.voxel(volume.corners[k]), DICOMVector(k & 1 ? 2 : 0, k & 2 ? 1 : 0, k & 4 ? 3 : 0));
    // The bounds are taken over the corners and need not start at the origin: rows turned by 30°
    // put corner 2 at x = 1 − 0.7 × 0.5 = 0.65, below the origin's 1.
    for (const DICOMVector& c : volume.corners) {
        EXPECT_LE(volume.minimum.x, c.x);
        EXPECT_GE(volume.maximum.z, c.z);
    }
}

TEST(VolumeAssembly, SliceStepIsTheStepAlongTheNormalWhenSmallest) {
    std::vector<DICOMTags> slices = withAll(axialStackTags(3), {{"00280030", "2\\3"}});
    // The slice step (0.5, 0, 0.75) is about 0.90 long, but only its 0.75 along the normal counts.
    // That is below the pixel spacings 2 and 3, so it becomes the expected step.
    for (int z = 0; z < 3; ++z) slices[z]["00200032"] = fmt::format("{}\\0\\{}", 0.5 * z, 0.75 * z);
    const DICOMVolume volume = MemoryStack(slices).build();
    EXPECT_DOUBLE_EQ(volume.sliceStep(), 0.75);
}

// One way of finding the default window: from attributes, from the range of values, or not at all.
struct WindowCase {
    const char* name;
    DICOMTags tags;                     // on every slice
    std::vector<float> values;          // of both 2 × 2 slices, 8 in all
    std::optional<DICOMWindow> window;  // nothing: refused for lack of values
};

class DefaultWindowTest : public testing::TestWithParam<WindowCase> {};

// The eight values are cut into two slices of four, so a range can have its minimum and maximum in
// either slice. A case without a window expects the whole build to be refused.
TEST_P(DefaultWindowTest, FromFirstImageOrValueRange) {
    const WindowCase& c = GetParam();
    const std::vector<float> first(c.values.begin(), c.values.begin() + 4);
    const std::vector<float> second(c.values.begin() + 4, c.values.end());
    const MemoryStack stack(withAll(axialStackTags(2), c.tags), {first, second});
    if (!c.window) {
        EXPECT_EQ(refusal(stack), kNoValues);
        return;
    }
    EXPECT_EQ(stack.build().defaultWindow, *c.window);
}

// Without window attributes the expected width is max − min + 1, but at least 2, and the centre is
// (min + max + 1) / 2. For −20 to 50 this is 71 and 15.5; a constant 7 gives centre 7.5 and width
// 2. NaN is left out of the range, so 2 and 4 among NaN give 3.5 and 3. Attributes come first: the
// sigmoid case builds although no sample has a value. In PaddingOnly each sample equals the
// padding value 0, which leaves nothing to measure.
INSTANTIATE_TEST_SUITE_P(
    Volumes, DefaultWindowTest,
    testing::Values(
        WindowCase{"FromAttributes",
                   {{"00281050", "40"}, {"00281051", "400"}},
                   {0, 1, 2, 3, 4, 5, 6, 7},
                   DICOMWindow{40, 400, false, false}},
        WindowCase{"SigmoidFromAttributes",
                   {{"00281050", "40"}, {"00281051", "0.5"}, {"00281056", "SIGMOID"}},
                   {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN},
                   DICOMWindow{40, 0.5, true, false}},
        WindowCase{"ByteRange", {}, {0, 255, 12, 100, 3, 4, 5, 6}, DICOMWindow{128, 256, false, false}},
        WindowCase{"RangeOverAllSlices", {}, {10, 10, 10, 10, -20, 10, 10, 50}, DICOMWindow{15.5, 71, false, false}},
        WindowCase{"Constant", {}, {7, 7, 7, 7, 7, 7, 7, 7}, DICOMWindow{7.5, 2, false, false}},
        WindowCase{
            "MissingValuesSkipped", {}, {kNaN, 2, kNaN, kNaN, kNaN, kNaN, 4, kNaN}, DICOMWindow{3.5, 3, false, false}},
        WindowCase{"PaddingOnly", {{"00280120", "0"}}, {0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        WindowCase{"NoFiniteValue", {}, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, std::nullopt}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

/// Documents of `frames` frames each, one position per frame, continuing the heights.
DICOMDocumentRef multiFrameDocument(const std::string& url, const std::vector<double>& heights) {
    // Starts from the attributes of a single slice and removes the shared position, so that each
    // frame's height can come only from its own entry in frameTags.
    DICOMTags tags = axialSliceTags(0, 1);
    tags.erase("00200032");
    tags["00280008"] = std::to_string(heights.size());
    std::vector<DICOMTags> frameTags;
    for (double h : heights) frameTags.push_back({{"00200032", fmt::format("0\\0\\{}", h)}});
    return std::make_shared<const DICOMDocument>(DICOMDocument{url, tags, frameTags, {}, {}});
}

TEST(VolumeAssembly, DecodesEachRunOfFramesOfOneFileOnce) {
    const DICOMDocumentRef a = multiFrameDocument("file:///a.dcm", {0, 1, 4});
    const DICOMDocumentRef b = multiFrameDocument("file:///b.dcm", {2, 3});
    std::map<std::string, DICOMDecoded> files;
    // Each file holds one constant over all its frames, 3 × 4 samples of 1 and 2 × 4 of 2, so the
    // assembled values show which file a slice came from.
    files["file:///a.dcm"] = DICOMDecoded{*a, 1, std::make_shared<const std::vector<float>>(12, 1.0f), 255, nullptr};
    files["file:///b.dcm"] = DICOMDecoded{*b, 1, std::make_shared<const std::vector<float>>(8, 2.0f), 255, nullptr};
    std::vector<std::string> decoded;
    const auto decode = [&](const DICOMDocument& document) {
        decoded.push_back(document.url);
        return files.at(document.url);
    };

    // Ordered by height 0 to 4, the frames go a, a, b, b, a, so the first file is left and then
    // returned to.
    const std::vector<DICOMFrame> frames = {{a, 0}, {a, 1}, {b, 0}, {b, 1}, {a, 2}};
    const DICOMVolume volume = DICOMVolume::build(frames, decode);
    // Three decodes for five frames from two files: neighbouring frames share a decode, but a file
    // met again after another one is decoded anew.
    EXPECT_EQ(decoded, (std::vector<std::string>{"file:///a.dcm", "file:///b.dcm", "file:///a.dcm"}));
    EXPECT_EQ(*volume.values, (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1}));
}

// One difference between the attributes a frame was opened with and those its decode returns.
struct ChangeCase {
    const char* name;
    DICOMTags changed;  // attributes of the decoded second slice replaced (empty text: removed)
    std::string message;
};

class ChangedFileTest : public testing::TestWithParam<ChangeCase> {};

// Only the decoded copy of the middle slice is altered. The frames keep their opened documents,
// which is how a file replaced on disk after opening looks to the build.
TEST_P(ChangedFileTest, IsRefused) {
    MemoryStack stack(axialStackTags(3));
    DICOMDecoded& second = stack.decoded.at(stack.frames[1].document->url);
    for (const auto& [key, value] : GetParam().changed) {
        if (value.empty())
            second.document.tags.erase(key);
        else
            second.document.tags[key] = value;
    }
    // Samples per pixel is set by the colour case alone, so its presence is enough to choose three
    // components.
    second.components = second.document.tag("00280002") ? 3 : 1;
    // The sample count follows the changed shape, for example 3 × 2 × 1 = 6 for OtherRows.
    // Otherwise a case could be refused for too few samples instead of for the change.
    second.samples = std::make_shared<const std::vector<float>>(
        static_cast<size_t>(second.document.rows() * second.document.columns() * second.components), 0.0f);
    EXPECT_EQ(refusal(stack), GetParam().message);
}

// The two cases that expect "built" show the limits of the comparison: an untouched file passes,
// and so does one whose display window alone differs. An attribute that appears or disappears
// counts as a change just as a new value does. Colour has its own sentence rather than the one for
// a changed file.
INSTANTIATE_TEST_SUITE_P(Volumes, ChangedFileTest,
                         testing::Values(ChangeCase{"Unchanged", {}, "built"},
                                         ChangeCase{"OtherInstance", {{"00080018", "9.9.9"}}, kChanged},
                                         ChangeCase{"InstanceRemoved", {{"00080018", ""}}, kChanged},
                                         ChangeCase{"OtherRows", {{"00280010", "3"}}, kChanged},
                                         ChangeCase{"OtherColumns", {{"00280011", "1"}}, kChanged},
                                         ChangeCase{"OtherPosition", {{"00200032", "0\\0\\1.5"}}, kChanged},
                                         ChangeCase{"GeometryRemoved", {{"00280030", ""}}, kChanged},
                                         ChangeCase{"OtherSeries", {{"0020000e", "5.5"}}, kChanged},
                                         ChangeCase{"EchoAdded", {{"00180086", "2"}}, kChanged},
                                         ChangeCase{
                                             "OtherWindowIsNoChange", {{"00281050", "1"}, {"00281051", "9"}}, "built"},
                                         ChangeCase{"Colour", {{"00280002", "3"}}, kColour}),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Here the frames' own documents already say RGB, unlike the Colour case above, where only the
// decoded one does. The 12 samples are 2 × 2 pixels of 3 components, so the data itself is
// complete.
TEST(VolumeAssembly, ColourSeriesIsRefused) {
    const std::vector<DICOMTags> slices = withAll(axialStackTags(2), {{"00280002", "3"}, {"00280004", "RGB"}});
    MemoryStack stack(slices);
    for (auto& [url, decoded] : stack.decoded) {
        decoded.components = 3;
        decoded.samples = std::make_shared<const std::vector<float>>(12, 0.0f);
    }
    EXPECT_EQ(refusal(stack), kColour);
}

// A type of its own, unrelated to DICOMError, so that catching it proves the build did not wrap or
// translate the exception.
struct DecodeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(VolumeAssembly, PassesDecodeAndFrameErrorsThrough) {
    const MemoryStack stack(axialStackTags(2));
    try {
        DICOMVolume::build(stack.frames, [](const DICOMDocument&) -> DICOMDecoded { throw DecodeFailure("gone"); });
        FAIL();
    } catch (const DecodeFailure& error) {
        EXPECT_STREQ(error.what(), "gone");
    }

    MemoryStack shortSamples(axialStackTags(2));
    // One sample short of the 2 × 2 the slice needs. The map is ordered by URL, so begin() is
    // slice 0.
    shortSamples.decoded.begin()->second.samples = std::make_shared<const std::vector<float>>(3, 0.0f);
    EXPECT_EQ(refusal(shortSamples), "Недостаточно данных для кадра DICOM");
}

// The second slice has 3 rows against 2. The untouched counter shows that the frames' attributes
// alone decide this, before any pixels are read.
TEST(VolumeAssembly, GeometryRefusalComesBeforeAnyDecode) {
    std::vector<DICOMTags> slices = axialStackTags(2);
    slices[1]["00280010"] = "3";
    const MemoryStack stack(slices);
    EXPECT_EQ(refusal(stack), kMixedSeries);
    EXPECT_EQ(*stack.decodes, 0);
}

// The counter is shared by each decode function the stack hands out, so it can be read after both
// builds. A stop requested beforehand allows no decode at all.
TEST(VolumeAssembly, StopsAtTheNextFrameWhenCancelled) {
    const MemoryStack stack(axialStackTags(3));
    std::stop_source before;
    before.request_stop();
    EXPECT_THROW(stack.build(before.get_token()), Cancelled);
    EXPECT_EQ(*stack.decodes, 0);

    std::stop_source during;
    const DICOMVolume::Decode decode = stack.decode();
    EXPECT_THROW(DICOMVolume::build(
                     stack.frames,
                     [&](const DICOMDocument& document) {
                         // The stop arrives inside the first decode, which still finishes and is
                         // counted; the build must notice it before decoding the second frame,
                         // hence a count of 1.
                         during.request_stop();
                         return decode(document);
                     },
                     during.get_token()),
                 Cancelled);
    EXPECT_EQ(*stack.decodes, 1);
}

// Thrown by the decode as a marker that the build got past its size check. With it the limit can
// be tested without supplying any pixels.
struct DecodeReached {};

TEST(VolumeAssembly, VoxelLimitIs128Million) {
    const auto attempt = [](int slices) {
        const std::vector<DICOMFrame> frames = memoryFrames(axialStackTags(slices, 1, 512, 512));
        DICOMVolume::build(frames, [](const DICOMDocument&) -> DICOMDecoded { throw DecodeReached{}; });
    };
    EXPECT_THROW(attempt(488), DecodeReached);  // 127 926 272 voxels pass the limit
    // One more slice makes 512 × 512 × 489 = 128 188 416 voxels, over the limit, so the refusal
    // must come before the decode; DecodeReached would not be caught here and would fail the test.
    try {
        attempt(489);
        FAIL();
    } catch (const DICOMError& error) {
        EXPECT_EQ(error.what(), kTooLarge);
    }
}

TEST(VolumeAssembly, RefusesDegenerateAndOutOfRangeGeometry) {
    // Steps of 0.0001, 0.0001 and 1 mm span a voxel of only 1e-8 mm³, too little for a usable
    // inverse matrix.
    EXPECT_EQ(refusal(MemoryStack(withAll(axialStackTags(2), {{"00280030", "0.0001\\0.0001"}}))), kDegenerate);

    // Both slices share the same far x, so the step between them is still 1 mm and only the
    // position itself is out of range.
    std::vector<DICOMTags> far = axialStackTags(2);
    for (int z = 0; z < 2; ++z) far[z]["00200032"] = fmt::format("1e200\\0\\{}", z);
    EXPECT_EQ(refusal(MemoryStack(far)), kOutOfRange);
}

/// 3 × 2 × 2 voxels:  slice 0   0  10  20     slice 1  100 110 120
///                            NaN  40  50              130 140 150
DICOMVolume interpolationVolume() {
    return MemoryStack(axialStackTags(2, 1, 3, 2), {{0, 10, 20, kNaN, 40, 50}, {100, 110, 120, 130, 140, 150}}).build();
}

struct InterpolationCase {
    const char* name;
    DICOMVector voxel;
    std::optional<float> value;
};

class InterpolationTest : public testing::TestWithParam<InterpolationCase> {};

TEST_P(InterpolationTest, Samples) {
    // Static, so that the volume is assembled once and shared by the cases; they only read it.
    static const DICOMVolume volume = interpolationVolume();
    EXPECT_EQ(volume.interpolate(GetParam().voxel), GetParam().value);
}

// Coordinates are doubles, unlike samples, hence a second NaN constant.
constexpr double kNaNCoordinate = std::numeric_limits<double>::quiet_NaN();

// Trilinear averages eight neighbours: 30 in slice 0 and 130 in slice 1 give 80. AlongZ is 50 +
// 0.25 × 100 = 75. A coordinate 0.00000005 outside the grid is still taken as the border, while
// 0.0000002 outside gives nothing. A fraction of 0.0000001 or less from a grid plane snaps to it,
// so a NaN on the other side is not touched; with 0.0000002 it takes part and the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Volumes, InterpolationTest,
    testing::Values(InterpolationCase{"GridPoint", {1, 0, 1}, 110.0f}, InterpolationCase{"AlongX", {0.5, 0, 0}, 5.0f},
                    InterpolationCase{"AlongZ", {2, 1, 0.25}, 75.0f},
                    InterpolationCase{"Trilinear", {1.5, 0.5, 0.5}, 80.0f},
                    InterpolationCase{"LastCornerIsItsOwnNeighbour", {2, 1, 1}, 150.0f},
                    InterpolationCase{"JustPastTheLastColumn", {2 + 0.00000005, 0, 0}, 20.0f},
                    InterpolationCase{
                        "JustPastAllLastPlanes", {2 + 0.00000005, 1 + 0.00000005, 1 + 0.00000005}, 150.0f},
                    InterpolationCase{"PastTheLastColumn", {2 + 0.0000002, 0, 0}, std::nullopt},
                    InterpolationCase{"PastTheLastRow", {0, 1 + 0.0000002, 0}, std::nullopt},
                    InterpolationCase{"PastTheLastSlice", {0, 0, 1 + 0.0000002}, std::nullopt},
                    InterpolationCase{"JustBeforeColumnZero", {-0.00000005, 0, 1}, 100.0f},
                    InterpolationCase{"BeforeColumnZero", {-0.000001, 0, 1}, std::nullopt},
                    InterpolationCase{"BeforeRowZero", {0, -0.000001, 1}, std::nullopt},
                    InterpolationCase{"BeforeSliceZero", {0, 0, -0.000001}, std::nullopt},
                    InterpolationCase{"NaNCoordinate", {kNaNCoordinate, 0, 0}, std::nullopt},
                    InterpolationCase{"GridPointBesideMissingValue", {0, 0, 0}, 0.0f},
                    InterpolationCase{"FractionAtToleranceKeepsLower", {0, 0.0000001, 0}, 0.0f},
                    InterpolationCase{"FractionAboveToleranceMeetsMissingValue", {0, 0.0000002, 0}, std::nullopt},
                    InterpolationCase{"FractionNearOneTakesUpper", {0.9999999, 1, 0}, 40.0f},
                    InterpolationCase{"FractionBelowNearOneMeetsMissingValue", {0.9999998, 1, 0}, std::nullopt},
                    InterpolationCase{"HalfwayToMissingValue", {0.5, 1, 0}, std::nullopt},
                    InterpolationCase{"MissingValue", {0, 1, 0}, std::nullopt}),
    [](const testing::TestParamInfo<InterpolationCase>& info) { return std::string(info.param.name); });

TEST(VolumeInterpolation, BlendsInDoubleFromFloatSamples) {
    // Blending in float would round after every step and give 187.86248779296875.
    const DICOMVolume volume = MemoryStack(axialStackTags(2), {{1000.0f, 0.1f, 0.3f, 1.0f}, {0, 0, 0, 0}}).build();
    // Widening 0.1f and 0.3f keeps their float rounding, as the volume stores floats; only the
    // blending is done in double. The rows come to about 750.025 and 0.475, and three quarters of
    // the way between them is 187.8625.
    const double row0 = 1000 + 0.25 * (static_cast<double>(0.1f) - 1000);
    const double row1 = static_cast<double>(0.3f) + 0.25 * (1 - static_cast<double>(0.3f));
    const float expected = static_cast<float>(row0 + 0.75 * (row1 - row0));
    // Pins the hand computation itself, so that the test cannot drift to the float result along
    // with the code.
    EXPECT_EQ(expected, 187.8625030517578f);
    EXPECT_EQ(volume.interpolate({0.25, 0.75, 0}), expected);
}

TEST(VolumeSlices, NearestSliceRoundsHalvesAwayFromZeroAndStaysJustOutside) {
    // Four slices 2 mm apart along z.
    const DICOMVolume volume =
        MemoryStack(axialStackTags(4, 2), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}).build();
    const DICOMVector origin = volume.origin;
    // Heights are divided by 2 and rounded: 2.99 gives 1.495 and slice 1, 3.0 gives 1.5 and slice
    // 2, and −1.0 gives −0.5 and slice −1. Results are held to −1 through 4, one step outside the
    // four slices, so even 1e300 cannot overflow the integer. NaN is answered with −1.
    for (const auto [z, slice] :
         {std::pair(0.0, 0), std::pair(2.0, 1), std::pair(2.99, 1), std::pair(3.0, 2), std::pair(-1.0, -1),
          std::pair(-0.99, 0), std::pair(-40.0, -1), std::pair(6.0, 3), std::pair(7.0, 4), std::pair(400.0, 4),
          std::pair(1e300, 4), std::pair(kNaNCoordinate, -1)})
        EXPECT_EQ(volume.nearestSlice(origin + DICOMVector{0.3, 0.7, z}), slice) << z;
}

// No frames were ever assembled here, so even the first voxel has no value to read.
TEST(VolumeInterpolation, NothingOnAnEmptyVolume) { EXPECT_EQ(DICOMVolume{}.interpolate({0, 0, 0}), std::nullopt); }

}  // namespace

}  // namespace varnholt
