// The PACS search sheet's state: which answers are applied and which are late, the
// offset stacks of paging, the reactions to edits and selections, and the hand-over.
#include <gtest/gtest.h>

#include <functional>

#include "dicom_screen/dicom_pacs_state.h"
#include "dicom_screen/dicom_pacs_table.h"

namespace varnholt {
namespace {

QIDORow row(const std::string& id) {
    QIDORow made;
    made.id = id;
    made.name = "PATIENT " + id;
    made.modality = "MR";
    made.count = "3";
    return made;
}

/// A page of `count` studies numbered from `first`, "1.2.<n>".
QIDOPage page(int first, int count, bool hasMore) {
    QIDOPage made;
    for (int i = 0; i < count; ++i) made.rows.push_back(row("1.2." + std::to_string(first + i)));
    made.hasMore = hasMore;
    return made;
}

class PACSState : public testing::Test {
protected:
    void SetUp() override { state.query.server = "http://127.0.0.1:8042/dicom-web"; }

    /// A study search answered with `answer`.
    void showStudies(std::vector<int> pages, QIDOPage answer) {
        const DICOMPACSSearch search = beginSearch(state, std::nullopt, std::move(pages));
        applyPage(state, search, std::move(answer));
    }

    DICOMPACSState state;
};

TEST_F(PACSState, OpensEmptyAndSearchesOnceTheServerHoldsAnyCharacter) {
    DICOMPACSState fresh;
    EXPECT_EQ(fresh.message, pacs_text::kOpening);
    EXPECT_TRUE(fresh.studies.rows.empty());
    EXPECT_EQ(fresh.studyPages, std::vector<int>{0});
    EXPECT_EQ(fresh.seriesPages, std::vector<int>{0});
    EXPECT_FALSE(canSearch(fresh));
    fresh.query.server = " ";  // white space counts
    EXPECT_TRUE(canSearch(fresh));
}

TEST_F(PACSState, PagesForwardByTheRowsReceivedAndBackByPopping) {
    showStudies({0}, page(1, 50, true));
    EXPECT_EQ(pageRange(state.studies, state.studyPages), QStringLiteral("1–50"));
    EXPECT_FALSE(canGoBack(state, state.studyPages));
    EXPECT_TRUE(canGoForward(state, state.studies));

    const std::vector<int> next = nextPages(state.studyPages, state.studies);
    EXPECT_EQ(next, (std::vector<int>{0, 50}));
    const DICOMPACSSearch forward = beginSearch(state, std::nullopt, next);
    EXPECT_EQ(forward.offset(), 50);
    EXPECT_FALSE(canGoForward(state, state.studies)) << "no paging while a search runs";
    EXPECT_EQ(state.studyPages, std::vector<int>{0}) << "a stack takes effect with its page";
    applyPage(state, forward, page(51, 7, false));
    EXPECT_EQ(state.studyPages, (std::vector<int>{0, 50}));
    EXPECT_EQ(pageRange(state.studies, state.studyPages), QStringLiteral("51–57"));
    EXPECT_TRUE(canGoBack(state, state.studyPages));
    EXPECT_FALSE(canGoForward(state, state.studies));
    EXPECT_EQ(previousPages(state.studyPages), std::vector<int>{0});

    // A page shorter than 50 with more after it: the next offset follows the rows received.
    showStudies({0, 50}, page(51, 20, true));
    EXPECT_EQ(nextPages(state.studyPages, state.studies), (std::vector<int>{0, 50, 70}));
}

TEST_F(PACSState, AFailedPageLeavesRowsStacksAndRangeAndShowsTheFailure) {
    showStudies({0}, page(1, 50, true));
    const QIDOPage shown = state.studies;
    const DICOMPACSSearch forward = beginSearch(state, std::nullopt, nextPages(state.studyPages, state.studies));
    applyFailure(state, forward, QStringLiteral("Нет ответа DICOMweb."));
    EXPECT_EQ(state.failure, QStringLiteral("Нет ответа DICOMweb."));
    EXPECT_EQ(state.studies, shown);
    EXPECT_EQ(state.studyPages, std::vector<int>{0});
    EXPECT_EQ(state.message, pacs_text::kSearchingStudies) << "the status stays";
    EXPECT_FALSE(state.searching);

    // The next search clears the failure; a cancellation shows none.
    const DICOMPACSSearch again = beginSearch(state, std::nullopt, {0});
    EXPECT_FALSE(state.failure);
    applyFailure(state, again, std::nullopt);
    EXPECT_FALSE(state.failure);
    EXPECT_FALSE(state.searching);
}

TEST_F(PACSState, LateAnswersChangeNothing) {
    showStudies({0}, page(1, 3, false));
    const QIDOPage shown = state.studies;

    struct Case {
        const char* name;
        std::function<void(DICOMPACSState&)> meanwhile;
        bool searchingAfter;  // only the answer of the current ticket ends the search
    };
    const Case cases[] = {
        {"cancelled", [](DICOMPACSState& s) { cancelSearch(s); }, false},
        {"another search started", [](DICOMPACSState& s) { beginSearch(s, std::nullopt, {0}); }, true},
        {"the form edited before its reaction ran", [](DICOMPACSState& s) { s.query.patientName = "X"; }, false},
    };
    for (const Case& test : cases) {
        DICOMPACSState copy = state;
        const DICOMPACSSearch late = beginSearch(copy, std::nullopt, {0});
        test.meanwhile(copy);
        applyPage(copy, late, page(100, 5, false));
        EXPECT_EQ(copy.studies, shown) << test.name;
        EXPECT_EQ(copy.studyPages, std::vector<int>{0}) << test.name;
        EXPECT_EQ(copy.searching, test.searchingAfter) << test.name;
        if (late.ticket != copy.ticket) {
            applyFailure(copy, late, QStringLiteral("Нет ответа DICOMweb."));
            EXPECT_FALSE(copy.failure) << test.name << ": a stale failure shows nothing";
            EXPECT_EQ(copy.searching, test.searchingAfter) << test.name;
        }
    }
}

TEST_F(PACSState, ASeriesAnswerForAStudyNoLongerSelectedIsDroppedAndEndsTheSearch) {
    showStudies({0}, page(1, 3, false));
    selectStudy(state, "1.2.1");
    EXPECT_EQ(state.message, pacs_text::kStudySelected);
    const DICOMPACSSearch series = beginSearch(state, std::string("1.2.1"), {0});
    EXPECT_EQ(state.message, pacs_text::kSearchingSeries);

    selectStudy(state, "1.2.2");  // does not cancel the search
    EXPECT_TRUE(state.searching);
    EXPECT_TRUE(state.series.rows.empty());
    applyPage(state, series, page(900, 2, false));
    EXPECT_TRUE(state.series.rows.empty()) << "the late series answer is dropped";
    EXPECT_FALSE(state.searching) << "and the searching state ends with it";

    const DICOMPACSSearch current = beginSearch(state, std::string("1.2.2"), {0});
    applyPage(state, current, page(900, 2, false));
    EXPECT_EQ(state.series.rows.size(), 2u);
    EXPECT_EQ(state.message, pacs_text::kSeriesFound);
}

TEST_F(PACSState, AStudyAnswerClearsTheSelectionAndTheSeries) {
    showStudies({0}, page(1, 3, false));
    selectStudy(state, "1.2.2");
    applyPage(state, beginSearch(state, std::string("1.2.2"), {0}), page(900, 2, true));
    selectSeries(state, "1.2.900");
    ASSERT_TRUE(state.selected());

    showStudies({0}, page(1, 3, false));
    EXPECT_FALSE(state.selectedStudy);
    EXPECT_FALSE(state.selectedSeries);
    EXPECT_TRUE(state.series.rows.empty());
    EXPECT_EQ(state.seriesPages, std::vector<int>{0});
    EXPECT_EQ(state.message, pacs_text::kStudiesFound);

    showStudies({0}, page(1, 0, false));
    EXPECT_EQ(state.message, pacs_text::kNothingFound);
    EXPECT_EQ(pageRange(state.studies, state.studyPages), QString());
}

TEST_F(PACSState, AnEditCancelsTheSearchAndEmptiesTheResults) {
    showStudies({0, 50}, page(51, 3, false));
    selectStudy(state, "1.2.51");
    const DICOMPACSSearch running = beginSearch(state, std::string("1.2.51"), {0});
    state.failure = QStringLiteral("Нет ответа DICOMweb.");

    QIDOQuery edited = state.query;
    edited.modality = "m";
    editQuery(state, edited);
    EXPECT_NE(state.ticket, running.ticket);
    EXPECT_FALSE(state.searching);
    EXPECT_FALSE(state.selectedStudy);
    EXPECT_TRUE(state.studies.rows.empty());
    EXPECT_EQ(state.studyPages, std::vector<int>{0});
    EXPECT_EQ(state.seriesPages, std::vector<int>{0});
    EXPECT_FALSE(state.failure);
    EXPECT_EQ(state.message, pacs_text::kEdited);

    // Resetting keeps the server; resetting empty filters changes nothing at all.
    const QIDOQuery reset = withoutFilters(state.query);
    EXPECT_EQ(reset.server, state.query.server);
    EXPECT_TRUE(reset.modality.empty());
    editQuery(state, reset);
    showStudies({0}, page(1, 2, false));
    const QUuid ticket = state.ticket;
    editQuery(state, withoutFilters(state.query));
    EXPECT_EQ(state.ticket, ticket);
    EXPECT_EQ(state.studies.rows.size(), 2u);
    EXPECT_EQ(state.message, pacs_text::kStudiesFound);
}

TEST_F(PACSState, HandsOverTheSelectedStudyOrSeriesWithTheirIdentifiers) {
    showStudies({0}, page(1, 3, false));
    EXPECT_FALSE(handOver(state, std::nullopt, false)) << "no study selected";
    selectStudy(state, "1.2.3");
    EXPECT_FALSE(canOpenSeries(state, false));
    EXPECT_TRUE(canOpenStudy(state, false));
    EXPECT_FALSE(canOpenStudy(state, true)) << "the workspace is busy";
    EXPECT_FALSE(handOver(state, std::nullopt, true));

    const auto study = handOver(state, std::nullopt, false);
    ASSERT_TRUE(study);
    EXPECT_EQ(study->url, "http://127.0.0.1:8042/dicom-web/studies/1.2.3");
    EXPECT_EQ(study->study, "1.2.3");
    EXPECT_FALSE(study->series) << "a whole study passes no series";

    applyPage(state, beginSearch(state, std::string("1.2.3"), {0}), page(7, 2, false));
    EXPECT_FALSE(handOver(state, std::string("1.2.8"), false)) << "not the selected series";
    selectSeries(state, "1.2.8");
    EXPECT_TRUE(canOpenSeries(state, false));
    const auto series = handOver(state, std::string("1.2.8"), false);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->url, "http://127.0.0.1:8042/dicom-web/studies/1.2.3/series/1.2.8");
    EXPECT_EQ(series->series, "1.2.8");

    // An address the client refuses: the failure line, no hand-over.
    state.query.server = "http://example.org/dicom-web";
    EXPECT_FALSE(handOver(state, std::nullopt, false));
    EXPECT_EQ(state.failure, QString::fromUtf8("Введите адрес DICOMweb без логина, пароля и параметров поиска. "
                                               "HTTP доступен только в локальной сети."));
}

TEST(PACSTable, HiddenDataShowsTheRunningNumberModalityAndCountOnly) {
    DICOMPACSTableModel model(DICOMPACSTableKind::studies, nullptr);
    const QIDOPage shown = page(51, 5, false);
    model.show(shown, {0, 50}, false);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.text(2, 0), QStringLiteral("PATIENT 1.2.53"));

    model.show(shown, {0, 50}, true);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole), QStringLiteral("№ в выдаче"));
    EXPECT_EQ(model.text(2, 0), QStringLiteral("53"));
    EXPECT_EQ(model.text(2, 1), QStringLiteral("MR"));
    EXPECT_EQ(model.text(2, 2), QStringLiteral("3"));
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            EXPECT_FALSE(model.text(row, column).contains(QStringLiteral("PATIENT")));

    // A repeated id counts from its first row.
    QIDOPage repeated = shown;
    repeated.rows.push_back(repeated.rows[1]);
    EXPECT_EQ(runningNumber(repeated, {0, 50}, repeated.rows[5].id), 52);
    EXPECT_EQ(runningNumber(repeated, {}, "9.9"), 1);

    DICOMPACSTableModel series(DICOMPACSTableKind::series, nullptr);
    series.show(shown, {0}, false);
    EXPECT_EQ(series.headerData(4, Qt::Horizontal, Qt::DisplayRole), QStringLiteral("Series Instance UID"));
    EXPECT_EQ(series.text(0, 4), QStringLiteral("1.2.51"));
}

}  // namespace
}  // namespace varnholt
