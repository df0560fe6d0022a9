// The workspace's state groups: their transitions and how a new value is stored and
// announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/dicom_field_state.h"
#include "workspace/dicom_mouse_tools.h"
#include "workspace/dicom_opening_state.h"
#include "workspace/dicom_review_state.h"
#include "workspace/dicom_state_apply.h"
#include "workspace/dicom_volume_view.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

using Tool = DICOMMouseTool;

// ---- applyState ----

struct Pair {
    int first = 0;
    int second = 0;
    int third = 0;
    friend bool operator==(const Pair&, const Pair&) = default;
};

/// An owner that records its announcements instead of emitting them.
struct Recorder {
    // Each entry is built from held when the method runs, not from a passed value. An entry such
    // as "third:9" therefore proves that the new value was already stored when the announcement
    // came.
    std::vector<std::string> heard;
    Pair held;
    void firstChanged() { heard.push_back("first:" + std::to_string(held.first)); }
    void secondChanged() { heard.push_back("second:" + std::to_string(held.second)); }
    void thirdChanged() { heard.push_back("third:" + std::to_string(held.third)); }
    // Each AnnouncedField pairs a member with the method to call when that member differs between
    // held and next.
    void apply(Pair next) {
        // Listed out of declaration order on purpose: the list decides the order.
        applyState(*this, held, next, AnnouncedField{&Pair::third, &Recorder::thirdChanged},
                   AnnouncedField{&Pair::first, &Recorder::firstChanged},
                   AnnouncedField{&Pair::second, &Recorder::secondChanged});
    }
};

// Every case starts from {1, 2, 3}. With {7, 2, 9} the second field is equal and stays silent,
// while third is heard before first because apply lists it first.
TEST(DICOMStateApply, AnnouncesTheChangedFieldsInListedOrderAfterStoringAll) {
    struct Case {
        const char* name;
        Pair next;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"equal value", {1, 2, 3}, {}},
        {"one field", {1, 5, 3}, {"second:5"}},
        // Each signal already sees the whole new value.
        {"two fields", {7, 2, 9}, {"third:9", "first:7"}},
        {"all fields", {0, 0, 0}, {"third:0", "first:0", "second:0"}},
    };
    for (const Case& c : cases) {
        // A new owner for each case keeps heard free of entries from the case before.
        Recorder owner;
        owner.held = {1, 2, 3};
        owner.apply(c.next);
        EXPECT_EQ(owner.held, c.next) << c.name;
        EXPECT_EQ(owner.heard, c.heard) << c.name;
    }
}

TEST(DICOMWorkspaceApply, ATransitionIsWholeBeforeItsFirstSignal) {
    // The lesson's 3D opening view turns yaw and pitch in one step: whoever hears the
    // yaw already reads the new pitch.
    DICOMWorkspace workspace;
    // The turned opening view belongs to the lesson alone, so the flag must be set before the mode
    // changes. Any other study keeps yaw 0 and pitch 0.2, and no signal would be heard.
    workspace.setDemoEdges(true);
    std::vector<double> pitchSeenWithYaw;
    // The slot reads the pitch from inside the yaw signal. If the pitch were stored only after
    // that signal, the old value 0.2 would be recorded here instead of 0.15.
    QObject::connect(&workspace, &DICOMWorkspace::volumeYawChanged, &workspace,
                     [&] { pitchSeenWithYaw.push_back(workspace.volumePitch()); });
    int pitchSignals = 0;
    QObject::connect(&workspace, &DICOMWorkspace::volumePitchChanged, &workspace, [&] { ++pitchSignals; });

    workspace.chooseMode(DICOMViewMode::volume);

    // Comparing the whole vector also checks that the yaw was announced exactly once.
    EXPECT_EQ(pitchSeenWithYaw, std::vector<double>{0.15});
    EXPECT_EQ(pitchSignals, 1);
}

// ---- mouse tools ----

TEST(DICOMMouseTools, AssignGivesTheButtonItsToolAndRemembersMeasurements) {
    struct Case {
        Tool tool;
        int button;
        DICOMMouseTools expected;  // middle, measure, primary
    };
    // The three slots start with different tools, so a write to the wrong slot shows. Button 2
    // sets the middle slot and button 0 the primary one. A measuring tool is also stored in the
    // measure slot: angle on button 0 gives {window, angle, angle}, while pan leaves length there.
    const DICOMMouseTools start{Tool::window, Tool::length, Tool::browse};
    const Case cases[] = {
        {Tool::pan, 0, {Tool::window, Tool::length, Tool::pan}},
        {Tool::zoom, 2, {Tool::zoom, Tool::length, Tool::browse}},
        {Tool::angle, 0, {Tool::window, Tool::angle, Tool::angle}},
        {Tool::ellipse, 2, {Tool::ellipse, Tool::ellipse, Tool::browse}},
        // Every button but the middle one is the primary one.
        {Tool::cobb, 3, {Tool::window, Tool::cobb, Tool::cobb}},
        {Tool::browse, 1, {Tool::window, Tool::length, Tool::browse}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assignTool(start, c.tool, c.button), c.expected)
            << rawValue(c.tool).toStdString() << " on button " << c.button;
}

// ---- volume view ----

TEST(DICOMVolumeView, ResetDropsCursorsAnglesAndProjectionAndKeepsTheRest) {
    DICOMVolumeView view;
    view.projection = DICOMProjection::mip;
    view.slab = 25;
    view.obliqueYaw = 12;
    view.obliquePitch = -4;
    view.volumeYaw = 1.1;
    view.volumePitch = 0.4;
    view.volumeThreshold = 0.5;
    view.volumeOpacity = 0.3;
    view.crosshair = {1, 2, 3};
    view.individualCursors = {{DICOMPlane::axial, {4, 5, 6}}};
    view.referencePoint = DICOMVector{7, 8, 9};

    // The expected view is a copy of the changed one with only the reset fields altered, so the
    // comparison also covers what must survive, such as slab 25, volume yaw 1.1 and the crosshair.
    // A field added to the reset has to be added here too.
    DICOMVolumeView expected = view;
    expected.projection = DICOMProjection::slice;
    expected.obliqueYaw = 0;
    expected.obliquePitch = 0;
    expected.individualCursors.clear();
    expected.referencePoint.reset();
    EXPECT_EQ(resetVolumeView(view), expected);
}

// A yaw of exactly 0 counts as not yet turned. At 0.5 the lesson keeps both its yaw and its pitch,
// so the user's own rotation is not overwritten.
TEST(DICOMVolumeView, TheLessonOpensTurnedOnlyWhileNotYetTurned) {
    struct Case {
        const char* name;
        bool lesson;
        double yaw;
        double expectedYaw;
        double expectedPitch;
    };
    const Case cases[] = {
        {"lesson, untouched", true, 0, 1.3, 0.15},
        {"lesson, already turned", true, 0.5, 0.5, 0.2},
        {"other study", false, 0, 0, 0.2},
    };
    for (const Case& c : cases) {
        DICOMVolumeView view;
        // Only the yaw is set. The pitch keeps its default of 0.2, which is why that number is
        // expected wherever the view is left alone.
        view.volumeYaw = c.yaw;
        const DICOMVolumeView opened = lessonOpeningView(view, c.lesson);
        EXPECT_EQ(opened.volumeYaw, c.expectedYaw) << c.name;
        EXPECT_EQ(opened.volumePitch, c.expectedPitch) << c.name;
    }
}

// ---- field, review, opening ----

TEST(DICOMFieldState, ClosingKeepsRegistrationOrderAndPoint) {
    DICOMFieldState field;
    field.fieldReviewRequested = true;
    field.fieldRegistration = true;
    field.fieldStudyFirst = true;
    field.showField = true;
    field.fieldStack = MRIContourStack{};
    field.fieldPoint = {3, 2, 1};
    field.fieldError = QStringLiteral("Поле не построено");

    // This starts from a default state, so whatever is not set below must have returned to its
    // default: the review request, the visible flag, the stack and the error.
    DICOMFieldState expected;
    expected.fieldRegistration = true;
    expected.fieldStudyFirst = true;
    expected.fieldPoint = {3, 2, 1};
    EXPECT_EQ(closedField(field), expected);
}

TEST(DICOMReviewState, ClearingAnnotationsKeepsFocusAndChosenFinding) {
    DICOMReviewState review;
    review.findings = {MRIFinding{}};
    review.reviewFocus = DICOMReviewFocus{};
    review.selectedFinding = MRIFinding{};
    review.groupedIDs = {UUID{}};
    review.sourceSlices = {{UUID{}, 4}};
    review.seriesLandmarks = {{"S", {{AtlasLandmark::disc45, {1, 1, 1}}}}};

    // Again a default state plus the two kept fields. The chosen finding is held as its own value,
    // so it survives although the list of findings is emptied.
    DICOMReviewState expected;
    expected.reviewFocus = review.reviewFocus;
    expected.selectedFinding = review.selectedFinding;
    EXPECT_EQ(withoutAnnotations(review), expected);
}

TEST(DICOMOpeningState, AnImportStartsBusyAtZeroWithoutTheOldError) {
    DICOMOpeningState opening;
    opening.error = QStringLiteral("старая ошибка");
    opening.progress = 0.7;
    opening.status = QStringLiteral("Импорт отменён");
    opening.hasOpened = true;

    // Copying first shows that the old status text and hasOpened pass through unchanged; only the
    // error, the progress and the busy flag are touched.
    DICOMOpeningState expected = opening;
    expected.error.reset();
    expected.progress = 0;
    expected.busy = true;
    EXPECT_EQ(importStarted(opening), expected);
}

TEST(DICOMReviewState, RemovingAFindingKeepsTheOthersInOrder) {
    const std::vector<DICOMVector> triangle{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    // a and b have the same series and the same points, so only their ids tell them apart. Removal
    // has to go by id.
    const MRIFinding a = MRIFinding::build("S", triangle);
    const MRIFinding b = MRIFinding::build("S", triangle);
    const MRIFinding c = MRIFinding::build("T", triangle);
    DICOMReviewState review;
    // Each finding is added with source slice 2, which gives the slice map three entries to begin
    // with.
    for (const MRIFinding& finding : {a, b, c}) review = withFinding(review, finding, 2);
    review = withGrouped(review, a.id, true);
    review = withGrouped(review, b.id, true);

    // The id has to leave three places together: the list, the group and the slice map. c was
    // never grouped, so only a stays in the group.
    const DICOMReviewState after = withoutFinding(review, b.id);
    EXPECT_EQ(after.findings, (std::vector<MRIFinding>{a, c}));
    EXPECT_EQ(after.groupedIDs, std::set<UUID>{a.id});
    EXPECT_EQ(after.sourceSlices, (std::map<UUID, int>{{a.id, 2}, {c.id, 2}}));
    EXPECT_EQ(findingsOf(after, "S"), std::vector<MRIFinding>{a});
    // Removing an id that is no longer there returns an equal state.
    EXPECT_EQ(withoutFinding(after, b.id), after);
}

}  // namespace
}  // namespace varnholt
