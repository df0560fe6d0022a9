// The measurement being placed on a canvas: points join the one of their tool, and it is
// finished with its caption only when it is complete.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "canvas/dicom_measurement_draft.h"

namespace varnholt {
namespace {

using Tool = DICOMMouseTool;

/// A 200 × 200 image of 0.5 mm pixels, every sample `value`.
DICOMImage image(float value) {
    DICOMImage image;
    image.width = 200;
    image.height = 200;
    image.columnSpacing = 0.5;
    image.rowSpacing = 0.5;
    image.calibrated = true;
    image.units = "HU";
    image.values = std::make_shared<const std::vector<float>>(200u * 200u, value);
    return image;
}

TEST(DICOMMeasurementDraft, FinishesCompleteMarksWithTheirCaptionAndDropsTheRest) {
    const DICOMImage calibrated = image(1.0f);
    DICOMMeasurementDraft draft;
    draft.appendPoint({10, 10}, Tool::length);
    draft.appendPoint({110, 10}, Tool::length);
    EXPECT_EQ(draft.finish(calibrated),
              (DICOMAnnotation{Tool::length, {{10, 10}, {110, 10}}, QStringLiteral("50.00 мм")}));
    EXPECT_FALSE(draft.pending());

    // A point with another tool starts a new measurement; an incomplete one is dropped.
    draft.appendPoint({0, 0}, Tool::angle);
    draft.appendPoint({5, 5}, Tool::rectangle);
    ASSERT_TRUE(draft.pending());
    EXPECT_EQ(draft.pending()->points.size(), 1u);
    EXPECT_EQ(draft.pending()->tool, Tool::rectangle);
    EXPECT_FALSE(draft.finish(calibrated));
    EXPECT_FALSE(draft.pending());

    // An ellipse over no finite samples is finished without a caption.
    draft.appendPoint({0, 0}, Tool::ellipse);
    draft.appendPoint({20, 20}, Tool::ellipse);
    const auto ellipse = draft.finish(image(std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->caption, "");

    draft.appendPoint({0, 0}, Tool::pen);
    draft.discard();
    EXPECT_FALSE(draft.pending());
}

}  // namespace
}  // namespace varnholt
