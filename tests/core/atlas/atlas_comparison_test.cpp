// The atlas laid onto a series: the landmarks paired from both maps, the registration
// fitted to them, and its refusals passed on unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "atlas/atlas_comparison.h"
#include "dicom/dicom_error.h"

namespace varnholt {

namespace {

using enum AtlasLandmark;

/// Five atlas points about the L5–S1 disc, mm, not near one line.
const AtlasLandmarkPoints kReference = {
    {disc34, {1.5, -4, 78}},    {disc45, {0.5, -2, 40}},   {disc51, {0, 0, 0}},
    {posterior4, {-1, 52, 61}}, {posterior5, {2, 49, 22}},
};

/// The reference points turned by `degrees` about a tilted axis and shifted.
AtlasLandmarkPoints moved(const AtlasLandmarkPoints& points, double degrees, DICOMVector shift) {
    // Each point turns about the coordinate origin before the shift is added, so disc51 at (0, 0,
    // 0) lands exactly on `shift`. Distances between points stay the same, which is what lets a
    // rigid fit match them closely.
    AtlasLandmarkPoints result;
    for (const auto& [landmark, point] : points)
        result.emplace(landmark,
                       point.rotated(DICOMVector(0.3, -0.5, 0.8).unit(), degrees * std::numbers::pi / 180) + shift);
    return result;
}

TEST(AtlasComparison, PairsTheLandmarksMarkedOnBothSidesInLandmarkOrder) {
    const AtlasLandmarkPoints study = moved(kReference, 4, {-20, 130, -60});
    AtlasLandmarkPoints reference = kReference;
    // Each side loses a different landmark: five less disc45 here and posterior4 below leaves
    // three pairs, the fewest the fit accepts.
    reference.erase(disc45);
    AtlasLandmarkPoints marked = study;
    marked.erase(posterior4);

    const AtlasComparison comparison(reference, marked);

    EXPECT_EQ(comparison.points, (std::vector<AtlasLandmark>{disc34, disc51, posterior5}));
    // Compared exactly, without a tolerance, so the expected fit takes the same points in the same
    // order, atlas first and study second.
    EXPECT_EQ(comparison.registration,
              MRIAtlasRegistration::fit({kReference.at(disc34), kReference.at(disc51), kReference.at(posterior5)},
                                        {study.at(disc34), study.at(disc51), study.at(posterior5)}));
}

TEST(AtlasComparison, RecoversAKnownRotationAndShift) {
    const AtlasLandmarkPoints study = moved(kReference, 6, {12.25, -181.5, 96});

    const AtlasComparison comparison(kReference, study);

    ASSERT_EQ(comparison.points.size(), 5U);
    // Without this size check an empty residual list would pass the loop below unnoticed.
    ASSERT_EQ(comparison.registration.residuals.size(), 5U);
    for (double residual : comparison.registration.residuals) EXPECT_LT(residual, 0.01);
    // Checks the mapping itself, from atlas to study, and not just the residuals the fit reports
    // about itself.
    for (const auto& [landmark, point] : kReference) {
        const DICOMVector mapped = comparison.registration.map(point);
        EXPECT_LT((mapped - study.at(landmark)).length(), 0.01) << rawValue(landmark);
    }
}

TEST(AtlasComparison, PassesTheRegistrationsRefusalOn) {
    struct Case {
        const char* name;
        AtlasLandmarkPoints reference;
        AtlasLandmarkPoints study;
        const char* message;
    };
    // Both marks also exist in kReference, so exactly two pairs form.
    const AtlasLandmarkPoints twoMarks = {{disc45, {0, 0, 40}}, {posterior4, {0, 50, 60}}};
    // The points differ only in z. All three have partners in kReference, so the case passes the
    // pair count and is refused for its shape; the message names the side on which the line lies.
    const AtlasLandmarkPoints onALine = {{disc34, {0, 0, 80}}, {disc45, {0, 0, 40}}, {disc51, {0, 0, 0}}};
    const Case cases[] = {
        {"two pairs", kReference, twoMarks, "Для совмещения нужны минимум три пары ориентиров."},
        {"no pairs", kReference, {}, "Для совмещения нужны минимум три пары ориентиров."},
        {"atlas on a line", onALine, kReference,
         "В атласе ориентиры лежат почти на одной прямой. Выберите точку в стороне от неё."},
        {"study on a line", kReference, onALine,
         "На МРТ ориентиры лежат почти на одной прямой. Выберите точку в стороне от неё."},
    };
    for (const Case& c : cases) {
        try {
            const AtlasComparison comparison(c.reference, c.study);
            // Reached only when nothing was thrown; the failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.name << ": fitted";
        } catch (const DICOMError& error) {
            // The std::string makes this compare the text, not two pointers.
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }
}

}  // namespace

}  // namespace varnholt
