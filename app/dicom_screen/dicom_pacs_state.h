#pragma once
// What the PACS search sheet shows and how it changes: the form, the page of studies and
// the page of series of the selected study, the two offset stacks, the status line and
// the identity (ticket) of the search that runs. Pure values and transitions, so that the
// sheet only draws them and starts the searches they describe.
//
// A search is described when it starts (DICOMPACSSearch) and its answer is applied only
// while its ticket and its copy of the form are still current and, for series, while its
// study is still the selected one; anything else is a late answer and changes nothing.
#include <QString>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

#include "net/qido_query.h"

namespace varnholt {

namespace pacs_text {
inline const QString kOpening = QStringLiteral("Введите адрес DICOMweb и выберите «Найти».");
inline const QString kEdited = QStringLiteral("Выберите «Найти», чтобы выполнить поиск с текущими фильтрами.");
inline const QString kSearchingStudies = QStringLiteral("Поиск исследований…");
inline const QString kSearchingSeries = QStringLiteral("Поиск серий…");
inline const QString kStudiesFound = QStringLiteral("Выберите исследование для просмотра или поиска серий.");
inline const QString kSeriesFound = QStringLiteral("Выберите серию и нажмите «Открыть серию».");
inline const QString kNothingFound = QStringLiteral("По запросу ничего не найдено.");
inline const QString kStudySelected =
    QStringLiteral("Исследование выбрано. Можно открыть его целиком или найти отдельную серию.");
inline const QString kCancelled = QStringLiteral("Поиск отменён.");
}  // namespace pacs_text

/// One search as it was started: what to ask and what it will be checked against.
struct DICOMPACSSearch {
    QUuid ticket;
    QIDOQuery query;                   // the form as it stood at the start
    std::optional<std::string> study;  // none: studies; given: the series of that study
    std::vector<int> pages;            // the offset stack to show once the page is applied

    /// The offset asked for: the last element of the stack, 0 for an empty stack.
    int offset() const { return pages.empty() ? 0 : pages.back(); }
};

/// What a hand-over gives the workspace's download.
struct DICOMPACSHandOver {
    std::string url;  // WADO-RS address of the study or series
    std::string study;
    std::optional<std::string> series;  // none: the whole study
};

struct DICOMPACSState {
    QIDOQuery query;
    QIDOPage studies;
    QIDOPage series;
    std::optional<std::string> selectedStudy;
    std::optional<std::string> selectedSeries;
    std::vector<int> studyPages{0};
    std::vector<int> seriesPages{0};
    bool searching = false;  // a search runs (its handle is held by the sheet)
    QUuid ticket = QUuid::createUuid();
    QString message = pacs_text::kOpening;
    std::optional<QString> failure;

    /// The selected study row on the page shown, or nothing.
    const QIDORow* study() const;
    /// The selected series row on the page shown, or nothing.
    const QIDORow* selected() const;
};

/// Makes any answer to the running search stale: a new ticket, no search running.
void cancelSearch(DICOMPACSState& state);

/// Starts a search of the studies (no study) or of a study's series with the offset stack
/// `pages`: the running one is cancelled, the failure cleared, the status says what is
/// searched. The rows shown stay until the answer is applied.
DICOMPACSSearch beginSearch(DICOMPACSState& state, std::optional<std::string> study, std::vector<int> pages);

/// Applies an answer when it is still current; the search ends when its ticket is current.
void applyPage(DICOMPACSState& state, const DICOMPACSSearch& search, QIDOPage page);
/// A failed search: `failure` is its sentence, none for a cancellation (which shows
/// nothing). Rows, selections, stacks and the status stay.
void applyFailure(DICOMPACSState& state, const DICOMPACSSearch& search, std::optional<QString> failure);

/// Any edit of the form: a changed form cancels the search and empties the results.
void editQuery(DICOMPACSState& state, QIDOQuery query);
/// The form with its server kept and every filter emptied ("Сбросить фильтры").
QIDOQuery withoutFilters(const QIDOQuery& query);
/// A change of the selected study row empties the series.
void selectStudy(DICOMPACSState& state, std::optional<std::string> id);
void selectSeries(DICOMPACSState& state, std::optional<std::string> id);

/// The stack of the next page: the current offset plus the rows received.
std::vector<int> nextPages(const std::vector<int>& pages, const QIDOPage& page);
/// The stack of the previous page.
std::vector<int> previousPages(const std::vector<int>& pages);

/// Enabling rules of the sheet's buttons.
bool canSearch(const DICOMPACSState& state);
bool canGoBack(const DICOMPACSState& state, const std::vector<int>& pages);
bool canGoForward(const DICOMPACSState& state, const QIDOPage& page);
bool canFindSeries(const DICOMPACSState& state);
bool canOpenStudy(const DICOMPACSState& state, bool workspaceBusy);
bool canOpenSeries(const DICOMPACSState& state, bool workspaceBusy);

/// The hand-over of the selected study (`series` none) or of the selected series; nothing
/// while the workspace is busy or the selection does not match, and nothing, with the
/// failure set, when the client refuses the address.
std::optional<DICOMPACSHandOver> handOver(DICOMPACSState& state, const std::optional<std::string>& series,
                                          bool workspaceBusy);

/// "51–100": the rows of the page shown; empty for a page without rows.
QString pageRange(const QIDOPage& page, const std::vector<int>& pages);
/// The running number of a row in the hidden-data tables: offset + position + 1.
int runningNumber(const QIDOPage& page, const std::vector<int>& pages, const std::string& id);

}  // namespace varnholt
