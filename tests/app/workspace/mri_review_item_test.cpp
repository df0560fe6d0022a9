// Findings-review items: their identity (the key of the session's records) and caption.
#include <gtest/gtest.h>

#include "review_items.h"
#include "workspace/mri_review_item.h"

namespace varnholt {
namespace {

using test::contourItem;
using test::discItem;

TEST(MRIReviewItem, IdNamesTheObservationOrTheFinding) {
    EXPECT_EQ(discItem("Грыжа", 3, "Disc bulging").id(), MRIReviewItemID::forDisc("3/Disc bulging"));
    EXPECT_EQ(discItem("Грыжа", 12, "UP endplate").id(), MRIReviewItemID::forDisc("12/UP endplate"));

    MRIFinding finding;
    finding.id = UUID::random();
    EXPECT_EQ(contourItem(finding, 1).id(), MRIReviewItemID::forContour(finding.id));
    EXPECT_EQ(contourItem(finding, 1).id(), contourItem(finding, 7).id());
    EXPECT_NE(contourItem(finding, 1).id(), contourItem().id());
}

TEST(MRIReviewItem, RegionCaptionsTheDiscFromBelowOrTheContourByNumber) {
    EXPECT_EQ(discItem("Грыжа", 1).region(), "Диск № 1 снизу");
    EXPECT_EQ(discItem("Грыжа", 55).region(), "Диск № 55 снизу");
    EXPECT_EQ(contourItem(MRIFinding{}, 3).region(), "Контур № 3");
    EXPECT_EQ(contourItem(MRIFinding{}, 1024).region(), "Контур № 1024");
}

}  // namespace
}  // namespace varnholt
