/*
 * Checks how a stack of parallel frames becomes a list of entries sorted along a shared normal,
 * and how that list is searched by point, by parallel frame, or by a point picked on a crossing
 * frame. The frames are built in memory by laying tag sets over each other, so a case can change a
 * single attribute of an otherwise matching stack. Building the index gives an empty optional when
 * the frames do not form one stack, so the tests check for a value before reading entries. The
 * searches then run on that index, and their results name a frame's place in the input list, not
 * its rank after sorting.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../dicom/memory_documents.h"
#include "volume/dicom_slice_index.h"

namespace varnholt {

namespace {

using namespace std::string_literals;

/// Frame of reference, patient, study and series shared by the frames of one stack.
DICOMTags stackTags() {
    // The issuer of the patient ID (00100021) is left out, which is why the identity in the
    // single-frame test has empty text in second place.
    return {{"00200052", "1.2.3"},    {"00100020", "P1"}, {"00100010", "DOE^JANE"},
            {"00100030", "19700101"}, {"00100040", "F"},  {"0020000d", "1.9"},
            {"0020000e", "1.9.1"},    {"00280010", "10"}, {"00280011", "10"}};
}

/// A 10 × 10 axial frame, 1 mm pixels, first pixel at (x, y, z): its rectangle spans
/// x − 0.5 … x + 9.5 and y − 0.5 … y + 9.5.
DICOMFrame axialFrame(double z, const DICOMTags& more = {}, double x = 0, double y = 0) {
    // Later tags replace earlier ones, so a case passed in `more` can override the plane as well
    // as the stack tags, such as an orientation of "bad".
    const DICOMTags tags = withTags(withTags(stackTags(), planeTags("1\\0\\0\\0\\1\\0", x, y, z)), more);
    return DICOMFrame{memoryDocument("file:///axial", tags), 0};
}

/// A sagittal frame (rows running down towards the feet) of the given size through x,
/// first pixel at (x, y, z).
DICOMFrame sagittalFrame(int size, double x, double y, double z, const DICOMTags& more = {}) {
    const auto side = std::to_string(size);
    // Rows run along +y and columns along −z, so the plane is perpendicular to x. With size 20 and
    // a first pixel at z = 10, the last pixel is at z = −9. The series differs from the axial
    // stack's, as a crossing series would.
    DICOMTags tags = withTags(withTags(stackTags(), planeTags("0\\1\\0\\0\\0\\-1", x, y, z)),
                              {{"0020000e", "1.9.2"}, {"00280010", side}, {"00280011", side}});
    // Applied last so that a case can replace even the size and series set above.
    tags = withTags(tags, more);
    return DICOMFrame{memoryDocument("file:///sagittal", tags), 0};
}

/// Orientation and position of an axial-like plane at z = 1 tilted about the x axis.
DICOMTags tilted(double radians) {
    // The second direction (0, cos, sin) keeps unit length and stays at right angles to x, so the
    // tilt is the sole difference from an axial frame at z = 1.
    return planeTags(fmt::format("1\\0\\0\\0\\{}\\{}", std::cos(radians), std::sin(radians)), 0, 0, 1);
}

// Keeps the order of the heights, so an entry's index can be read as a place in this list.
std::vector<DICOMFrame> axialStack(const std::vector<double>& heights) {
    std::vector<DICOMFrame> frames;
    for (double z : heights) frames.push_back(axialFrame(z));
    return frames;
}

// Distances along the normal in entry order, counted from the first frame passed in, which need
// not be the lowest one.
std::vector<double> positions(const DICOMSliceIndex& index) {
    std::vector<double> result;
    for (const auto& entry : index.entries) result.push_back(entry.position);
    return result;
}

// Input places in entry order; together with the positions they show how sorting moved the frames.
std::vector<int> indices(const DICOMSliceIndex& index) {
    std::vector<int> result;
    for (const auto& entry : index.entries) result.push_back(entry.index);
    return result;
}

}  // namespace

// The position is 0 although the frame lies at z = 7, because positions are measured from the
// first frame's own centre.
TEST(DICOMSliceIndex, SingleFrameGivesOneEntryAtItsCentre) {
    const auto index = DICOMSliceIndex::fromFrames({axialFrame(7)});
    ASSERT_TRUE(index);
    // Centre of pixels 0 to 9 at 1 mm: 9 × 0.5 = 4.5.
    EXPECT_EQ(index->origin, DICOMVector(4.5, 4.5, 7));
    EXPECT_EQ(index->normal, DICOMVector(0, 0, 1));
    EXPECT_EQ(positions(*index), std::vector<double>{0});
    EXPECT_EQ(indices(*index), std::vector<int>{0});
    // The field vectors reach from the centre to the rectangle's edge: 10 pixels × 1 mm / 2 = 5,
    // half a pixel beyond the last pixel's centre.
    EXPECT_EQ(index->entries[0].field.horizontal, DICOMVector(5, 0, 0));
    EXPECT_EQ(index->entries[0].field.vertical, DICOMVector(0, 5, 0));
    EXPECT_EQ(index->coordinates.uid, "1.2.3");
    // Order of the identity: patient ID, issuer, name, birth date, sex. The absent issuer is
    // stored as empty text.
    EXPECT_EQ(index->coordinates.patient, (std::array<std::string, 5>{"P1", "", "DOE^JANE", "19700101", "F"}));
}

TEST(DICOMSliceIndex, NoFramesOrUnusableFirstFrameGiveNoIndex) {
    EXPECT_FALSE(DICOMSliceIndex::fromFrames({}));
    // The stack tags alone hold neither orientation nor position.
    DICOMTags noGeometry = stackTags();
    EXPECT_FALSE(DICOMSliceIndex::fromFrames({DICOMFrame{memoryDocument("file:///a", noGeometry), 0}}));
    EXPECT_FALSE(DICOMSliceIndex::fromFrames({axialFrame(0, {{"00280010", "0"}})}));  // not an image
    DICOMTags noUID = withTags(stackTags(), axialTags(0));
    noUID.erase("00200052");
    EXPECT_FALSE(DICOMSliceIndex::fromFrames({DICOMFrame{memoryDocument("file:///a", noUID), 0}}));
}

// Padding is stripped from both ends first; what remains must be non-empty digit groups joined by
// single dots, at most 64 characters in all.
TEST(DICOMSliceIndex, FrameOfReferenceUIDMustBeDigitGroups) {
    struct Case {
        std::string uid;
        std::optional<std::string> accepted;
    };
    // The s suffix keeps the embedded NULs, which would end a plain literal early. The no-break
    // space literal is split because a hex escape would otherwise swallow the digit 1 that follows
    // it.
    const std::vector<Case> cases = {
        {"1.2.3", "1.2.3"},
        {" 1.2.3\0"s, "1.2.3"},
        {"\0\n 1.2.3 \0\t"s, "1.2.3"},
        {"\xC2\xA0"
         "1.2.3\xE2\x80\xA8",
         "1.2.3"},  // no-break space, line separator
        {std::string(64, '7'), std::string(64, '7')},
        {std::string(65, '7'), std::nullopt},
        {"1..2", std::nullopt},
        {".1.2", std::nullopt},
        {"1.2.", std::nullopt},
        {"1.2a.3", std::nullopt},
        {"1.2 .3", std::nullopt},
        {"-1.2", std::nullopt},
        {"", std::nullopt},
        {" \0 "s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto index = DICOMSliceIndex::fromFrames({axialFrame(0, {{"00200052", c.uid}})});
        // A mismatch here leaves the whole test, so the values below are read when both sides
        // agree on whether there is an index.
        ASSERT_EQ(index.has_value(), c.accepted.has_value());
        if (index) {
            EXPECT_EQ(index->coordinates.uid, *c.accepted);
        }
    }
}

// Sharing a space depends on the frame of reference, the patient identity and a usable plane. The
// series does not count, so two series of one examination can be related to each other.
TEST(DICOMSliceIndex, SharedCoordinatesCompareTrimmedPatientIdentity) {
    struct Case {
        const char* name;
        DICOMTags other;
        bool shared;
    };
    const std::vector<Case> cases = {
        {"identical", {}, true},
        {"name with trailing spaces", {{"00100010", "DOE^JANE   "}}, true},
        {"uid padded with NUL", {{"00200052", "1.2.3\0"s}}, true},
        {"other birth date", {{"00100030", "19700102"}}, false},
        {"other patient ID", {{"00100020", "P2"}}, false},
        {"issuer present on one side", {{"00100021", "HOSP"}}, false},
        {"sex empty on one side", {{"00100040", ""}}, false},
        {"other frame of reference", {{"00200052", "1.2.4"}}, false},
        {"other series, same space", {{"0020000e", "1.9.7"}}, true},
        {"no plane geometry", {{"00200037", "bad"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DICOMSliceIndex::sharesCoordinates(axialFrame(0), axialFrame(3, c.other)), c.shared);
    }
    // An absent attribute reads as empty text.
    EXPECT_TRUE(DICOMSliceIndex::sharesCoordinates(axialFrame(0, {{"00100021", ""}}), axialFrame(1)));
}

// Stricter than sharing coordinates: study, series, echo number and temporal position must match
// too, and the planes must be parallel.
TEST(DICOMSliceIndex, EveryFrameMustBelongToTheFirstFramesStack) {
    struct Case {
        const char* name;
        DICOMTags second;
        bool indexed;
    };
    // A tilt of 1 degree turns the normal by about 0.0175 and is refused, while 0.00005 radians
    // stays under the 0.0001 tolerance.
    const std::vector<Case> cases = {
        {"same stack", {}, true},
        {"trailing blanks in the patient name", {{"00100010", "DOE^JANE "}}, true},
        {"other frame of reference", {{"00200052", "1.2.4"}}, false},
        {"other birth date", {{"00100030", "19800101"}}, false},
        {"other study", {{"0020000d", "1.8"}}, false},
        {"other series", {{"0020000e", "1.9.2"}}, false},
        {"echo number on one frame only", {{"00180086", "2"}}, false},
        {"temporal position on one frame only", {{"00200100", "1"}}, false},
        {"tilted 1 degree", tilted(0.017453292519943295), false},
        {"tilted within 0.0001", tilted(0.00005), true},
        {"not an image", {{"00280011", "0"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DICOMSliceIndex::fromFrames({axialFrame(0), axialFrame(1, c.second)}).has_value(), c.indexed);
    }
    // Echo number and temporal position do not rule out a stack by being present; they have to be
    // equal, as the changed echo number below shows.
    const DICOMTags echo = {{"00180086", "2"}, {"00200100", "3"}};
    EXPECT_TRUE(DICOMSliceIndex::fromFrames({axialFrame(0, echo), axialFrame(1, echo)}));
    EXPECT_FALSE(
        DICOMSliceIndex::fromFrames({axialFrame(0, echo), axialFrame(1, {{"00180086", "1"}, {"00200100", "3"}})}));
}

TEST(DICOMSliceIndex, FramesMustBeMoreThanAThousandthOfAMillimetreApart) {
    struct Case {
        std::vector<double> heights;
        bool indexed;
    };
    // Heights 0, 5, 2, 5.0005 sort to 0, 2, 5, 5.0005 and leave a gap of 0.0005. Neighbours in
    // input order are at least 3 mm apart, so a check before sorting would miss it.
    const std::vector<Case> cases = {
        {{0, 0.001}, false},       {{0, 0.0011}, true},
        {{0, 0}, false},           {{0, 5, 2, 5.0005}, false},  // the close pair only meets after sorting
        {{0, 5, 2, 5.0011}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.heights));
        EXPECT_EQ(DICOMSliceIndex::fromFrames(axialStack(c.heights)).has_value(), c.indexed);
    }
}

// With z = 3 first, the others lie at −1, −2 and −3 and the entries come out in reverse. For
// heights 1, 3, 0, 2 the lowest, z = 0, is at place 2, then z = 1 at place 0, giving 2, 0, 3, 1.
TEST(DICOMSliceIndex, ReversedFramesAreSortedAndKeepTheirPlaces) {
    const auto index = DICOMSliceIndex::fromFrames(axialStack({3, 2, 1, 0}));
    ASSERT_TRUE(index);
    EXPECT_EQ(positions(*index), (std::vector<double>{-3, -2, -1, 0}));
    EXPECT_EQ(indices(*index), (std::vector<int>{3, 2, 1, 0}));

    const auto shuffled = DICOMSliceIndex::fromFrames(axialStack({1, 3, 0, 2}));
    ASSERT_TRUE(shuffled);
    EXPECT_EQ(indices(*shuffled), (std::vector<int>{2, 0, 3, 1}));
}

TEST(DICOMSliceIndex, ClosestEntryAlongTheNormal) {
    const auto index = DICOMSliceIndex::fromFrames(axialStack({0, 1, 2, 3}));
    ASSERT_TRUE(index);
    struct Case {
        double z;
        std::optional<int> entry;
    };
    // The stack was passed in ascending order, so the expected index equals the slice's z. Past
    // either end 0.001 mm is still tolerated: 3.0009 finds slice 3, 3.0011 finds none.
    const std::vector<Case> cases = {
        {0, 0},
        {0.4, 0},
        {0.5, 0},  // halfway goes to the lower slice
        {0.5001, 1},
        {1.5, 1},
        {2.5, 2},
        {2.9, 3},
        {3, 3},
        {3.0009, 3},
        {3.0011, std::nullopt},
        {-0.0009, 0},
        {-0.0011, std::nullopt},
        {NAN, std::nullopt},
        {INFINITY, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        // Far off the rectangles: only the position along the normal counts.
        const auto entry = index->closest(DICOMVector(-100, 250, c.z));
        ASSERT_EQ(entry.has_value(), c.entry.has_value());
        if (entry) {
            EXPECT_EQ(entry->index, *c.entry);
        }
    }
}

TEST(DICOMSliceIndex, NearestToAParallelFrameNeedsOverlappingRectangles) {
    const auto index = DICOMSliceIndex::fromFrames(axialStack({0, 1, 2, 3}));
    ASSERT_TRUE(index);
    // Another series of the same patient and space is accepted here, unlike when the index is
    // built.
    const DICOMTags otherSeries = {{"0020000e", "1.9.5"}};
    struct Case {
        const char* name;
        DICOMFrame frame;
        std::optional<int> nearest;
    };
    // Shifting by 9.9 leaves an overlap 0.1 mm wide, from 9.4 to 9.5 in x; shifting by 10 makes
    // the edges meet at 9.5, which does not count. The perpendicular frame does cut through the
    // stack, yet is refused because it is not parallel.
    const std::vector<Case> cases = {
        {"same place", axialFrame(2, otherSeries), 2},
        {"between slices", axialFrame(1.7, otherSeries), 2},
        {"shifted but overlapping", axialFrame(1.2, otherSeries, 9.9, -9.9), 1},
        {"beside the rectangles", axialFrame(1, otherSeries, 20, 0), std::nullopt},
        {"touching edge to edge", axialFrame(1, otherSeries, 10, 0), std::nullopt},
        {"beyond the last slice", axialFrame(3.5, otherSeries), std::nullopt},
        {"other frame of reference", axialFrame(1, {{"00200052", "1.2.4"}}), std::nullopt},
        {"other patient", axialFrame(1, {{"00100020", "P2"}}), std::nullopt},
        {"perpendicular", sagittalFrame(10, 4.5, 0, 5), std::nullopt},
        {"no geometry", axialFrame(1, {{"00200032", "x"}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index->nearest(c.frame), c.nearest);
    }
}

TEST(DICOMSliceIndex, NearestToAPointPickedOnACrossingFrame) {
    // Axial rectangles span x, y −0.5 … 9.5 at z = 0 … 3.
    const auto index = DICOMSliceIndex::fromFrames(axialStack({0, 1, 2, 3}));
    ASSERT_TRUE(index);
    const DICOMFrame large = sagittalFrame(20, 4.5, -5, 10);  // y −5.5 … 14.5, z −9.5 … 10.5
    const DICOMFrame small = sagittalFrame(2, 4.5, 0, 1);     // y −0.5 … 1.5, z −0.5 … 1.5
    const DICOMFrame otherSpace = sagittalFrame(20, 4.5, -5, 10, {{"00200052", "7"}});
    const DICOMFrame parallel = axialFrame(1, {{"0020000e", "1.9.5"}});
    struct Case {
        const char* name;
        DICOMVector point;
        // Held by reference, so the frames must be named variables that outlive the list; a
        // temporary would be gone before the loop runs.
        const DICOMFrame& frame;
        std::optional<int> nearest;
    };
    // The point must lie on the picked plane and inside both rectangles, each within 0.001 mm. For
    // example y = 12 is inside the large frame (up to 14.5) but off the slice (up to 9.5), and y =
    // 5 is on the slice but off the small frame (up to 1.5).
    const std::vector<Case> cases = {
        {"inside both", {4.5, 3, 1.2}, large, 1},
        {"halfway between slices", {4.5, 3, 2.5}, large, 2},
        {"on the edge of the slice, within 0.001 mm", {4.5, 9.5009, 3}, large, 3},
        {"just off the slice's rectangle", {4.5, 9.5011, 3}, large, std::nullopt},
        {"inside the picked frame only", {4.5, 12, 1}, large, std::nullopt},
        {"inside the slice only", {4.5, 5, 1}, small, std::nullopt},
        {"inside both small rectangles", {4.5, 1, 1}, small, 1},
        {"beside the picked plane", {4.5011, 3, 1}, large, std::nullopt},
        {"within 0.001 mm of the picked plane", {4.5009, 3, 1}, large, 1},
        {"beyond the stack", {4.5, 3, 4}, large, std::nullopt},
        {"parallel frame", {4.5, 3, 1}, parallel, std::nullopt},
        {"other frame of reference", {4.5, 3, 1}, otherSpace, std::nullopt},
        {"not finite", {4.5, NAN, 1}, large, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index->nearest(c.point, c.frame), c.nearest);
    }
}

}  // namespace varnholt
