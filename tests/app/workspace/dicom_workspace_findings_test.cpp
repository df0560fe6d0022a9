// The doctor's contours in the workspace: storing and refusing them, the study's limit,
// the source slices and the lesion group, review items, and what a removal takes along.
#include <QLocale>
#include <QSignalSpy>

#include <ostream>

#include "reconstruction/mri_finding_messages.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace_fixture.h"

namespace varnholt::test {
namespace {

// Two ids of the default study, shown with 6 and 4 slices; contours are filtered by comparing
// these ids exactly.
const std::string kSeriesA = "1.2.3.10|A";
const std::string kSeriesB = "1.2.3.20|B";

/// A square of side `side` mm in the axial plane z = 4, with its corner at (x, 0).
std::vector<DICOMVector> square(double side = 10, double x = 0) {
    // The corners run round the outline in order, so the area is simply side squared. A different
    // `x` keeps two squares of the same size distinct, since their points then differ.
    return {{x, 0, 4}, {x + side, 0, 4}, {x + side, side, 4}, {x, side, 4}};
}

// Series come from memory through the seam, so no files are decoded to test the bookkeeping of
// contours. Series A is shown from the start, because a contour is accepted only for the series in
// the active pane.
class WorkspaceFindings : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        DICOMWorkspaceTestSeam::setSeries(*workspace, {memorySeries(kSeriesA, 6), memorySeries(kSeriesB, 4)});
        showSeries(kSeriesA);
    }
    void showSeries(const std::string& id) { workspace->selectForPanel(id, std::nullopt, std::nullopt); }
    /// Stores a contour on the active series and returns it.
    MRIFinding add(double x = 0) {
        // The pane must show a series here, as its id is dereferenced unchecked. The check is an
        // EXPECT because a fatal gtest assertion cannot be used in a function that returns a
        // value. A new contour is appended, so back() is the one just stored.
        EXPECT_TRUE(workspace->addFinding(square(10, x), *workspace->pane(0)->seriesID()));
        return workspace->findings().back();
    }
    /// Shows the 3D field as if it had been opened on `finding` or lofted from `lofted`.
    void openFieldOn(std::optional<MRIFinding> finding, std::vector<MRIFinding> lofted = {}) {
        // Sets the field's state directly and starts no volume preparation. Contours have to be
        // added before this call, because addFinding refuses them while the field is shown.
        workspace->setShowField(true);
        workspace->setSelectedFinding(std::move(finding));
        if (!lofted.empty()) workspace->setFieldStack(MRIContourStack{.contours = std::move(lofted)});
    }
    // Only the id takes part in the removal rule under test, so the target and the remaining
    // member keep their default values.
    static DICOMWorkspace::MRIReviewFocus focusOn(MRIReviewItemID id) { return {std::move(id), {}, {}}; }
};

TEST_F(WorkspaceFindings, StoresAContourWithItsSliceAndReportsItsArea) {
    // A series of 6 slices opens on slice 3. Moving to 4 first proves that the recorded slice is
    // the one on screen when the contour is stored.
    workspace->setActiveFrame(4);
    ASSERT_TRUE(workspace->addFinding(square(12.25), kSeriesA));
    ASSERT_EQ(workspace->findings().size(), 1u);
    const MRIFinding& finding = workspace->findings().front();
    EXPECT_EQ(finding.seriesID, kSeriesA);
    EXPECT_EQ(workspace->sourceSlices(), (std::map<UUID, int>{{finding.id, 4}}));
    // 12.25 x 12.25 = 150.0625 mm², shown with one decimal as 150.1. The expected text is built
    // with the system locale too, so the decimal separator matches on any machine.
    EXPECT_EQ(workspace->status(), "Контур врача · " + QLocale::system().toString(150.0625, 'f', 1) +
                                       " мм² · откройте «Находки» для просмотра в 3D");
    EXPECT_FALSE(workspace->error());
}

// One refused contour: the state to set up, the call's arguments and the error expected
// afterwards.
struct Refusal {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must work
    // on the workspace passed in.
    void (*prepare)(DICOMWorkspace&);
    std::vector<DICOMVector> points;
    std::string seriesID;
    // No value means that the refusal is silent and error() stays empty.
    std::optional<QString> error;
};

// A wrong series or a wrong moment is refused without a word, while bad geometry is reported. The
// three points of NotAContour lie on one line and enclose no area; in OffTheSlice the last corner
// is at z = 5, 1 mm away from the plane of the other three.
const Refusal kRefusals[] = {
    {"AnotherSeries", [](DICOMWorkspace&) {}, square(), kSeriesB, std::nullopt},
    {"WhileImporting", [](DICOMWorkspace& w) { DICOMWorkspaceTestSeam::setBusy(w, true); }, square(), kSeriesA,
     std::nullopt},
    {"WhileTheFieldIsShown", [](DICOMWorkspace& w) { w.setShowField(true); }, square(), kSeriesA, std::nullopt},
    {"NotAContour",
     [](DICOMWorkspace&) {},
     {{0, 0, 4}, {5, 5, 4}, {10, 10, 4}},
     kSeriesA,
     QString::fromUtf8(kFindingDegenerateMessage)},
    {"OffTheSlice",
     [](DICOMWorkspace&) {},
     {{0, 0, 4}, {10, 0, 4}, {10, 10, 4}, {0, 10, 5}},
     kSeriesA,
     QString::fromUtf8(kFindingPlaneMessage)},
};

// Found by gtest through the argument's namespace, so a failure prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test.
class WorkspaceFindingRefusal : public WorkspaceFindings, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WorkspaceFindingRefusal, StoresNothing) {
    const Refusal& c = GetParam();
    c.prepare(*workspace);
    // Taken after prepare(), so that a status text set by the preparation is not mistaken for a
    // change made by the refused call.
    const QString status = workspace->status();
    EXPECT_FALSE(workspace->addFinding(c.points, c.seriesID));
    EXPECT_TRUE(workspace->findings().empty());
    EXPECT_TRUE(workspace->sourceSlices().empty());
    EXPECT_EQ(workspace->error(), c.error);
    EXPECT_EQ(workspace->status(), status);
}

// The case name becomes part of the test's name, so it must be unique in the table and use only
// characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Table, WorkspaceFindingRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceFindings, APaneWithoutSeriesTakesNoContour) {
    workspace->resetPanels();
    EXPECT_FALSE(workspace->addFinding(square(), kSeriesA));
    // An empty id must not count as equal to the missing series of an empty pane.
    EXPECT_FALSE(workspace->addFinding(square(), ""));
    EXPECT_TRUE(workspace->findings().empty());
}

TEST_F(WorkspaceFindings, TheStudyHoldsAtMost128ContoursOverAllSeries) {
    // 127 squares of 10 mm at steps of 20 mm, all on series A, leave room for exactly one more.
    for (int i = 0; i < 127; ++i) add(20.0 * i);
    showSeries(kSeriesB);
    add();  // the 128th, on another series
    EXPECT_EQ(workspace->findings().size(), 128u);
    EXPECT_FALSE(workspace->error());

    EXPECT_FALSE(workspace->addFinding(square(), kSeriesB));
    EXPECT_EQ(workspace->error(), QStringLiteral("В этом исследовании уже 128 контуров."));
    EXPECT_EQ(workspace->findings().size(), 128u);

    // The contour removed is on series A, yet the freed place is used on B: 128 - 1 + 1. The limit
    // is counted over the study, not per series.
    workspace->removeFinding(workspace->findings().front().id);
    EXPECT_TRUE(workspace->addFinding(square(), kSeriesB));
}

TEST_F(WorkspaceFindings, AContourDrawnInMPRHasNoSourceSliceAndCannotBeGrouped) {
    workspace->setMode(DICOMViewMode::mpr);
    const MRIFinding finding = add();
    EXPECT_EQ(workspace->activeFindings(), std::vector<MRIFinding>{finding});
    EXPECT_TRUE(workspace->sourceSlices().empty());
    // Grouping needs a recorded source slice, and this contour has none, so the call is ignored
    // without an error.
    workspace->group(finding, true);
    EXPECT_TRUE(workspace->groupedIDs().empty());
}

TEST_F(WorkspaceFindings, AContourDrawnInTheComparisonKeepsTheActivePanesSlice) {
    workspace->layout(1, 2);
    ASSERT_EQ(workspace->mode(), DICOMViewMode::compare);
    workspace->setActivePanel(1);
    const DICOMPaneRef second = workspace->pane(1);
    ASSERT_TRUE(second->seriesID());
    // The first pane stays on slice 3 of series A, so a recorded 1 can only have come from the
    // active second pane.
    second->setIndex(1);
    ASSERT_TRUE(workspace->addFinding(square(), *second->seriesID()));
    EXPECT_EQ(workspace->sourceSlices().at(workspace->findings().back().id), 1);
}

TEST_F(WorkspaceFindings, ReviewItemsAndTheGroupFollowTheActiveSeries) {
    const MRIFinding a1 = add(0);
    const MRIFinding a2 = add(20);
    showSeries(kSeriesB);
    const MRIFinding b1 = add(0);
    // Grouped while series B is active; this id has to survive everything that is done on series A
    // below.
    workspace->group(b1, true);
    showSeries(kSeriesA);
    workspace->group(a2, true);
    workspace->group(b1, false);  // not an active finding: nothing happens

    EXPECT_EQ(workspace->activeFindings(), (std::vector<MRIFinding>{a1, a2}));
    // groupedFindings() is the part of groupedIDs() that lies on the active series: with A shown
    // it gives a2 alone, although b1 is still grouped.
    EXPECT_EQ(workspace->groupedFindings(), std::vector<MRIFinding>{a2});
    EXPECT_EQ(workspace->groupedIDs(), (std::set<UUID>{a2.id, b1.id}));
    EXPECT_EQ(workspace->reviewContours(), (std::vector<MRIReviewItem>{{a1, 1}, {a2, 2}}));

    // Clears only the group of the active series A, which is why b1 is grouped again as soon as B
    // is shown.
    workspace->clearGroup();
    EXPECT_TRUE(workspace->groupedFindings().empty());
    showSeries(kSeriesB);
    EXPECT_EQ(workspace->groupedFindings(), std::vector<MRIFinding>{b1});
    // Numbers start at 1 within each series: b1 is the third contour stored but the first on B.
    EXPECT_EQ(workspace->reviewContours(), (std::vector<MRIReviewItem>{{b1, 1}}));
}

TEST_F(WorkspaceFindings, GroupingIsIgnoredWhileTheFieldIsShown) {
    const MRIFinding finding = add();
    // Comes after add(), which would be refused once the field is shown.
    workspace->setShowField(true);
    workspace->group(finding, true);
    EXPECT_TRUE(workspace->groupedIDs().empty());
}

TEST_F(WorkspaceFindings, RemovalTakesTheGroupSliceRecordAndSelectionAlong) {
    const MRIFinding kept = add(0);
    const MRIFinding removed = add(20);
    workspace->group(kept, true);
    workspace->group(removed, true);
    // Records and the selection are keyed by review item id, so a contour's entries are found
    // through forContour() with its UUID. The kept contour gets the same note, to show that only
    // the removed one's record goes.
    MRIReviewSession& review = workspace->mriReview();
    MRIReviewRecord noted;
    noted.note = "Пояснение";
    review.setRecord(MRIReviewItemID::forContour(removed.id), noted);
    review.setRecord(MRIReviewItemID::forContour(kept.id), noted);
    review.setSelected(MRIReviewItemID::forContour(removed.id));

    workspace->removeFinding(removed.id);
    EXPECT_EQ(workspace->findings(), std::vector<MRIFinding>{kept});
    EXPECT_EQ(workspace->groupedIDs(), std::set<UUID>{kept.id});
    EXPECT_EQ(workspace->sourceSlices().count(removed.id), 0u);
    EXPECT_EQ(workspace->sourceSlices().count(kept.id), 1u);
    EXPECT_FALSE(review.hasRecord(MRIReviewItemID::forContour(removed.id)));
    EXPECT_TRUE(review.hasRecord(MRIReviewItemID::forContour(kept.id)));
    EXPECT_FALSE(review.selected());
}

TEST_F(WorkspaceFindings, RemovalClearsAFocusOnAnyContourButNotOnADisc) {
    const MRIFinding first = add(0);
    add(20);
    const MRIFinding third = add(40);
    workspace->setReviewFocus(focusOn(MRIReviewItemID::forContour(third.id)));
    // The focus is on the third contour, which stays stored. Removing any contour drops a contour
    // focus, not just removing the one focused.
    workspace->removeFinding(first.id);
    EXPECT_FALSE(workspace->reviewFocus());

    workspace->setReviewFocus(focusOn(MRIReviewItemID::forDisc("L4-L5")));
    workspace->removeFinding(third.id);
    EXPECT_TRUE(workspace->reviewFocus());

    // An id that is not stored changes no finding, yet still drops a contour focus.
    workspace->setReviewFocus(focusOn(MRIReviewItemID::forContour(third.id)));
    workspace->removeFinding(UUID::random());
    EXPECT_EQ(workspace->findings().size(), 1u);
    EXPECT_FALSE(workspace->reviewFocus());
}

// A way the field was opened and whether removing the contour `removed` closes it. At most one of
// the three opening flags is set in a row.
struct FieldCase {
    const char* name;
    bool openedOnRemoved;
    bool openedOnOther;
    bool loftedFromRemoved;
    bool closes;
};

// The field closes when the removed contour is its selection or one of the contours it was lofted
// from. A field opened on another contour, or on none, stays.
const FieldCase kFieldCases[] = {
    {"OpenedOnTheRemovedContour", true, false, false, true},
    {"LoftedFromTheRemovedContour", false, false, true, true},
    {"OpenedOnAnotherContour", false, true, false, false},
    {"OpenedWithoutContour", false, false, false, false},
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class WorkspaceFindingField : public WorkspaceFindings, public ::testing::WithParamInterface<FieldCase> {};

// Contours are added before the field is shown, and the removal then runs with the field open.
TEST_P(WorkspaceFindingField, ClosesOnlyWhenBuiltOnTheRemovedContour) {
    const FieldCase& c = GetParam();
    const MRIFinding removed = add(0);
    const MRIFinding other = add(20);
    std::optional<MRIFinding> opened;
    if (c.openedOnRemoved) opened = removed;
    if (c.openedOnOther) opened = other;
    // The removed contour is second in the stack, so a check of the first lofted contour alone
    // would miss it.
    openFieldOn(opened, c.loftedFromRemoved ? std::vector<MRIFinding>{other, removed} : std::vector<MRIFinding>{});

    workspace->removeFinding(removed.id);
    EXPECT_EQ(workspace->showField(), !c.closes);
    if (c.closes) {
        EXPECT_FALSE(workspace->selectedFinding());
        EXPECT_FALSE(workspace->fieldStack());
    } else {
        // The selection must be exactly what it was, which in the last row means still empty.
        EXPECT_EQ(workspace->selectedFinding(), opened);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceFindingField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceFindings, APanelResetLeavesNoFindingsGroupOrLandmarks) {
    const MRIFinding finding = add();
    workspace->group(finding, true);
    workspace->setSeriesLandmarks({{kSeriesA, {{AtlasLandmark::disc51, {1, 2, 3}}}}});
    workspace->resetPanels();
    EXPECT_TRUE(workspace->findings().empty());
    EXPECT_TRUE(workspace->groupedIDs().empty());
    EXPECT_TRUE(workspace->sourceSlices().empty());
    EXPECT_TRUE(workspace->seriesLandmarks().empty());
    // Without a shown series the per-series lists would be empty anyway. Showing A again proves
    // that the contours themselves are gone and not just hidden.
    showSeries(kSeriesA);
    EXPECT_TRUE(workspace->activeFindings().empty());
    EXPECT_TRUE(workspace->groupedFindings().empty());
    EXPECT_TRUE(workspace->reviewContours().empty());
}

// Each signal is expected twice. Contours and slices change with the add and the first removal;
// the group changes with the first group() and the first clearGroup(). The repeated calls change
// nothing and must stay silent. The group is already empty at the removal, so that adds no third
// group signal.
TEST_F(WorkspaceFindings, EachChangeIsAnnouncedOnce) {
    QSignalSpy findings(workspace.get(), &DICOMWorkspace::findingsChanged);
    QSignalSpy slices(workspace.get(), &DICOMWorkspace::sourceSlicesChanged);
    QSignalSpy grouped(workspace.get(), &DICOMWorkspace::groupedIDsChanged);
    const MRIFinding finding = add();
    workspace->group(finding, true);
    workspace->group(finding, true);
    workspace->clearGroup();
    workspace->clearGroup();
    workspace->removeFinding(finding.id);
    workspace->removeFinding(finding.id);
    EXPECT_EQ(findings.count(), 2);
    EXPECT_EQ(slices.count(), 2);
    EXPECT_EQ(grouped.count(), 2);
}

}  // namespace
}  // namespace varnholt::test
