// The review and the label check as the field's screen hosts them: when "Гипотезы" is
// offered and usable, the right column's two contents and their buttons, and the label
// check opened from the review and from the mask section.
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "field/field_layer_list.h"
#include "field/field_mask_section.h"
#include "theme/corvasse_button.h"
#include "field/field_review_frame.h"
#include "field/field_section_column.h"
#include "field/field_signal_section.h"
#include "field/field_stage_edit.h"
#include "reconstruction/mri_segmentation.h"
#include "review/mri_mask_review.h"
#include "review/mri_review_panel.h"
#include "support/test_folder.h"

namespace varnholt::test {
namespace {

TEST(FieldReviewButton, IsOfferedOnAnMRISeriesOrOneWithContours) {
    const struct {
        const char* name;
        bool isMRI;
        int contours;
        bool offered;
    } cases[] = {
        {"CT without contours", false, 0, false},
        {"CT with a contour", false, 1, true},
        {"MRI without contours", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewFrame frame(c.contours, c.isMRI);
        EXPECT_EQ(frame.reviewButton()->isVisible(), c.offered);
        EXPECT_EQ(frame.reviewButton()->symbolName(), QStringLiteral("checklist"));
        EXPECT_TRUE(frame.layersButton()->isVisible());
        EXPECT_EQ(frame.maskButton() != nullptr, c.isMRI) << "a mask belongs to an MRI series";
    }
    // A contour drawn on the series offers the review at once.
    ReviewFrame frame(0, false);
    const double z = kBallCenter.z;
    ASSERT_TRUE(frame.workspace().addFinding({{8, 8, z}, {16, 8, z}, {16, 16, z}}, "series"));
    EXPECT_TRUE(frame.reviewButton()->isVisible());
}

TEST(FieldReviewButton, WaitsForThePreparationAndForAFileBeingRead) {
    ReviewFrame frame;
    EXPECT_FALSE(frame.reviewButton()->isEnabled());
    EXPECT_FALSE(frame.maskButton()->isEnabled());
    ASSERT_TRUE(frame.fixture().prepare());
    EXPECT_TRUE(frame.reviewButton()->isEnabled());
    EXPECT_TRUE(frame.maskButton()->isEnabled());

    const TestFolder folder(currentTestName());
    const std::filesystem::path file = folder / "short.nii";
    writeTestFile(file, "not a mask");
    ASSERT_NO_FATAL_FAILURE(frame.pick(file));
    // The read reports on a later turn of the event loop: until then both wait.
    ASSERT_TRUE(frame.stage().import().reading.has_value());
    EXPECT_FALSE(frame.reviewButton()->isEnabled());
    EXPECT_FALSE(frame.maskButton()->isEnabled());
    EXPECT_TRUE(frame.view().toolbar()->modeButton(FieldMode::atlas)->isEnabled());
    ASSERT_TRUE(frame.read());
    EXPECT_TRUE(frame.reviewButton()->isEnabled());
    EXPECT_TRUE(frame.maskButton()->isEnabled());
}

TEST(FieldReviewColumn, TwoPressesOpenAndCloseTheReviewAndTheLeftColumnStaysClosed) {
    ReviewFrame frame(1);
    ASSERT_TRUE(frame.fixture().prepare());
    press(frame.view().toolbar()->sectionButton());
    ASSERT_TRUE(frame.view().sectionColumn()->isVisible());

    press(frame.reviewButton());
    EXPECT_EQ(frame.rightColumn(), "review");
    EXPECT_FALSE(frame.view().sectionColumn()->isVisible());
    EXPECT_TRUE(frame.reviewButton()->prominent());
    EXPECT_FALSE(frame.layersButton()->prominent());
    EXPECT_EQ(frame.view().reviewFrame()->width(), 334);
    // The three gradings, then the contour; the first grading is focused.
    ASSERT_EQ(frame.panel()->items().size(), 4u);
    EXPECT_EQ(frame.workspace().mriReview().selected(), frame.panel()->items().front().id());

    press(frame.reviewButton());
    EXPECT_EQ(frame.rightColumn(), "");
    EXPECT_FALSE(frame.reviewButton()->prominent());
    EXPECT_FALSE(frame.view().sectionColumn()->isVisible());
}

TEST(FieldReviewColumn, LayersWithTheReviewOpenSwitchToTheLayerList) {
    ReviewFrame frame;
    ASSERT_TRUE(frame.fixture().prepare());
    press(frame.reviewButton());
    ASSERT_EQ(frame.rightColumn(), "review");
    press(frame.layersButton());
    EXPECT_EQ(frame.rightColumn(), "layers");
    EXPECT_TRUE(frame.layersButton()->prominent());
    EXPECT_FALSE(frame.reviewButton()->prominent());
    EXPECT_EQ(frame.view().layerFrame()->width(), 270);
    press(frame.layersButton());
    EXPECT_EQ(frame.rightColumn(), "");
    EXPECT_FALSE(frame.layersButton()->prominent());

    // The columns go with the bars and come back with them.
    press(frame.reviewButton());
    frame.stage().setControlsHidden(true);
    EXPECT_EQ(frame.rightColumn(), "");
    frame.stage().setControlsHidden(false);
    EXPECT_EQ(frame.rightColumn(), "review");
}

TEST(FieldReviewColumn, TheItemsFollowTheWorkspacesContours) {
    ReviewFrame frame;
    ASSERT_TRUE(frame.fixture().prepare());
    press(frame.reviewButton());
    ASSERT_EQ(frame.panel()->items().size(), 3u);
    const double z = kBallCenter.z;
    ASSERT_TRUE(frame.workspace().addFinding({{8, 8, z}, {16, 8, z}, {16, 16, z}}, "series"));
    ASSERT_EQ(frame.panel()->items().size(), 4u);
    EXPECT_EQ(frame.panel()->items().back(), MRIReviewItem(frame.workspace().findings().back(), 1));
}

TEST(FieldLabelCheck, OpensFromTheReviewOnTheGradingsSliceAndClosingEndsTheReview) {
    ReviewFrame frame;
    ASSERT_TRUE(frame.fixture().prepare());
    press(frame.reviewButton());
    press(frame.panel()->slicesButton());  // of disc 1, anchored on the ball's centre
    MRIMaskReview* sheet = frame.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(frame.stage().reviewing().has_value());
    EXPECT_EQ(frame.stage().reviewing()->id, 201);
    EXPECT_EQ(frame.stage().reviewing()->hypothesis, frame.panel()->items().front());
    EXPECT_EQ(sheet->slice(), 12);

    sheet->reject();
    EXPECT_FALSE(frame.stage().reviewing().has_value());
    EXPECT_EQ(frame.sheet(), nullptr);
}

TEST(FieldLabelCheck, ToMPRLeavesTheFieldWithTheGradingAsReviewFocusOrWithNone) {
    for (const bool fromGrading : {true, false}) {
        SCOPED_TRACE(fromGrading ? "from the grading" : "from the mask section");
        ReviewFrame frame;
        ASSERT_TRUE(frame.fixture().prepare());
        DICOMWorkspace& workspace = frame.workspace();
        workspace.setShowField(true);
        workspace.setFieldVolume(ballStudy());
        if (fromGrading) {
            press(frame.reviewButton());
            press(frame.panel()->slicesButton());
        } else {
            press(frame.layersButton());
            QAbstractButton* check = frame.view().layerList()->signalSection()->maskSection()->checkButton();
            // The list follows the stage on the next turn of the event loop.
            ASSERT_TRUE(spinUntil([&] { return check->isVisible(); }));
            press(check);
        }
        MRIMaskReview* sheet = frame.sheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(spinUntil([&] { return sheet->mprButton()->isEnabled(); }));
        const std::optional<MRIReviewItem> grading =
            fromGrading ? std::optional(frame.panel()->items().front()) : std::nullopt;
        QTest::mouseClick(sheet->mprButton(), Qt::LeftButton);
        EXPECT_FALSE(frame.stage().reviewing().has_value());
        EXPECT_FALSE(workspace.showField());
        EXPECT_EQ(workspace.reviewFocus().has_value(), fromGrading);
        if (fromGrading && workspace.reviewFocus()) EXPECT_EQ(workspace.reviewFocus()->id, grading->id());
    }
}

TEST(FieldLabelCheck, FromTheMaskSectionStartsOnTheLabelsFirstSliceAndANewLabelReplacesIt) {
    ReviewFrame frame;
    ASSERT_TRUE(frame.fixture().prepare());
    press(frame.layersButton());
    FieldMaskSection* mask = frame.view().layerList()->signalSection()->maskSection();
    ASSERT_TRUE(spinUntil([&] { return mask->checkButton()->isVisible(); }));
    press(mask->checkButton());  // of the selected label, 201
    QPointer<MRIMaskReview> first = frame.sheet();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(frame.stage().reviewing(), (FieldReviewLabel{201, std::nullopt}));
    EXPECT_EQ(first->slice(), frame.stage().prep()->mask->stats.at(201).firstSlice);

    frame.stage().setReviewing(FieldReviewLabel{202, std::nullopt});
    ASSERT_NE(frame.sheet(), nullptr);
    EXPECT_NE(frame.sheet(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_EQ(frame.sheet()->slice(), frame.stage().prep()->mask->stats.at(202).firstSlice);
    ASSERT_TRUE(frame.stage().reviewing().has_value()) << "the replaced sheet does not end the check";
    EXPECT_EQ(frame.stage().reviewing()->id, 202);

    frame.sheet()->close();
    EXPECT_FALSE(frame.stage().reviewing().has_value());
}

TEST(FieldLabelCheck, ALabelAskedForWithoutAMaskIsDroppedAndAskedForAgainOpens) {
    ReviewFrame frame;
    ASSERT_FALSE(frame.stage().prep().has_value()) << "the preparation is still running";
    frame.stage().setReviewing(FieldReviewLabel{201, std::nullopt});
    EXPECT_FALSE(frame.stage().reviewing().has_value());
    EXPECT_EQ(frame.sheet(), nullptr);

    ASSERT_TRUE(frame.fixture().prepare());
    frame.stage().setReviewing(FieldReviewLabel{201, std::nullopt});
    ASSERT_NE(frame.sheet(), nullptr);
    EXPECT_TRUE(frame.sheet()->isVisible());
}

TEST(FieldLabelCheck, AnotherMaskReplacesTheSheetOfTheSameLabel) {
    ReviewFrame frame;
    ASSERT_TRUE(frame.fixture().prepare());
    frame.stage().setReviewing(FieldReviewLabel{201, std::nullopt});
    QPointer<MRIMaskReview> first = frame.sheet();
    ASSERT_NE(first, nullptr);

    // Settings alone keep the sheet.
    editSettings(frame.stage(), [](FieldSettings& s) { s.nativeMask = !s.nativeMask; });
    EXPECT_EQ(frame.sheet(), first.data());

    const DICOMVolume& volume = frame.stage().inputs().volume;
    const auto [nx, ny, nz] = volume.dimensions;
    std::vector<std::uint8_t> labels(std::size_t(nx * ny * nz), 0);
    labels[std::size_t(nx * ny * (nz / 2))] = 201;
    frame.stage().install(MRISegmentation::fromMask(std::move(labels), {}, volume));
    ASSERT_NE(frame.sheet(), nullptr);
    EXPECT_NE(frame.sheet(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_TRUE(frame.sheet()->isVisible());
    EXPECT_EQ(frame.stage().reviewing(), (FieldReviewLabel{201, std::nullopt}));
}

}  // namespace
}  // namespace varnholt::test
