/*
 * Checks how DICOMGeometry is built from tag text, what it refuses, and how DICOMDocument picks
 * the geometry of one frame. Most cases start from one valid axial plane and change a single tag,
 * so a refusal can be traced to that tag. Accepted planes are then used for points, normals and a
 * JSON round trip. The last test moves up to the document, where frame records overlay the shared
 * tags before the plane is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "dicom/dicom_document.h"
#include "dicom/dicom_geometry.h"

namespace varnholt {

namespace {

// Axial plane at (-100, -120, 40), 0.5 mm rows, 0.7 mm columns.
DICOMTags axialTags() {
    // The spacings differ on purpose: with equal numbers, a mix-up of row and column spacing would
    // go unnoticed.
    return {{"00200037", "1\\0\\0\\0\\1\\0"}, {"00200032", "-100\\-120\\40"}, {"00280030", "0.5\\0.7"}};
}

// Takes the tags by value, so the caller's base set stays unchanged and can serve the next case.
// The key is added if absent and overwritten if present.
DICOMTags withTag(DICOMTags tags, const char* key, const char* value) {
    tags[key] = value;
    return tags;
}

// Works on a copy as well; erasing a key that is not there changes nothing.
DICOMTags withoutTag(DICOMTags tags, const char* key) {
    tags.erase(key);
    return tags;
}

}  // namespace

TEST(DICOMGeometry, ReadsPlaneFromAttributes) {
    const auto geometry = DICOMGeometry::fromTags(axialTags());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->origin, DICOMVector(-100, -120, 40));
    EXPECT_EQ(geometry->column, DICOMVector(1, 0, 0));
    EXPECT_EQ(geometry->row, DICOMVector(0, 1, 0));
    EXPECT_EQ(geometry->rowSpacing, 0.5);     // first Pixel Spacing value
    EXPECT_EQ(geometry->columnSpacing, 0.7);  // second
    // The normal is column × row in that order: (1,0,0) × (0,1,0) = (0,0,1). Swapping the operands
    // would flip its sign.
    EXPECT_EQ(geometry->normal(), DICOMVector(0, 0, 1));
    EXPECT_EQ(geometry->point(0, 0), geometry->origin);
    // The first argument of point() counts columns and steps along the column vector by
    // columnSpacing, here 0.7.
    EXPECT_EQ(geometry->point(1, 0), DICOMVector(-100 + 0.7, -120, 40));
    // The second argument counts rows: two steps of 0.5 along the row vector move y by 1.0.
    EXPECT_EQ(geometry->point(0, 2), DICOMVector(-100, -120 + 1.0, 40));
}

TEST(DICOMGeometry, AcceptsOnlyWithinTolerances) {
    // A refused case yields an empty optional, not an exception, so one flag is enough as the
    // expectation.
    struct Case {
        const char* what;
        DICOMTags tags;
        bool accepted;
    };
    const DICOMTags base = axialTags();
    // Cases sit close to both sides of each limit: unit length may be off by 0.0005 but not by
    // 0.002, and the dot product may reach 0.0009 but not 0.0011, whatever its sign. Spacing must
    // be above 0 and below 1000. A list with one value too many is refused just like a short one,
    // and 1e999 is refused because it overflows a double. The anatomical type may be absent, but
    // if present it must be exactly BIPED.
    const Case cases[] = {
        {"valid", base, true},
        {"first triple of length 1.0005", withTag(base, "00200037", "1.0005\\0\\0\\0\\1\\0"), true},
        {"second triple of length 0.9995", withTag(base, "00200037", "1\\0\\0\\0\\0.9995\\0"), true},
        {"first triple of length 1.002", withTag(base, "00200037", "1.002\\0\\0\\0\\1\\0"), false},
        {"second triple of length 0.998", withTag(base, "00200037", "1\\0\\0\\0\\0.998\\0"), false},
        {"dot product 0.0009", withTag(base, "00200037", "1\\0\\0\\0.0009\\1\\0"), true},
        {"dot product 0.0011", withTag(base, "00200037", "1\\0\\0\\0.0011\\1\\0"), false},
        {"dot product -0.0011", withTag(base, "00200037", "1\\0\\0\\-0.0011\\1\\0"), false},
        {"oblique orthonormal", withTag(base, "00200037", "0.6\\0.8\\0\\0\\0\\-1"), true},
        {"parallel directions", withTag(base, "00200037", "1\\0\\0\\1\\0\\0"), false},
        {"five orientation values", withTag(base, "00200037", "1\\0\\0\\0\\1"), false},
        {"seven orientation values", withTag(base, "00200037", "1\\0\\0\\0\\1\\0\\0"), false},
        {"unreadable orientation value", withTag(base, "00200037", "1\\0\\0\\0\\1\\x"), false},
        {"empty orientation value", withTag(base, "00200037", "1\\0\\\\0\\1\\0"), false},
        {"no orientation", withoutTag(base, "00200037"), false},
        {"two position values", withTag(base, "00200032", "1\\2"), false},
        {"infinite position", withTag(base, "00200032", "1\\2\\1e999"), false},
        {"no position", withoutTag(base, "00200032"), false},
        {"spacing 0", withTag(base, "00280030", "0\\0.7"), false},
        {"negative spacing", withTag(base, "00280030", "0.5\\-0.7"), false},
        {"spacing 1000", withTag(base, "00280030", "0.5\\1000"), false},
        {"spacing 999.9", withTag(base, "00280030", "999.9\\0.5"), true},
        {"single spacing value", withTag(base, "00280030", "0.5"), false},
        {"three spacing values", withTag(base, "00280030", "0.5\\0.5\\1"), false},
        {"no spacing", withoutTag(base, "00280030"), false},
        {"biped", withTag(base, "00102210", "BIPED"), true},
        {"quadruped", withTag(base, "00102210", "QUADRUPED"), false},
        {"empty anatomical orientation type", withTag(base, "00102210", ""), false},
        {"lower-case biped", withTag(base, "00102210", "biped"), false},
        {"blanks around numbers", withTag(base, "00200032", " 1 \\ 2 \\ 3 "), true},
    };
    for (const auto& c : cases) EXPECT_EQ(DICOMGeometry::fromTags(c.tags).has_value(), c.accepted) << c.what;
}

TEST(DICOMGeometry, NormalisesDirectionsWithinTolerance) {
    // Both triples are slightly off unit length but within tolerance, so they are accepted and
    // then divided by their length; the vectors below must come out exact.
    const auto geometry = DICOMGeometry::fromTags(withTag(axialTags(), "00200037", "1.0005\\0\\0\\0\\0\\-0.9995"));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->column, DICOMVector(1, 0, 0));
    EXPECT_EQ(geometry->row, DICOMVector(0, 0, -1));
    // (1,0,0) × (0,0,-1) = (0,1,0).
    EXPECT_EQ(geometry->normal(), DICOMVector(0, 1, 0));  // coronal
}

TEST(DICOMGeometry, NormalIsNeverNaN) {
    DICOMGeometry degenerate;  // column and row both zero
    EXPECT_EQ(degenerate.normal(), DICOMVector::zero());
    // Parallel vectors have a zero cross product, and dividing it by its own length would be 0/0.
    degenerate.column = {1, 0, 0};
    degenerate.row = {1, 0, 0};
    EXPECT_EQ(degenerate.normal(), DICOMVector::zero());
    // With a NaN component the cross product itself holds NaN. Since NaN equals nothing, the
    // comparison below would fail if it leaked into the result.
    degenerate.row = {std::nan(""), 0, 0};
    EXPECT_EQ(degenerate.normal(), DICOMVector::zero());
}

TEST(DICOMGeometry, JSONUsesFieldNames) {
    // Dereferenced without a check because axialTags() is known to give a plane; the first test
    // asserts it.
    const auto geometry = *DICOMGeometry::fromTags(axialTags());
    const nlohmann::json json = geometry;
    EXPECT_EQ(json, nlohmann::json::parse(R"({"origin":{"x":-100.0,"y":-120.0,"z":40.0},
        "column":{"x":1.0,"y":0.0,"z":0.0},"row":{"x":0.0,"y":1.0,"z":0.0},
        "columnSpacing":0.7,"rowSpacing":0.5})"));
    EXPECT_EQ(json.get<DICOMGeometry>(), geometry);
    // A missing member must throw when read back, not leave a default spacing in an otherwise
    // valid plane.
    nlohmann::json incomplete = json;
    incomplete.erase("rowSpacing");
    EXPECT_THROW(incomplete.get<DICOMGeometry>(), nlohmann::json::exception);
}

TEST(DICOMDocumentGeometry, NeedsOnePerFrameRecordPerFrame) {
    // Rows and columns are needed here because these cases go through a whole document, not just
    // fromTags.
    const DICOMTags pixelTags = {{"00280010", "4"}, {"00280011", "4"}};
    // try_emplace keeps the value already in a, so on a shared key the first argument wins.
    auto merge = [](DICOMTags a, const DICOMTags& b) {
        for (const auto& [key, value] : b) a.try_emplace(key, value);
        return a;
    };
    const DICOMTags single = merge(axialTags(), pixelTags);
    const DICOMTags twoFrames = merge(withTag(single, "00280008", "2"), {});
    const DICOMTags slice1 = {{"00200032", "0\\0\\1"}}, slice2 = {{"00200032", "0\\0\\2"}};

    // An empty origin means that no geometry is expected at all.
    struct Case {
        const char* what;
        DICOMTags tags;
        std::vector<DICOMTags> frames;
        int frame;
        std::optional<DICOMVector> origin;
    };
    // A single frame may come with or without a record, but two frames need two records. With just
    // one, even frame 0 is refused, although its own record exists. In the last case the record's
    // bad spacing hides the document's good one, and there is no falling back to it.
    const Case cases[] = {
        {"single frame without per-frame records", single, {}, 0, DICOMVector(-100, -120, 40)},
        {"single frame with an empty record", single, {{}}, 0, DICOMVector(-100, -120, 40)},
        {"single frame, record wins", single, {slice2}, 0, DICOMVector(0, 0, 2)},
        {"index 1 of a single frame", single, {{}}, 1, std::nullopt},
        {"negative index", single, {{}}, -1, std::nullopt},
        {"two frames, first", twoFrames, {slice1, slice2}, 0, DICOMVector(0, 0, 1)},
        {"two frames, second", twoFrames, {slice1, slice2}, 1, DICOMVector(0, 0, 2)},
        {"two frames, index 2", twoFrames, {slice1, slice2}, 2, std::nullopt},
        {"two frames with one record, first", twoFrames, {slice1}, 0, std::nullopt},
        {"two frames with one record, second", twoFrames, {slice1}, 1, std::nullopt},
        {"two frames without records", twoFrames, {}, 0, std::nullopt},
        {"Number of Frames 0", withTag(single, "00280008", "0"), {{}}, 0, std::nullopt},
        {"per-frame record with a bad spacing", single, {{{"00280030", "0\\0.5"}}}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        DICOMDocument document;
        document.url = "file:///x";
        document.tags = c.tags;
        document.frameTags = c.frames;
        const auto geometry = document.geometry(c.frame);
        // A missing or unexpected geometry is reported here; the origins are compared only when
        // both sides have one, so neither optional is dereferenced while empty.
        EXPECT_EQ(geometry.has_value(), c.origin.has_value()) << c.what;
        if (geometry && c.origin) {
            EXPECT_EQ(geometry->origin, *c.origin) << c.what;
        }
    }
}

}  // namespace varnholt
