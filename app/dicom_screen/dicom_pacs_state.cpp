/*
 * These functions move one search sheet state from step to step: a search begins, its answer or
 * failure is applied, the form or selection changes, and a chosen row becomes a download address.
 * The ticket ties them together, since beginSearch copies the current one into the returned search
 * and applyPage and applyFailure compare it when the answer arrives. Selections are kept as ids
 * and looked up in the rows on each use, so an id that is not on the page counts as no selection.
 * The functions take no lock, so calls on one state must not overlap.
 */
#include "dicom_screen/dicom_pacs_state.h"

#include <algorithm>
#include <exception>

#include "platform/failure_text.h"

namespace varnholt {

namespace {

// The result points into `page.rows`, so it must not be kept across a change of the page.
const QIDORow* rowWithID(const QIDOPage& page, const std::optional<std::string>& id) {
    if (!id) return nullptr;
    const auto row = std::find_if(page.rows.begin(), page.rows.end(), [&](const QIDORow& r) { return r.id == *id; });
    return row == page.rows.end() ? nullptr : &*row;
}

int lastOffset(const std::vector<int>& pages) { return pages.empty() ? 0 : pages.back(); }

/// Empties the series of the study once the study selection changed.
void clearSeries(DICOMPACSState& state) {
    state.series = {};
    state.selectedSeries.reset();
    state.seriesPages = {0};
}

/// The search of `search` has been handled: it no longer runs when it was the current one.
void finish(DICOMPACSState& state, const DICOMPACSSearch& search) {
    if (search.ticket == state.ticket) state.searching = false;
}

}  // namespace

const QIDORow* DICOMPACSState::study() const { return rowWithID(studies, selectedStudy); }

const QIDORow* DICOMPACSState::selected() const { return rowWithID(series, selectedSeries); }

void cancelSearch(DICOMPACSState& state) {
    // A fresh ticket is enough to disown the running search, because its answer still carries the
    // old one.
    state.ticket = QUuid::createUuid();
    state.searching = false;
}

DICOMPACSSearch beginSearch(DICOMPACSState& state, std::optional<std::string> study, std::vector<int> pages) {
    // This must come before the return below: the search has to carry the new ticket, or its own
    // answer would be stale.
    cancelSearch(state);
    state.failure.reset();
    state.message = study ? pacs_text::kSearchingSeries : pacs_text::kSearchingStudies;
    state.searching = true;
    return {state.ticket, state.query, std::move(study), std::move(pages)};
}

void applyPage(DICOMPACSState& state, const DICOMPACSSearch& search, QIDOPage page) {
    const bool current = search.ticket == state.ticket && search.query == state.query;
    const bool sameStudy = !search.study || state.selectedStudy == search.study;
    if (current && sameStudy) {
        // Read before the page is moved into the state, after which its rows can no longer be
        // relied on.
        const bool empty = page.rows.empty();
        if (search.study) {
            state.selectedSeries.reset();
            state.series = std::move(page);
            state.seriesPages = search.pages;
            state.message = empty ? pacs_text::kNothingFound : pacs_text::kSeriesFound;
        } else {
            state.selectedStudy.reset();
            state.studies = std::move(page);
            state.studyPages = search.pages;
            clearSeries(state);
            state.message = empty ? pacs_text::kNothingFound : pacs_text::kStudiesFound;
        }
    }
    // This also runs when the page was dropped. Selecting another study keeps the ticket, so a
    // series answer for the former study is discarded here yet must still end the search.
    finish(state, search);
}

void applyFailure(DICOMPACSState& state, const DICOMPACSSearch& search, std::optional<QString> failure) {
    if (failure && search.ticket == state.ticket) state.failure = std::move(failure);
    finish(state, search);
}

void editQuery(DICOMPACSState& state, QIDOQuery query) {
    // Setting the same form again keeps the results and lets a running search go on.
    if (query == state.query) return;
    state.query = std::move(query);
    cancelSearch(state);
    state.selectedStudy.reset();
    state.studies = {};
    state.studyPages = {0};
    clearSeries(state);
    state.failure.reset();
    state.message = pacs_text::kEdited;
}

QIDOQuery withoutFilters(const QIDOQuery& query) {
    QIDOQuery kept;
    kept.server = query.server;
    return kept;
}

void selectStudy(DICOMPACSState& state, std::optional<std::string> id) {
    if (id == state.selectedStudy) return;
    state.selectedStudy = std::move(id);
    clearSeries(state);
    // An empty selection, or an id not on the page, leaves the message as it was.
    if (state.study()) state.message = pacs_text::kStudySelected;
}

void selectSeries(DICOMPACSState& state, std::optional<std::string> id) { state.selectedSeries = std::move(id); }

std::vector<int> nextPages(const std::vector<int>& pages, const QIDOPage& page) {
    std::vector<int> next = pages;
    // Counts the rows received, so {0, 50} with 50 rows gives {0, 50, 100}, and a short page of 30
    // gives {0, 50, 80}.
    next.push_back(lastOffset(pages) + static_cast<int>(page.rows.size()));
    return next;
}

std::vector<int> previousPages(const std::vector<int>& pages) {
    std::vector<int> previous = pages;
    // {0, 50, 100} becomes {0, 50}, whose last entry is the page to ask for again.
    if (!previous.empty()) previous.pop_back();
    return previous;
}

bool canSearch(const DICOMPACSState& state) { return !state.query.server.empty(); }

bool canGoBack(const DICOMPACSState& state, const std::vector<int>& pages) {
    // The bottom entry is the first page, so going back needs a second one above it.
    return pages.size() >= 2 && !state.searching;
}

bool canGoForward(const DICOMPACSState& state, const QIDOPage& page) { return page.hasMore && !state.searching; }

bool canFindSeries(const DICOMPACSState& state) { return state.study() && !state.searching; }

bool canOpenStudy(const DICOMPACSState& state, bool workspaceBusy) {
    return state.study() && !state.searching && !workspaceBusy;
}

bool canOpenSeries(const DICOMPACSState& state, bool workspaceBusy) {
    return state.selected() && canOpenStudy(state, workspaceBusy);
}

std::optional<DICOMPACSHandOver> handOver(DICOMPACSState& state, const std::optional<std::string>& series,
                                          bool workspaceBusy) {
    const QIDORow* study = state.study();
    if (!study || workspaceBusy) return std::nullopt;
    // A series is handed over only if it is the selected one and its row is on the page shown.
    if (series && (!state.selected() || state.selected()->id != *series)) return std::nullopt;
    try {
        return DICOMPACSHandOver{state.query.retrieve(study->id, series), study->id, series};
    } catch (const std::exception& error) {
        state.failure = platform::errorText(error);
        return std::nullopt;
    }
}

QString pageRange(const QIDOPage& page, const std::vector<int>& pages) {
    if (page.rows.empty()) return {};
    const int offset = lastOffset(pages);
    // With the stack {0, 50} and 20 rows this gives 51–70.
    return QString::number(offset + 1) + QChar(0x2013) + QString::number(offset + static_cast<int>(page.rows.size()));
}

int runningNumber(const QIDOPage& page, const std::vector<int>& pages, const std::string& id) {
    const auto row = std::find_if(page.rows.begin(), page.rows.end(), [&](const QIDORow& r) { return r.id == id; });
    const int position = row == page.rows.end() ? 0 : static_cast<int>(row - page.rows.begin());
    // With the stack {0, 50} the third row has position 2 and gets 50 + 2 + 1 = 53.
    return lastOffset(pages) + position + 1;
}

}  // namespace varnholt
