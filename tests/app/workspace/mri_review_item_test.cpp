// Findings-review items: their identity (the key of the session's records) and caption.
#include <gtest/gtest.h>

#include <QLocale>

#include <vector>

#include "review_items.h"
#include "workspace/mri_review_item.h"
#include "workspace/mri_review_measurements.h"

namespace varnholt {
namespace {

using test::contourItem;
using test::discItem;

// An item's identity decides which record the session finds for it. For a disc the key joins the
// disc number and the field with a slash, so 3 and "Disc bulging" give "3/Disc bulging"; the title
// is not part of it.
TEST(MRIReviewItem, IdNamesTheObservationOrTheFinding) {
    EXPECT_EQ(discItem("Грыжа", 3, "Disc bulging").id(), MRIReviewItemID::forDisc("3/Disc bulging"));
    EXPECT_EQ(discItem("Грыжа", 12, "UP endplate").id(), MRIReviewItemID::forDisc("12/UP endplate"));

    MRIFinding finding;
    finding.id = UUID::random();
    EXPECT_EQ(contourItem(finding, 1).id(), MRIReviewItemID::forContour(finding.id));
    // The contour number is left out of the id, so a finding that moves from number 1 to number 7
    // keeps its identity.
    EXPECT_EQ(contourItem(finding, 1).id(), contourItem(finding, 7).id());
    // contourItem() without arguments draws a fresh random UUID, so this is another finding even
    // though its number is also 1.
    EXPECT_NE(contourItem(finding, 1).id(), contourItem().id());
}

TEST(MRIReviewItem, RegionCaptionsTheDiscFromBelowOrTheContourByNumber) {
    EXPECT_EQ(discItem("Грыжа", 1).region(), "Диск № 1 снизу");
    EXPECT_EQ(discItem("Грыжа", 55).region(), "Диск № 55 снизу");
    EXPECT_EQ(contourItem(MRIFinding{}, 3).region(), "Контур № 3");
    EXPECT_EQ(contourItem(MRIFinding{}, 1024).region(), "Контур № 1024");
}

/// True when (x, y) lies inside the polygon of the points' x and y (even-odd rule).
bool insideInPlane(const std::vector<DICOMVector>& polygon, double x, double y) {
    bool inside = false;
    // Starting `before` at the last index makes the first edge the closing one, from the last
    // point back to the first. With no points the subtraction wraps around, but the loop body
    // never runs.
    for (size_t at = 0, before = polygon.size() - 1; at < polygon.size(); before = at++) {
        const DICOMVector& a = polygon[at];
        const DICOMVector& b = polygon[before];
        // The first condition holds only when a.y and b.y differ, so the division cannot be by
        // zero. In the U below, (15, 17.5) lies left of the edges at x = 20 and x = 30: two flips,
        // hence outside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

TEST(MRIReviewItem, TargetIsTheDiscAnchorOrAPointInsideTheContour) {
    EXPECT_EQ(discItem("Грыжа").target(), DICOMVector(10, 20, 30));

    // A U-shaped contour: its centre lies in the notch, outside the contour.
    const std::vector<DICOMVector> outline{{0, 0, 5},   {30, 0, 5},  {30, 30, 5}, {20, 30, 5},
                                           {20, 10, 5}, {10, 10, 5}, {10, 30, 5}, {0, 30, 5}};
    const MRIFinding finding = MRIFinding::build("1.2.3|T2", outline);
    // This is a precondition of the test: were the centre inside, a target that simply returned
    // the centre would pass too.
    ASSERT_FALSE(insideInPlane(outline, finding.center.x, finding.center.y));

    const DICOMVector target = contourItem(finding, 2).target();
    EXPECT_TRUE(insideInPlane(outline, target.x, target.y)) << target.x << ", " << target.y;
    EXPECT_DOUBLE_EQ(target.z, 5);
}

/// Makes `locale` the default for the life of the guard.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }

private:
    // Default construction copies the locale in force at that moment, and members are initialised
    // before the constructor body runs. So this holds the old default, which the destructor puts
    // back.
    QLocale previous_;
};

TEST(MRIReviewItem, MeasurementsUseTheLocaleWithOneFractionDigit) {
    MRIFinding finding;
    // The three values cover rounding and padding: 12.34 shows as 12,3, the whole number 8 gains a
    // zero as 8,0, and 77.04 becomes 77,0.
    finding.calipers.maximumMM = 12.34;
    finding.calipers.perpendicularMM = 8;
    finding.area = 77.04;
    {
        // The inner block ends this guard before the next one is built, so the two locales do not
        // overlap.
        const DefaultLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
        EXPECT_EQ(reviewMeasurements(finding), "Контур на срезе · максимум 12,3 мм · поперёк 8,0 мм · 77,0 мм²");
    }
    const DefaultLocale c(QLocale::c());
    EXPECT_EQ(reviewMeasurements(finding), "Контур на срезе · максимум 12.3 мм · поперёк 8.0 мм · 77.0 мм²");
}

}  // namespace
}  // namespace varnholt
