// The series strip's rows and texts: study sections by Study Instance UID, the slice
// section of the comparison, and what headers and cards say with patient data shown or
// hidden.
#include "panels/dicom_preview_rows.h"

#include "spider_lesson_constants.h"
#include "workspace/workspace_fixture.h"

namespace varnholt::test {
namespace {

using Kind = DICOMPreviewRow::Kind;

class PreviewRows : public WorkspaceTest {
protected:
    /// Study "…10.3" with MR "T2 SAG" (5 frames) and CT "Bone" (3 frames); study "…10.2",
    /// listed later in workspace order, with MR "T1 AX" (1 frame).
    std::vector<DICOMSeries> showTwoStudies() {
        // The first two entries leave the study UID at its default and so share a study, while the
        // third sets its own. The tests use the order given here: index 0 is "T2 SAG", 1 is "Bone"
        // and 2 is "T1 AX".
        return show({TestSeries{.files = 5},
                     TestSeries{.seriesUID = "1.2.826.0.1.3680043.10.4.2",
                                .seriesNumber = 2,
                                .modality = "CT",
                                .description = "Bone",
                                .files = 3},
                     TestSeries{.studyUID = "1.2.826.0.1.3680043.10.2",
                                .seriesUID = "1.2.826.0.1.3680043.10.2.1",
                                .seriesNumber = 3,
                                .description = "T1 AX"}});
    }
};

// Reduces rows to kind and key, which makes the order of a whole strip comparable in one
// statement. For a header the key is the study UID, for a series row it is the series id.
std::vector<std::pair<Kind, std::string>> shape(const std::vector<DICOMPreviewRow>& rows) {
    std::vector<std::pair<Kind, std::string>> result;
    for (const DICOMPreviewRow& row : rows) result.emplace_back(row.kind, row.key);
    return result;
}

TEST_F(PreviewRows, StudySectionsFollowTheirUIDsAndHoldTheirOwnSeries) {
    const auto series = showTwoStudies();
    const auto rows = previewRows(*workspace);
    // The study ending in 10.2 comes first although its series was listed last, because sections
    // are ordered by UID. Inside the 10.3 section the series keep their workspace order.
    EXPECT_EQ(shape(rows), (std::vector<std::pair<Kind, std::string>>{
                               {Kind::studyHeader, "1.2.826.0.1.3680043.10.2"},
                               {Kind::series, series[2].id},
                               {Kind::studyHeader, "1.2.826.0.1.3680043.10.3"},
                               {Kind::series, series[0].id},
                               {Kind::series, series[1].id},
                           }));
    EXPECT_EQ(rows[0].count, 1);
    // Row 2 is the second header, since row 0 is the first header and row 1 its only series. Its
    // count covers the MR and the CT series.
    EXPECT_EQ(rows[2].count, 2);
    EXPECT_EQ(rows[2].seriesID, series[0].id);  // the header speaks for the study's first series
    // The summary takes its modality from the one document passed in, so a study that holds both
    // MR and CT still reads "MR · серий 2".
    EXPECT_EQ(studyHeaderText(series[0].first(), rows[2].count, true).summary, QStringLiteral("MR · серий 2"));
    EXPECT_EQ(studyHeaderText(series[2].first(), rows[0].count, true).summary, QStringLiteral("MR · серий 1"));
}

// A pane grid and a lightbox setting, with the expected presence of the slice section. A lightbox
// of 0 means that it is off.
struct SliceSectionCase {
    const char* name;
    int rows, columns;
    int lightbox;
    bool shown;
};

// The second and last cases use the same grid of 1 by 2, so only the lightbox value of 3 can
// account for the missing section.
const SliceSectionCase kSliceSectionCases[] = {
    {"OnePaneIn2D", 1, 1, 0, false},
    {"TwoComparePanes", 1, 2, 0, true},
    {"FourComparePanes", 2, 2, 0, true},
    {"LightboxOn", 1, 2, 3, false},
};

// The parameter interface is added to the existing fixture. TestWithParam would not fit here,
// because it brings its own test base class beside the one the workspace fixture already has.
class PreviewSliceSection : public PreviewRows, public testing::WithParamInterface<SliceSectionCase> {};

TEST_P(PreviewSliceSection, MatchesTable) {
    const SliceSectionCase& c = GetParam();
    const auto series = showTwoStudies();
    workspace->layout(c.rows, c.columns);
    workspace->setLightbox(c.lightbox);
    const auto rows = previewRows(*workspace);
    const auto header = std::find_if(rows.begin(), rows.end(),
                                     [](const DICOMPreviewRow& row) { return row.kind == Kind::sliceHeader; });
    // Must stop the test on a mismatch, because the checks further down dereference the header and
    // would read past the end if it were missing.
    ASSERT_EQ(header != rows.end(), c.shown);
    if (!c.shown) return;
    // After every study section, one row per frame of the active pane's series.
    EXPECT_EQ(header->section, 2);
    // The distance to the end less the header itself gives 5, one row for each file of the first
    // series. It also shows that nothing follows the slice section.
    EXPECT_EQ(rows.end() - header - 1, 5);
    const DICOMPaneRef pane = workspace->pane(workspace->activePanel());
    // Row n must carry the zero-based frame index, the id of the series and the id of the matching
    // pane frame, so the rows keep the pane's order.
    for (int n = 0; n < 5; ++n) {
        const DICOMPreviewRow& row = *(header + 1 + n);
        EXPECT_EQ(row.kind, Kind::slice);
        EXPECT_EQ(row.index, n);
        EXPECT_EQ(row.seriesID, series[0].id);
        EXPECT_EQ(row.key, pane->frames()[static_cast<std::size_t>(n)].id());
    }
    // The index passed in counts from zero and the text from one.
    EXPECT_EQ(sliceToolTip(0), QStringLiteral("Срез 1 · перетащите в окно"));
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Table, PreviewSliceSection, testing::ValuesIn(kSliceSectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewRows, SliceSectionFollowsTheActivePaneAndTheLessonsFullSlices) {
    // One file with 26 frames against three files, so the rows have to be counted by frame and not
    // by document.
    const auto series = show({TestSeries{.framesPerFile = 26},
                              TestSeries{.seriesUID = "1.2.826.0.1.3680043.10.4.2", .seriesNumber = 2, .files = 3}});
    // Opening the second series also makes its pane the active one, which is why the section now
    // has 3 rows and not 26.
    workspace->openSecond(series[1].id);
    auto rows = previewRows(*workspace);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.kind == Kind::slice; }), 3);
    EXPECT_EQ(rows.back().seriesID, series[1].id);

    // Goes back to the 26-frame series before the edge setting is switched on. The rows read
    // earlier are a snapshot, so they have to be asked for again afterwards.
    workspace->setActivePanel(0);
    workspace->setDemoEdges(true);
    // A precondition of the counts below: the workspace itself must report that it limits the pane
    // to full frames.
    ASSERT_TRUE(workspace->fullFramesOnly());
    rows = previewRows(*workspace);
    std::vector<int> indexes;
    for (const auto& row : rows)
        if (row.kind == Kind::slice) indexes.push_back(row.index);
    // From 26 frames two are dropped at each end, which leaves 22. The rows keep their indexes in
    // the full series and are not renumbered from 0. The assertion also protects front() and
    // back(), which need a filled vector.
    ASSERT_EQ(indexes.size(), 22u);  // frames 2 to 23, shown as 3 to 24
    EXPECT_EQ(indexes.front(), 2);
    EXPECT_EQ(indexes.back(), 23);
}

// Returns the document by value, since the header texts take a plain document. Where a shared one
// is needed, as in a series, the caller wraps it.
DICOMDocument document(DICOMTags tags) {
    DICOMDocument result;
    result.url = "file:///study/image.dcm";
    result.tags = std::move(tags);
    return result;
}

TEST(PreviewTexts, StudyHeaderShowsPatientDataOnlyWhenAllowed) {
    // The study description contains markup characters on purpose. The expected text is identical
    // to the tag, so at this level it is neither escaped nor stripped.
    const DICOMDocument plain = document({{"00100010", "Petrov^Ivan"},
                                          {"00100030", "19700102"},
                                          {"00080020", "20230415"},
                                          {"00081030", "<b>LUMBAR</b> SPINE"},
                                          {"00080060", "MR"}});
    // Recognised as a lesson through the dataset identifier together with the patient ID. The
    // label drops the leading zero, so "SPIDER-029" becomes "SPIDER 29", and it stays visible
    // while patient data is hidden, unlike the lesson's date text.
    const DICOMDocument lesson = document({{"00100020", "SPIDER-029"},
                                           {"00082111", std::string(kSpiderDatasetIdentifier)},
                                           {"00100010", "PHANTOM"},
                                           {"00080060", "MR"}});
    // A birth date that is present but empty gives no birth text at all.
    const DICOMDocument bare = document({{"00100030", ""}, {"00080060", "CT"}});
    const struct {
        const char* name;
        // A reference, so the three documents above must outlive the table.
        const DICOMDocument& document;
        bool showInfo;
        QString patient;
        // An absent value and an empty string mean different things here. The date is absent when
        // patient data is hidden, but it is an empty string when the data is shown and the file
        // has no study date.
        std::optional<QString> birth, date, study;
    } cases[] = {
        {"Shown", plain, true, "Petrov Ivan", "19700102", "15.04.2023", "<b>LUMBAR</b> SPINE"},
        {"Hidden", plain, false, "Пациент", std::nullopt, std::nullopt, std::nullopt},
        {"LessonShown", lesson, true, "PHANTOM", std::nullopt, "Учебная МРТ", "SPIDER 29 · DICOM"},
        {"LessonHidden", lesson, false, "Пациент", std::nullopt, std::nullopt, "SPIDER 29 · DICOM"},
        {"EmptyBirthDateAndNoDescription", bare, true, "Без имени", std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DICOMStudyHeaderText text = studyHeaderText(c.document, 3, c.showInfo);
        EXPECT_EQ(text.patient, c.patient);
        EXPECT_EQ(text.birthDate, c.birth);
        EXPECT_EQ(text.date, c.date);
        EXPECT_EQ(text.study, c.study);
        // Only the ending is compared because the modality in front differs between the cases. The
        // 3 is simply the count passed in.
        EXPECT_TRUE(text.summary.endsWith(QStringLiteral(" · серий 3")));
    }
}

// With patient data hidden the title uses the series number in place of the description, and
// without a number it ends in a space. The tooltip is then just "Серия". Lesson series get their
// label with the weighting found in the description, so "sag T2 TSE" gives "SPIDER 29  T2".
TEST(PreviewTexts, CardTitlesAndToolTips) {
    // Wraps the tags in a series of one document, so the title can only come from that document.
    const auto series = [](DICOMTags tags) {
        return DICOMSeries{"id", {std::make_shared<const DICOMDocument>(document(std::move(tags)))}};
    };
    const std::string identifier(kSpiderDatasetIdentifier);
    const struct {
        const char* name;
        // Held by value because the lambda returns a temporary.
        DICOMSeries series;
        bool showInfo;
        QString title, toolTip;
    } cases[] = {
        {"Described", series({{"0008103e", "T2 SAG"}, {"00200011", "4"}}), true, "T2 SAG", "T2 SAG"},
        {"Hidden", series({{"0008103e", "T2 SAG"}, {"00200011", "4"}}), false, "Серия 4", "Серия"},
        {"HiddenWithoutNumber", series({{"0008103e", "T2 SAG"}}), false, "Серия ", "Серия"},
        {"LessonT2", series({{"00100020", "SPIDER-029"}, {"00082111", identifier}, {"0008103e", "sag T2 TSE"}}), true,
         "SPIDER 29  T2", "SPIDER 29  T2"},
        {"LessonOther", series({{"00100020", "SPIDER-029"}, {"00082111", identifier}, {"0008103e", "sag t1"}}), true,
         "SPIDER 29  T1", "SPIDER 29  T1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seriesCardTitle(c.series, c.showInfo), c.title);
        EXPECT_EQ(seriesCardToolTip(c.series, c.showInfo), c.toolTip);
    }
}

}  // namespace
}  // namespace varnholt::test
