// Whether a list of frames forms one regular, parallel stack, from metadata alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "volume/dicom_volume.h"
#include "volume_stacks.h"

namespace varnholt {

namespace {

// Describes small stacks as one tag map per slice, turns them into frames with MemoryStack and
// passes these to DICOMVolume::geometryCheck. The check either throws a DICOMError, whose text
// must equal one of these constants, or returns notes, the first frame's geometry and the step
// between slices. The helpers take a stack by value and return the changed copy, so calls can be
// nested in a table row while kTwo and kFive stay as they are. Texts are compared whole, so a
// change of wording in the check has to be made here too.
const std::string kTooFewFrames =
    "Для MPR нужны минимум два среза с ImagePositionPatient, ImageOrientationPatient и PixelSpacing";
// Expected ahead of the mixed-series refusal when both apply, but after the one for a first frame
// without geometry. The image type is matched in capitals: `mosaic` is accepted.
const std::string kMosaic =
    "Siemens MOSAIC требует предварительного разбора мозаики; доступен просмотр исходного изображения";
// An attribute present in one frame and absent from the other counts as a difference, whichever of
// the two has it, as the rescale type rows show. Spacing has a tolerance: 1.00005 against 1
// passes, 1.0002 does not.
const std::string kMixedSeries =
    "Срезы относятся к разным сериям или имеют несовместимую геометрию. Доступен просмотр кадров в 2D.";
// What counts is the step along the normal, and the limit itself is refused: 0.001 mm fails,
// 0.0011 passes. A step of 5 mm within the plane has no part along the normal and fails as well.
const std::string kCoincident = "Позиции срезов совпадают или некорректны. Проверьте разделение фаз и эхо.";
// Heights 0, 1, 2, 4, 5 have a mean step of 1.25, which puts the third slice at 2.5 instead of 2.
// With steps of 5 mm a slice at 10.04 is still accepted in place of 10, and one at 10.06 is not.
const std::string kIrregular = "Шаг срезов нерегулярный или есть пропуск. Для MPR требуется согласованная геометрия.";
// A note, not a refusal: the stack stays usable, as with the gap note below.
const std::string kTiltNote = "Наклон гентри сохранён в аффинной геометрии; MPR использует полную матрицу";
// Given when the step exceeds the first frame's slice thickness: 5 mm against 4 has a gap, 5
// against 5 has none. Thickness in later frames is not consulted, and a value that is zero, not a
// number or more than one number gives no note.
const std::string kGapNote = "Есть промежутки между срезами. Значения между ними интерполированы.";

/// The stack with attributes of one slice replaced or added.
std::vector<DICOMTags> with(std::vector<DICOMTags> stack, size_t slice, const DICOMTags& more) {
    // Indexing by key overwrites an attribute or adds it; the slice has to exist, as its index is
    // not checked.
    for (const auto& [key, value] : more) stack[slice][key] = value;
    return stack;
}

/// The same attributes set on every slice.
std::vector<DICOMTags> withAll(std::vector<DICOMTags> stack, const DICOMTags& more) {
    // The stack is moved into the call and assigned back, so it is whole again when the loop reads
    // its size.
    for (size_t i = 0; i < stack.size(); ++i) stack = with(std::move(stack), i, more);
    return stack;
}

std::vector<DICOMTags> without(std::vector<DICOMTags> stack, size_t slice, const std::string& key) {
    // Erasing a key the slice does not have changes nothing, so a misspelt key would leave the
    // stack intact.
    stack[slice].erase(key);
    return stack;
}

/// Slices at the given heights (mm) along the normal of an axial stack.
std::vector<DICOMTags> atHeights(const std::vector<double>& heights) {
    std::vector<DICOMTags> stack = axialStackTags(static_cast<int>(heights.size()));
    // DICOM separates the three coordinates with a backslash, so height 4 becomes `0\0\4`. fmt
    // writes the shortest digits that read back as the same double, which keeps heights such as
    // 0.0011 exact.
    for (size_t i = 0; i < heights.size(); ++i) stack[i]["00200032"] = fmt::format("0\\0\\{}", heights[i]);
    return stack;
}

// One row of the table. With a refusal set, the notes are not looked at, so such rows leave them
// empty.
struct CheckCase {
    const char* name;
    std::vector<DICOMTags> slices;
    std::string refusal;             // empty when the stack is accepted
    std::vector<std::string> notes;  // of an accepted stack
};

class GeometryCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(GeometryCheckTest, RefusesOrNotes) {
    const CheckCase& c = GetParam();
    const MemoryStack stack(c.slices);
    if (!c.refusal.empty()) {
        try {
            DICOMVolume::geometryCheck(stack.frames);
            // Reached only when nothing was thrown. An exception of another type passes the
            // handler below and is reported by GoogleTest as a failure.
            FAIL() << "accepted";
        } catch (const DICOMError& error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
        return;
    }
    const DICOMVolume::GeometryCheck check = DICOMVolume::geometryCheck(stack.frames);
    // Order counts in this comparison: where both notes apply, the tilt comes before the gap.
    EXPECT_EQ(check.notes, c.notes);
    // The first frame is the first one given, not the lowest: the descending stack 4, 3, 2, 1 must
    // report the slice at 4.
    EXPECT_EQ(check.first, stack.frames.front().geometry());
}

const std::vector<DICOMTags> kTwo = axialStackTags(2);
// Five slices 5 mm apart, the step against which the thickness rows are measured.
const std::vector<DICOMTags> kFive = axialStackTags(5, 5);

// Many rows come in pairs on either side of a limit, so a changed tolerance fails one of the two;
// rows with two defects fix which refusal wins. In StepNotFinite both heights are finite, but
// 1e308 - (-1e308) = 2e308 exceeds the largest double, about 1.8e308, and becomes infinite.
INSTANTIATE_TEST_SUITE_P(
    Stacks, GeometryCheckTest,
    testing::Values(
        CheckCase{"TwoFramesWithAStep", kTwo, "", {}},
        CheckCase{"OneFrame", axialStackTags(1), kTooFewFrames, {}},
        CheckCase{"FirstWithoutGeometry", without(kTwo, 0, "00200032"), kTooFewFrames, {}},
        CheckCase{"FirstWithoutGeometryBeforeMosaic",
                  with(without(kTwo, 0, "00280030"), 0, {{"00080008", "ORIGINAL\\PRIMARY\\MOSAIC"}}), kTooFewFrames,
                  {}},
        CheckCase{"Mosaic", withAll(kTwo, {{"00080008", "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC"}}), kMosaic, {}},
        CheckCase{"MosaicBeforeMixedSeries",
                  with(with(kTwo, 0, {{"00080008", "MOSAIC"}}), 1, {{"00280010", "3"}}), kMosaic, {}},
        CheckCase{"MosaicInLowerCase", withAll(kTwo, {{"00080008", "ORIGINAL\\PRIMARY\\mosaic"}}), "", {}},
        CheckCase{"SecondNotAnImage", with(kTwo, 1, {{"00280010", "0"}}), kMixedSeries, {}},
        CheckCase{"SecondWithoutGeometry", without(kTwo, 1, "00200037"), kMixedSeries, {}},
        CheckCase{"OtherRows", with(kTwo, 1, {{"00280010", "3"}}), kMixedSeries, {}},
        CheckCase{"OtherColumns", with(kTwo, 1, {{"00280011", "3"}}), kMixedSeries, {}},
        CheckCase{"OtherOrientation", with(kTwo, 1, {{"00200037", "1\\0\\0\\0\\0.9999\\0.01414"}}), kMixedSeries,
                  {}},
        CheckCase{"NearlySameOrientation",
                  with(kTwo, 1, {{"00200037", "1\\0\\0\\0\\0.999999998\\0.00005"}}), "", {}},
        CheckCase{"OtherRowSpacing", with(kTwo, 1, {{"00280030", "1.0002\\1"}}), kMixedSeries, {}},
        CheckCase{"OtherColumnSpacing", with(kTwo, 1, {{"00280030", "1\\1.0002"}}), kMixedSeries, {}},
        CheckCase{"SpacingWithinTolerance", with(kTwo, 1, {{"00280030", "1.00005\\0.99995"}}), "", {}},
        CheckCase{"TwoEchoes", with(withAll(kTwo, {{"00180086", "1"}}), 1, {{"00180086", "2"}}), kMixedSeries, {}},
        CheckCase{"OneEcho", withAll(kTwo, {{"00180086", "1"}}), "", {}},
        CheckCase{"RescaleTypeInOneFrame", with(kTwo, 1, {{"00281054", "HU"}}), kMixedSeries, {}},
        CheckCase{"RescaleTypeInFirstOnly", with(kTwo, 0, {{"00281054", "HU"}}), kMixedSeries, {}},
        CheckCase{"RescaleTypeInAll", withAll(kTwo, {{"00281054", "HU"}}), "", {}},
        CheckCase{"OtherPatient", with(kTwo, 1, {{"00100020", "P2"}}), kMixedSeries, {}},
        CheckCase{"OtherStudy", with(kTwo, 1, {{"0020000d", "9"}}), kMixedSeries, {}},
        CheckCase{"OtherSeries", with(kTwo, 1, {{"0020000e", "9"}}), kMixedSeries, {}},
        CheckCase{"OtherFrameOfReference", without(kTwo, 1, "00200052"), kMixedSeries, {}},
        CheckCase{"OtherModality", with(kTwo, 1, {{"00080060", "CT"}}), kMixedSeries, {}},
        CheckCase{"OtherImageType", with(kTwo, 1, {{"00080008", "DERIVED\\SECONDARY"}}), kMixedSeries, {}},
        CheckCase{"OtherTemporalPosition", with(kTwo, 1, {{"00200100", "2"}}), kMixedSeries, {}},
        CheckCase{"OtherPhotometric", with(kTwo, 1, {{"00280004", "MONOCHROME1"}}), kMixedSeries, {}},
        CheckCase{"OtherInstanceIsNoMismatch", with(kTwo, 1, {{"00080018", "7.7"}}), "", {}},
        CheckCase{"SamePosition", atHeights({3, 3}), kCoincident, {}},
        CheckCase{"StepAlongNormalExactlyTheLimit", atHeights({0, 0.001}), kCoincident, {}},
        CheckCase{"StepAlongNormalAboveTheLimit", atHeights({0, 0.0011}), "", {}},
        CheckCase{"StepWithinThePlane", with(kTwo, 1, {{"00200032", "5\\0\\0"}}), kCoincident, {}},
        CheckCase{"StepNotFinite", atHeights({-1e308, 1e308}), kCoincident, {}},
        CheckCase{"DescendingStack", atHeights({4, 3, 2, 1}), "", {}},
        CheckCase{"MissingMiddleSlice", atHeights({0, 1, 2, 4, 5}), kIrregular, {}},
        CheckCase{"SliceOffAlongTheNormalWithinTolerance", atHeights({0, 5, 10.04, 15, 20}), "", {}},
        CheckCase{"SliceOffAlongTheNormal", atHeights({0, 5, 10.06, 15, 20}), kIrregular, {}},
        CheckCase{"SliceShiftedWithinItsPlane", with(axialStackTags(3), 1, {{"00200032", "0.03\\0\\1"}}), kIrregular,
                  {}},
        CheckCase{"SliceShiftedWithinTolerance", with(axialStackTags(3), 1, {{"00200032", "0.01\\0\\1"}}), "", {}},
        CheckCase{"GapToThickness", withAll(kFive, {{"00180050", "4"}}), "", {kGapNote}},
        CheckCase{"NoGapToEqualThickness", withAll(kFive, {{"00180050", "5"}}), "", {}},
        CheckCase{"GapToThicknessOfFirstOnly", with(kFive, 0, {{"00180050", "4"}}), "", {kGapNote}},
        CheckCase{"ThicknessOfLaterFramesIgnored", with(kFive, 1, {{"00180050", "4"}}), "", {}},
        CheckCase{"ThicknessAbsent", kFive, "", {}},
        CheckCase{"ThicknessNotANumber", withAll(kFive, {{"00180050", "4mm"}}), "", {}},
        CheckCase{"ThicknessTwoNumbers", withAll(kFive, {{"00180050", "4\\4"}}), "", {}},
        CheckCase{"ThicknessZero", withAll(kFive, {{"00180050", "0"}}), "", {}},
        CheckCase{"TiltedStep", [] {
                      std::vector<DICOMTags> stack = axialStackTags(3);
                      // Origins (0, 0, 0), (0, 0.5, 5) and (0, 1, 10): the step leans from the
                      // normal by atan(0.5 / 5), about 5.7 degrees, enough for the note. The
                      // spacing is even, so the stack is not irregular.
                      for (int i = 0; i < 3; ++i) stack[i]["00200032"] = fmt::format("0\\{}\\{}", i * 0.5, i * 5);
                      return stack;
                  }(), "", {kTiltNote}},
        CheckCase{"TiltedStepWithGap", [] {
                      std::vector<DICOMTags> stack = withAll(axialStackTags(3), {{"00180050", "3"}});
                      // The same lean with a thickness of 3 mm under a step of about 5 mm, so both
                      // notes are due.
                      for (int i = 0; i < 3; ++i) stack[i]["00200032"] = fmt::format("0\\{}\\{}", i * 0.5, i * 5);
                      return stack;
                  }(), "", {kTiltNote, kGapNote}},
        CheckCase{"SlightlyTiltedStepGivesNoNote", [] {
                      std::vector<DICOMTags> stack = axialStackTags(3);
                      // The lean is atan(0.2 / 5), about 2.3 degrees, which is still below the
                      // angle that is noted.
                      for (int i = 0; i < 3; ++i) stack[i]["00200032"] = fmt::format("0\\{}\\{}", i * 0.2, i * 5);
                      return stack;
                  }(), "", {}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(GeometryCheck, ReturnsTheMeanStep) {
    // The single steps are 2.02, 1.98, 1.98 and 2.02, so the step of one pair alone would not give
    // the expected value. The slices at 12.02 and 15.98 lie 0.02 mm off an even progression, which
    // is tolerated.
    const MemoryStack stack(atHeights({10, 12.02, 14, 15.98, 18}));
    const DICOMVolume::GeometryCheck check = DICOMVolume::geometryCheck(stack.frames);
    // The mean is (18 - 10) / 4 = 2, compared exactly and not within a tolerance.
    EXPECT_EQ(check.step, DICOMVector(0, 0, 2));
    EXPECT_EQ(check.first.origin, DICOMVector(0, 0, 10));
}

}  // namespace

}  // namespace varnholt
