// The review of hypotheses in the field: the items and the one the review opens on, the
// focus on a grading (its disc alone, as voxel surfaces) or a contour, the label focus's
// radius, the label check's first slice, and the "Гипотезы" and "Слои" buttons.
#include <cmath>
#include <limits>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "field/field_stage_modes.h"
#include "field_review_fixture.h"
#include "workspace/mri_review_session.h"

namespace varnholt::test {
namespace {

using ID = MRIReviewItem::ID;

// A grading is identified by its disc number and its name, joined with a slash. Disc n has the
// mask label 200 + n, so these stand for 201 and 202. Disc 56 would need 256, which does not fit
// the 8-bit label: it is listed for review but cannot be focused.
const ID kFirstGrading = ID::forDisc("1/Disc herniation");
const ID kSecondGrading = ID::forDisc("2/Disc bulging");
const ID kLastGrading = ID::forDisc("56/Disc bulging");

/// A mask of the doctor's over the ball: label 7 within 3 mm of its centre.
MRISegmentation externalMask() {
    // The single label 7 is none of the graded discs' labels, so nothing of the prepared mask can
    // be mistaken for it.
    return MRISegmentation::fromMask(ballMask(ballField(), kBallCenter, 3, 7), {}, ballField());
}

// Keeps the order of the items, so comparing the result also checks how the review is sorted.
std::vector<ID> idsOf(const std::vector<MRIReviewItem>& items) {
    std::vector<ID> ids;
    for (const MRIReviewItem& item : items) ids.push_back(item.id());
    return ids;
}

// Adds a workspace to the stage fixture. A test calls contours first, because gradedInputs takes
// the raw pointer and contourID reads the findings from it. Without that call the pointer is null
// and the stage runs with no workspace; contourID and selected must not be used then.
class FieldStageReview : public FieldStageTest {
protected:
    void TearDown() override { stage.reset(); }  // before the workspace it points at

    /// The inputs of a graded field in the workspace made by `contours(n)`, if any.
    FieldStageInputs gradedInputs() const {
        FieldStageInputs inputs = ballInputs();
        inputs.preparation = gradedPreparation();
        inputs.workspace = workspace.get();
        return inputs;
    }
    void contours(int count) { workspace = workspaceWithContours(count); }
    ID contourID(int index) const { return ID::forContour(workspace->findings().at(index).id); }
    std::optional<ID> selected() const { return workspace->mriReview().selected(); }

    // Belongs to the derived fixture, so it would be destroyed before the stage held by the base
    // class. That is why the stage is released in TearDown, and why tests that replace the
    // workspace reset the stage first.
    std::unique_ptr<DICOMWorkspace> workspace;
};

// Contours come from the workspace and are there at once, while gradings need the preparation,
// hence the two lists before and after it. The doctor's mask hides the gradings, and removing it
// brings back all five items, three gradings and two contours.
TEST_F(FieldStageReview, TheItemsAreTheGradingsThenTheContoursAndOnlyTheContoursUnderTheDoctorsMask) {
    contours(2);
    make(gradedInputs());
    EXPECT_EQ(idsOf(stage->reviewItems()), (std::vector<ID>{contourID(0), contourID(1)}));  // not prepared yet
    ASSERT_TRUE(prepared());
    const std::vector<MRIReviewItem> items = stage->reviewItems();
    EXPECT_EQ(idsOf(items), (std::vector<ID>{kFirstGrading, kSecondGrading, kLastGrading, contourID(0), contourID(1)}));
    EXPECT_EQ(items[4], MRIReviewItem(workspace->findings()[1], 2));  // numbered from 1

    stage->install(externalMask());
    EXPECT_EQ(idsOf(stage->reviewItems()), (std::vector<ID>{contourID(0), contourID(1)}));
    stage->install(std::nullopt);
    EXPECT_EQ(stage->reviewItems().size(), 5u);
}

TEST_F(FieldStageReview, WithoutAWorkspaceTheItemsAreTheGradingsAlone) {
    FieldStageInputs inputs = ballInputs();
    inputs.preparation = gradedPreparation();
    open(inputs);
    EXPECT_EQ(idsOf(stage->reviewItems()), (std::vector<ID>{kFirstGrading, kSecondGrading, kLastGrading}));
}

// The selection wins, then the contour the field was opened on, then the first item of the list. A
// selection whose item no longer exists still counts as one: it leads to the first item and not to
// the opening contour, as the last stale case shows with contour 1 passed over for the first
// grading.
TEST_F(FieldStageReview, TheReviewOpensOnTheSelectionElseTheOpeningContourElseTheFirstItem) {
    enum class Selection { none, secondContour, stale };
    const struct {
        const char* name;
        Selection selection;
        std::optional<int> openedOn;         // the contour the field was opened on
        bool external;                       // a mask of the doctor's installed
        std::optional<int> expectedContour;  // else the first grading
    } cases[] = {
        {"SelectionBeforeTheOpeningContour", Selection::secondContour, 0, false, 1},
        {"OpeningContour", Selection::none, 0, false, 0},
        {"FirstItem", Selection::none, std::nullopt, false, std::nullopt},
        {"StaleSelection", Selection::stale, std::nullopt, false, std::nullopt},
        {"StaleSelectionBeforeTheOpeningContour", Selection::stale, 1, false, std::nullopt},
        {"FirstContourUnderTheDoctorsMask", Selection::none, std::nullopt, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old stage points at the old workspace, which the next call replaces, so it has to go
        // first.
        stage.reset();
        contours(2);
        FieldStageInputs inputs = gradedInputs();
        if (c.openedOn) inputs.finding = workspace->findings().at(*c.openedOn);
        open(inputs);
        if (c.external) stage->install(externalMask());
        if (c.selection == Selection::secondContour) workspace->mriReview().setSelected(contourID(1));
        if (c.selection == Selection::stale) workspace->mriReview().setSelected(ID::forContour(UUID::random()));
        // Opens the left panel, so that finding it closed afterwards says something about
        // openReview.
        stage->toggleLeftPanel();

        stage->openReview();
        EXPECT_EQ(stage->panels().leftPanel, false);
        EXPECT_TRUE(stage->panels().reviewOpen && stage->panels().rightPanel);
        if (c.expectedContour) {
            EXPECT_EQ(selected(), contourID(*c.expectedContour));
            EXPECT_EQ(stage->settings().finding, workspace->findings().at(*c.expectedContour));
        } else {
            EXPECT_EQ(selected(), kFirstGrading);
            EXPECT_EQ(stage->settings().reviewDisc, 201);
        }
    }
}

// With nothing to review there is no item to focus, but the review still opens and brings the
// field from the atlas to the study.
TEST_F(FieldStageReview, WithoutItemsTheReviewOpensOnTheStudy) {
    open();  // the labelled preparation has no gradings, and there is no workspace
    ASSERT_TRUE(stage->reviewItems().empty());
    ASSERT_EQ(stage->settings().scope, FieldMode::atlas);
    stage->openReview();
    EXPECT_EQ(stage->settings().scope, FieldMode::study);
    EXPECT_TRUE(stage->panels().reviewOpen && stage->panels().rightPanel);

    // Already in the study: the view is left as it is.
    stage->setZoom(2);
    stage->toggleReview();
    stage->openReview();
    EXPECT_EQ(stage->view().zoom, 2);
    EXPECT_TRUE(stage->panels().reviewOpen);
}

TEST_F(FieldStageReview, AGradingFocusesItsDiscAloneAsVoxelSurfacesAndBecomesTheSelection) {
    contours(0);
    open(gradedInputs());
    // Turned off first, because the focus has to turn on voxel surfaces by itself.
    editSettings(*stage, [](FieldSettings& settings) { settings.nativeMask = false; });
    const MRISegmentation::Stats disc = stage->prep()->mask->stats.at(202);

    stage->focusReview(stage->reviewItems().at(1));
    const FieldSettings& settings = stage->settings();
    EXPECT_EQ(stage->selectedLabel(), 202);
    EXPECT_TRUE(settings.nativeMask);
    EXPECT_EQ(settings.reviewDisc, 202);
    EXPECT_EQ(settings.color(FieldLayer::mask(202)), kSystemOrange);
    EXPECT_EQ(settings.scope, FieldMode::study);
    EXPECT_EQ(settings.visible, std::set<FieldLayer>{FieldLayer::mask(202)});
    EXPECT_EQ(settings.center, disc.center);
    EXPECT_DOUBLE_EQ(settings.radius, 27.5);  // 1.1 × the disc's 25 mm
    EXPECT_EQ(selected(), kSecondGrading);
}

// The signal's handler runs inside the focus call and reads the workspace, so a selection stored
// after the signal would be heard one step late. Each pair holds the disc and the selection at
// that moment: 202 with the second grading, no disc with the contour, 201 with the first grading.
// Setting the selection directly at the workspace announces nothing, so there are three pairs.
TEST_F(FieldStageReview, TheSelectionIsStoredBeforeTheStepIsAnnounced) {
    contours(1);
    open(gradedInputs());
    // What a listener to the request reads, at each announcement.
    std::vector<std::pair<std::optional<std::uint8_t>, std::optional<ID>>> heard;
    QObject::connect(stage.get(), &FieldStage::settingsChanged, stage.get(),
                     [&] { heard.emplace_back(stage->settings().reviewDisc, selected()); });
    stage->focusReview(stage->reviewItems().at(1));
    stage->focusReview(stage->reviewItems().back());
    workspace->mriReview().setSelected(kFirstGrading);
    stage->toggleReview();  // opens on the selection
    using Heard = std::pair<std::optional<std::uint8_t>, std::optional<ID>>;
    EXPECT_EQ(heard, (std::vector<Heard>{{202, kSecondGrading}, {std::nullopt, contourID(0)}, {201, kFirstGrading}}));
}

TEST_F(FieldStageReview, AGradingOfADiscWithoutStatisticsSelectsItsLabelAndLeavesTheSceneAlone) {
    contours(0);
    FieldStageInputs inputs = gradedInputs();
    // Disc 4 leads to label 204, a valid label number for which the mask holds no voxels, unlike
    // disc 56, which has no label at all.
    const SPIDERObservation fourth{4, "Disc narrowing", 1, "Снижение высоты диска", kBallCenter};
    inputs.preparation = [graded = gradedPreparation(), fourth](const DICOMVolume& volume, const DICOMVector& point,
                                                                const FieldResources& resources, std::stop_token stop) {
        FieldPreparation preparation = graded(volume, point, resources, stop);
        preparation.observations.push_back(fourth);  // label 204 is not in the mask
        return preparation;
    };
    open(inputs);
    editSettings(*stage, [](FieldSettings& settings) { settings.nativeMask = false; });
    ASSERT_FALSE(stage->prep()->mask->stats.contains(204));
    const FieldSettings before = stage->settings();

    stage->focusReview(MRIReviewItem(fourth));
    // Starting from a copy of the earlier settings and changing two fields lets one comparison
    // catch any other field that moved.
    FieldSettings expected = before;
    expected.nativeMask = true;
    expected.reviewDisc = 204;
    EXPECT_EQ(stage->settings(), expected);  // scope, layers, centre and radius as they were
    EXPECT_EQ(stage->selectedLabel(), 204);
    EXPECT_EQ(selected(), ID::forDisc("4/Disc narrowing"));
}

// Three ways for a grading to have no usable label: disc 56 exceeds the highest number, 55, whose
// label is 255; disc 3 is not among the prepared gradings; and disc 1 is a known one, but the
// doctor's mask has replaced the mask it refers to. In each, the settings, the selected label and
// the review selection stay untouched.
TEST_F(FieldStageReview, AGradingWithoutItsLabelLeavesEverythingAlone) {
    const struct {
        const char* name;
        bool external;
        MRIReviewItem item;
    } cases[] = {
        {"DiscAbove55", false, SPIDERObservation{56, "Disc bulging", 1, "Протрузия диска", kBallCenter}},
        {"NotInThePreparation", false, SPIDERObservation{3, "Disc herniation", 1, "Грыжа диска", kBallCenter}},
        {"UnderTheDoctorsMask", true, SPIDERObservation{1, "Disc herniation", 1, "Грыжа диска", kBallCenter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage.reset();
        contours(0);
        open(gradedInputs());
        if (c.external) stage->install(externalMask());
        const FieldSettings before = stage->settings();
        const std::uint8_t label = stage->selectedLabel();
        stage->focusReview(c.item);
        EXPECT_EQ(stage->settings(), before);
        EXPECT_EQ(stage->selectedLabel(), label);
        EXPECT_FALSE(selected());
    }
}

TEST_F(FieldStageReview, AContourFocusesItsPlaneAndBecomesTheSelection) {
    contours(1);
    open(gradedInputs());
    // Contours follow the gradings in the list, so the only contour is the last item.
    stage->focusReview(stage->reviewItems().back());
    EXPECT_EQ(stage->settings().finding, workspace->findings().front());
    EXPECT_TRUE(stage->settings().findingSection);
    EXPECT_EQ(selected(), contourID(0));
}

// Calls the edit function directly, without a stage. The radius is 1.1 times the label's, held
// between 20 and 2000 mm: 18 gives 19.8 and is raised to 20, 50 gives 55, 1800 gives 1980, and
// 2500 gives 2750 and is cut to 2000.
TEST(FieldLabelFocus, SizesTheFieldByTheLabelsRadiusWithin20And2000Millimetres) {
    const struct { double radius, expected; } cases[] = {{5, 20}, {18, 20}, {50, 55}, {1800, 1980}, {2500, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        MRISegmentation mask;
        mask.stats[9] = {.center = {1, 2, 3}, .radiusMM = c.radius};
        FieldStageEdit edit;
        // A graded disc is set beforehand to show that focusing a plain label ends the review of a
        // disc.
        edit.settings.reviewDisc = 201;
        ASSERT_TRUE(focusLabel(edit, mask, 9, {FieldLayer::signal()}));
        EXPECT_DOUBLE_EQ(edit.settings.radius, c.expected);
        EXPECT_EQ(edit.settings.center, DICOMVector(1, 2, 3));
        EXPECT_EQ(edit.settings.visible, std::set<FieldLayer>{FieldLayer::mask(9)});
        EXPECT_EQ(edit.settings.scope, FieldMode::study);
        EXPECT_FALSE(edit.settings.reviewDisc);
    }
    // A label the mask does not hold changes nothing.
    MRISegmentation mask;
    mask.stats[9] = {.center = {1, 2, 3}, .radiusMM = 30};
    FieldStageEdit edit;
    // The false result tells the caller that nothing was edited; comparing with default settings
    // confirms that no field was written before the label was looked up.
    EXPECT_FALSE(focusLabel(edit, mask, 8, {FieldLayer::signal()}));
    EXPECT_EQ(edit.settings, FieldSettings());
}

TEST_F(FieldStageReview, TheStageFocusesItsSelectedLabel) {
    open(gradedInputs());
    stage->setSelectedLabel(202);
    stage->focusLabel(*stage->prep()->mask);
    EXPECT_EQ(stage->settings().visible, std::set<FieldLayer>{FieldLayer::mask(202)});
    EXPECT_EQ(stage->settings().center, stage->prep()->mask->stats.at(202).center);

    const FieldSettings before = stage->settings();
    // Label 99 has no statistics in the mask, so there is no centre or radius to go to and the
    // scene stays on 202.
    stage->setSelectedLabel(99);
    stage->focusLabel(*stage->prep()->mask);
    EXPECT_EQ(stage->settings(), before);
}

// Without a grading the check starts on the label's first slice, or on 0 if the label has no
// statistics. With one it starts on the slice nearest the grading's z, rounded half away from
// zero: 5.5 gives 6, 5.4 gives 5 and −0.5 gives −1. The result is held between −1 and 24, one step
// beyond the slices at either end, and not a number gives −1.
TEST_F(FieldStageReview, TheLabelCheckStartsOnTheLabelsFirstSliceOrTheSliceNearestTheGrading) {
    open(gradedInputs());
    const int firstOf202 = stage->prep()->mask->stats.at(202).firstSlice;
    // Fixed at 17 so that a result taken from the label can be told from one taken from a
    // grading's position.
    ASSERT_EQ(firstOf202, 17);
    const auto grading = [](double z) {
        return MRIReviewItem(SPIDERObservation{2, "Disc bulging", 1, "Протрузия диска", {12, 12, z}});
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        FieldReviewLabel review;
        int expected;
    } cases[] = {
        {"FromTheMaskSection", {202, std::nullopt}, 17},
        {"LabelWithoutStatistics", {99, std::nullopt}, 0},
        {"OnASlice", {202, grading(20)}, 20},
        {"HalfUp", {202, grading(5.5)}, 6},
        {"BelowHalf", {202, grading(5.4)}, 5},
        {"HalfBelowZero", {202, grading(-0.5)}, -1},
        {"JustBelowZero", {202, grading(-0.4)}, 0},
        {"FarBelow", {202, grading(-70)}, -1},
        {"LastSlicePlusHalf", {202, grading(23.5)}, 24},
        {"FarAbove", {202, grading(3e12)}, 24},
        {"NotANumber", {202, grading(nan)}, -1},
    };
    // The value 3e12 is beyond the range of int, and converting such a double is undefined in C++,
    // so the limits have to be applied before the conversion.
    for (const auto& c : cases) EXPECT_EQ(stage->reviewFirstSlice(c.review), c.expected) << c.name;
}

// Either reason is enough on its own: an MRI series needs no workspace, and a CT series needs at
// least one contour. The stage is only made, not prepared, so the offer does not wait for the
// gradings.
TEST_F(FieldStageReview, TheReviewButtonIsOfferedForMRIOrASeriesWithContours) {
    const struct {
        const char* name;
        bool isMRI;
        std::optional<int> contours;  // none: no workspace
        bool offered;
    } cases[] = {
        {"CT", false, std::nullopt, false},
        {"CTWithoutContours", false, 0, false},
        {"CTWithAContour", false, 1, true},
        {"MRI", true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // The stage goes before the workspace it points at, and cases without contours then run
        // with a null workspace.
        stage.reset();
        workspace.reset();
        if (c.contours) contours(*c.contours);
        FieldStageInputs inputs = gradedInputs();
        inputs.isMRI = c.isMRI;
        make(inputs);
        EXPECT_EQ(stage->reviewOffered(), c.offered) << c.name;
    }
}

TEST_F(FieldStageReview, TheReviewButtonWaitsForThePreparationAndForAMaskFileBeingRead) {
    make();
    EXPECT_FALSE(stage->reviewEnabled());
    // Calling the toggle while the button is disabled must do nothing, so the guard lies in the
    // stage and not only in the button.
    stage->toggleReview();
    EXPECT_EQ(stage->panels(), FieldPanels());
    ASSERT_TRUE(prepared());
    EXPECT_TRUE(stage->reviewEnabled());

    // A missing file is enough here: the reading still starts and blocks the review, then fails,
    // and the failure has to release the button just as a success would.
    stage->importChosen("/nonexistent/mask.nii");
    EXPECT_FALSE(stage->reviewEnabled());
    stage->toggleReview();
    EXPECT_FALSE(stage->panels().reviewOpen);
    ASSERT_TRUE(spinUntil([&] { return !stage->import().reading; }));
    EXPECT_TRUE(stage->reviewEnabled());
}

// The review and the layer list share the right column. Closing the review closes the column with
// it and does not bring the left panel back. The layers button toggles the column, except over the
// review, where it swaps the content.
TEST_F(FieldStageReview, TheReviewButtonOpensAndClosesAndTheLayersButtonLeavesTheReview) {
    open();
    stage->toggleLeftPanel();
    stage->toggleReview();
    EXPECT_EQ(stage->panels().leftPanel, false);
    EXPECT_TRUE(stage->panels().reviewOpen && stage->panels().rightPanel);
    stage->toggleReview();
    EXPECT_FALSE(stage->panels().reviewOpen || stage->panels().rightPanel || stage->panels().leftPanel);

    stage->toggleLayers();
    EXPECT_TRUE(stage->panels().rightPanel);
    stage->toggleLayers();
    EXPECT_FALSE(stage->panels().rightPanel);
    stage->toggleReview();
    stage->toggleLayers();  // the column stays and shows the layer list
    EXPECT_TRUE(stage->panels().rightPanel);
    EXPECT_FALSE(stage->panels().reviewOpen);
}

TEST_F(FieldStageReview, AFieldOpenedForTheReviewOpensOnItOnceItIsPrepared) {
    for (const bool requested : {false, true}) {
        SCOPED_TRACE(requested);
        stage.reset();
        contours(1);
        // Has to be set before the field is opened, because the request is acted on when the
        // preparation ends, and open returns after that. The contour in the workspace does not
        // win: the first grading heads the list, so disc 201 is shown.
        workspace->setFieldReviewRequested(requested);
        open(gradedInputs());
        EXPECT_EQ(stage->panels().reviewOpen, requested);
        EXPECT_EQ(selected(), requested ? std::optional(kFirstGrading) : std::nullopt);
        EXPECT_EQ(stage->settings().reviewDisc, requested ? std::optional<std::uint8_t>(201) : std::nullopt);
    }
}

}  // namespace
}  // namespace varnholt::test
