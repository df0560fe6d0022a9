// Showing a series in a pane, drag and drop between the viewer's views, the study list
// and the series filter.
#include "workspace_fixture.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt::test {
namespace {

// Builds a small list of series and puts them into panes by direct selection, by dropped text or
// by opening a second view, then compares each pane's series and frame with what was asked. A drag
// travels as text of four fields: a tag, the study generation, the position in the list and the
// frame. dragToken writes it and acceptDrop reads it back, refusing text that does not fit the
// present list. The filter tests use the same three series and compare ids in list order.
class WorkspaceSelection : public WorkspaceTest {
protected:
    /// Three series of two studies: MR "T2 SAG" (5 frames), CT "Bone" (5 frames) and,
    /// in another study, MR "T1 AX" of one frame.
    std::vector<DICOMSeries> showThree() {
        // Tests name these series by position: 0 is this one, 1 the CT and 2 the other study's.
        // The drop and filter tables rely on that order and on the frame counts.
        const TestSeries t2{.files = 5};
        // It has no study UID of its own and so shares the first series' study, but its patient
        // name and date differ, which lets a filter by either find this series alone.
        const TestSeries ct{.seriesUID = "1.2.826.0.1.3680043.10.4.2",
                            .seriesNumber = 2,
                            .modality = "CT",
                            .description = "Bone",
                            .patientName = "Sidorova^Anna",
                            .studyDate = "20191102",
                            .files = 5};
        const TestSeries t1{.studyUID = "1.2.826.0.1.3680043.10.2",
                            .seriesUID = "1.2.826.0.1.3680043.10.2.1",
                            .seriesNumber = 3,
                            .description = "T1 AX"};
        return show({t2, ct, t1});
    }
    std::string payload(int series, int frame) const {
        return "Corvasse|" + workspace->studyGenerationText().toStdString() + "|" + std::to_string(series) + "|" +
               std::to_string(frame);
    }
};

TEST_F(WorkspaceSelection, DragTokenNamesTheSeriesPosition) {
    const auto series = showThree();
    const QString generation = workspace->studyGenerationText();
    EXPECT_EQ(generation, generation.toUpper());
    // A UUID without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(generation.size(), 36);
    // A drag without a frame writes -1, which acceptDrop takes as the whole series.
    EXPECT_EQ(workspace->dragToken(series[2].id, std::nullopt), "Corvasse|" + generation + "|2|-1");
    EXPECT_EQ(workspace->dragToken(series[1].id, 4), "Corvasse|" + generation + "|1|4");
    EXPECT_EQ(workspace->dragToken("not loaded", 1), QString());
}

struct DropCase {
    const char* name;
    // A function rather than a fixed text, because the generation is known only when the test
    // runs. The rows' lambdas capture nothing and so convert to this plain pointer.
    std::string (*text)(const std::string& generation);
    bool accepted;
    int series = 0;  // expected in the pane when accepted
    int frame = 0;
};

// Takes the numbers as text, so that rows can hold forms an integer could not, such as a leading
// blank or "1.0".
std::string join(const std::string& generation, const std::string& series, const std::string& frame) {
    return "Corvasse|" + generation + "|" + series + "|" + frame;
}

// Three series of which number 1 has 5 frames: positions 0 to 2 and frames -1 to 4 are in range,
// and 3, 5 and -2 are the first values outside. The whole series opens at its middle slice, 2.
const DropCase kDropCases[] = {
    {"WholeSeriesAtTheMiddleSlice", [](const std::string& g) { return join(g, "1", "-1"); }, true, 1, 2},
    {"OneFrame", [](const std::string& g) { return join(g, "1", "3"); }, true, 1, 3},
    {"LastFrame", [](const std::string& g) { return join(g, "1", "4"); }, true, 1, 4},
    {"PlusSign", [](const std::string& g) { return join(g, "+1", "0"); }, true, 1, 0},
    {"FrameEqualToTheCount", [](const std::string& g) { return join(g, "1", "5"); }, false},
    {"FrameMinusTwo", [](const std::string& g) { return join(g, "1", "-2"); }, false},
    {"SeriesBeyondTheList", [](const std::string& g) { return join(g, "3", "-1"); }, false},
    {"NegativeSeries", [](const std::string& g) { return join(g, "-1", "-1"); }, false},
    {"LeadingBlank", [](const std::string& g) { return join(g, " 1", "0"); }, false},
    {"DecimalPoint", [](const std::string& g) { return join(g, "1.0", "0"); }, false},
    {"LowerCaseTag", [](const std::string& g) { return "corvasse|" + g + "|1|0"; }, false},
    {"LowerCaseGeneration",
     [](const std::string& g) { return join(QString::fromStdString(g).toLower().toStdString(), "1", "0"); }, false},
    {"FifthField", [](const std::string& g) { return join(g, "1", "0") + "|0"; }, false},
    {"EmptyGeneration", [](const std::string&) { return join("", "1", "0"); }, false},
    {"StaleGeneration", [](const std::string&) { return join("3F2504E0-4F89-41D3-9A0C-0305E82C3301", "1", "0"); },
     false},
};

class WorkspaceDrop : public WorkspaceSelection, public testing::WithParamInterface<DropCase> {};

TEST_P(WorkspaceDrop, MatchesTable) {
    const DropCase& c = GetParam();
    const auto series = showThree();
    const DICOMPaneRef pane = workspace->pane(0);
    // Most rows use the generation current at this moment; the rows for an empty and a stale one
    // ignore it.
    const QString text = QString::fromStdString(c.text(workspace->studyGenerationText().toStdString()));
    ASSERT_EQ(workspace->acceptDrop(text, 0), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(pane->seriesID(), series[c.series].id);
        EXPECT_EQ(pane->index(), c.frame);
    } else {
        EXPECT_EQ(pane->seriesID(), series[0].id);  // nothing changed
        EXPECT_EQ(pane->index(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceDrop, testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceSelection, DropWhileBusyOrAfterTheStudyChangedIsRefused) {
    const auto series = showThree();
    const QString token = workspace->dragToken(series[1].id, std::nullopt);
    DICOMWorkspaceTestSeam::setBusy(*workspace, true);
    EXPECT_FALSE(workspace->acceptDrop(token, 0));
    DICOMWorkspaceTestSeam::setBusy(*workspace, false);
    // The workspace is no longer busy, so the second refusal can come only from the generation,
    // which now differs from the one in the token.
    DICOMWorkspaceTestSeam::setStudyGeneration(*workspace, QUuid::createUuid());
    EXPECT_FALSE(workspace->acceptDrop(token, 0));
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[0].id);
}

TEST_F(WorkspaceSelection, DropOnASecondPanelShowsItThereOnlyInComparison) {
    const auto series = showThree();
    workspace->layout(1, 2);
    ASSERT_EQ(workspace->panes().size(), 2u);
    // The dropped series goes to panel 1, which also becomes the active one, while the first pane
    // keeps its series.
    ASSERT_TRUE(workspace->acceptDrop(workspace->dragToken(series[2].id, std::nullopt), 1));
    EXPECT_EQ(workspace->activePanel(), 1);
    EXPECT_EQ(workspace->pane(1)->seriesID(), series[2].id);
    EXPECT_EQ(workspace->panes()[0]->seriesID(), series[0].id);

    workspace->layout(1, 1);  // back to 2D: the drop goes to the single pane
    ASSERT_EQ(workspace->mode(), DICOMViewMode::original);
    ASSERT_TRUE(workspace->acceptDrop(workspace->dragToken(series[1].id, std::nullopt), 1));
    EXPECT_EQ(workspace->activePanel(), 0);
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[1].id);
}

TEST_F(WorkspaceSelection, OpenSecondPutsTheSeriesIntoTheSecondComparePane) {
    const auto series = showThree();
    workspace->openSecond(series[1].id);
    EXPECT_EQ(workspace->mode(), DICOMViewMode::compare);
    EXPECT_EQ(workspace->rows(), 1);
    EXPECT_EQ(workspace->columns(), 2);
    EXPECT_EQ(workspace->activePanel(), 1);
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[0].id);
    EXPECT_EQ(workspace->pane(1)->seriesID(), series[1].id);
    EXPECT_EQ(workspace->pane(1)->index(), 2);  // the middle slice

    // Already comparing in a larger, maximised grid: the grid stays, the view is restored.
    workspace->layout(2, 2);
    // Starts from another active panel in a maximised view, so that the call has both to change.
    // It must return to panel 1 and end the maximised view without reducing the four panes to two.
    workspace->setActivePanel(3);
    workspace->setMaximized(true);
    workspace->openSecond(series[2].id);
    EXPECT_EQ(workspace->panes().size(), 4u);
    EXPECT_FALSE(workspace->maximized());
    EXPECT_EQ(workspace->activePanel(), 1);
    EXPECT_EQ(workspace->pane(1)->seriesID(), series[2].id);
}

TEST_F(WorkspaceSelection, OpenSecondWithoutAStudyLeavesOnePane) {
    // With no series loaded there is nothing to compare, so the call must not switch to the
    // comparison grid.
    workspace->openSecond("not loaded");
    EXPECT_EQ(workspace->mode(), DICOMViewMode::original);
    EXPECT_EQ(workspace->activePanel(), 0);
}

TEST_F(WorkspaceSelection, LessonEdgeFrameTurnsFullFramesOnlyOff) {
    const TestSeries lesson{.framesPerFile = 26};
    const auto series = show({lesson});
    workspace->setDemoEdges(true);
    // A precondition: were the setting already off, the check after the drop would prove nothing.
    ASSERT_TRUE(workspace->fullFramesOnly());
    // Frame 0 is an edge slice. A frame named in the drop wins over the setting, which is switched
    // off instead of moving the request to frame 2.
    ASSERT_TRUE(workspace->acceptDrop(workspace->dragToken(series[0].id, 0), 0));
    EXPECT_FALSE(workspace->fullFramesOnly());
    EXPECT_EQ(workspace->pane(0)->index(), 0);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    EXPECT_EQ(shownSample(*workspace->pane(0)), firstSample(lesson, 0));
}

TEST_F(WorkspaceSelection, SelectingIgnoresUnknownSeriesAndFramesOutside) {
    const auto series = showThree();
    // The running cine serves as a telltale: an accepted selection stops it, so as long as it runs
    // the refused calls have had no effect.
    workspace->toggleCine();
    ASSERT_TRUE(workspace->cine());
    workspace->selectForPanel("not loaded", std::nullopt, std::nullopt);
    // The series has frames 0 to 4, so 5 is the first one outside. A frame of -1 is refused here,
    // although in a dropped text it means the whole series.
    workspace->selectForPanel(series[1].id, std::nullopt, 5);
    workspace->selectForPanel(series[1].id, std::nullopt, -1);
    EXPECT_TRUE(workspace->cine());  // nothing happened, cine included
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[0].id);
    workspace->selectForPanel(series[1].id, std::nullopt, 4);
    EXPECT_FALSE(workspace->cine());
    EXPECT_EQ(workspace->pane(0)->seriesID(), series[1].id);
    EXPECT_EQ(workspace->pane(0)->index(), 4);
}

TEST_F(WorkspaceSelection, StudiesAreDistinctAndSorted) {
    showThree();
    // Two of the three series share a study, so two entries remain. The study of the series given
    // last comes first, which shows that the list is sorted and not in the order of loading.
    EXPECT_EQ(workspace->studies(), (std::vector<std::string>{"1.2.826.0.1.3680043.10.2", "1.2.826.0.1.3680043.10.3"}));
}

TEST_F(WorkspaceSelection, ActiveSeriesIsNoneForAnEmptyPane) {
    const TestSeries written;
    const auto series = writeTestStudy(folder, {written});
    // Fills the list through the seam and leaves the pane empty, so a loaded study alone does not
    // make a series active.
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    EXPECT_FALSE(workspace->activeSeries());
    workspace->selectForPanel(series[0].id, std::nullopt, std::nullopt);
    ASSERT_TRUE(workspace->activeSeries());
    EXPECT_EQ(workspace->activeSeries()->id, series[0].id);
}

// Keeps the order of the list, so comparing two results checks the order as well as the members.
std::vector<std::string> ids(const std::vector<DICOMSeries>& series) {
    std::vector<std::string> result;
    for (const DICOMSeries& s : series) result.push_back(s.id);
    return result;
}

struct FilterCase {
    const char* name;
    const char* query;
    bool showInfo;
    // Positions in the list from showThree, in the order the filter must return them.
    std::vector<int> kept;
};

// The query is not trimmed: " sag" is found inside "T2 SAG", but " T2" is not, as nothing precedes
// the title. A name written with a caret is found with a space. With the info hidden, name and
// date no longer match, while title and modality still do.
const FilterCase kFilterCases[] = {
    {"Empty", "", true, {0, 1, 2}},
    {"ModalityAnyCase", "mr", true, {0, 2}},
    {"TitleAnyCase", "t2", true, {0}},
    {"LeadingBlankNotAtTheStart", " T2", true, {}},
    {"LeadingBlankInside", " sag", true, {0}},
    {"Year", "2019", true, {1}},
    {"PatientName", "sidorova anna", true, {1}},
    {"HiddenPatientName", "sidorova", false, {}},
    {"HiddenStudyDate", "2019", false, {}},
    {"HiddenStillFindsTheTitle", "bone", false, {1}},
    {"HiddenStillFindsTheModality", "CT", false, {1}},
};

class WorkspaceFilter : public WorkspaceSelection, public testing::WithParamInterface<FilterCase> {};

TEST_P(WorkspaceFilter, MatchesTable) {
    const FilterCase& c = GetParam();
    const auto series = showThree();
    workspace->setShowInfo(c.showInfo);
    workspace->setQuery(QString::fromUtf8(c.query));
    std::vector<std::string> expected;
    // The ids exist only once the series have been written, so the table holds positions and they
    // are turned into ids here.
    for (int i : c.kept) expected.push_back(series[i].id);
    EXPECT_EQ(ids(workspace->filteredSeries()), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceFilter, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceSelection, CyrillicTitleMatchesWhateverTheCase) {
    const TestSeries written{.description = "Сагиттальная Т2"};
    const auto series = show({written});
    // Capitals against a title in mixed case: a comparison that folds only Latin letters would
    // find nothing.
    workspace->setQuery(QStringLiteral("САГИТТ"));
    EXPECT_EQ(ids(workspace->filteredSeries()), ids(series));
}

}  // namespace
}  // namespace varnholt::test
