// Showing a series in a pane, the drag payload of series and slices, the study list and
// the series filter.
#include <algorithm>
#include <climits>
#include <set>

#include "workspace/dicom_drag_payload.h"
#include "workspace/dicom_series_search.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// The iterator is valid only while the list stays unchanged; dragToken subtracts begin() from it
// to get the series' position.
std::vector<DICOMSeries>::const_iterator findSeries(const std::vector<DICOMSeries>& series, const std::string& id) {
    return std::find_if(series.begin(), series.end(), [&](const DICOMSeries& s) { return s.id == id; });
}

}  // namespace

// An unknown series or a frame outside 0 to frameCount() - 1 is ignored. Both checks come before
// stopCine(), so a refused request changes nothing.
void DICOMWorkspace::selectForPanel(const std::string& seriesID, std::optional<int> panel, std::optional<int> frame) {
    const auto found = findSeries(series_, seriesID);
    if (found == series_.end()) return;
    const DICOMSeries series = *found;  // the writes below may replace the list
    if (frame && (*frame < 0 || *frame >= series.frameCount())) return;
    stopCine();
    // The panel number counts only in the compare mode and only when such a pane exists; otherwise
    // the series goes to the pane that is already active.
    if (panel && *panel >= 0 && *panel < static_cast<int>(panes_.size()) && layout_.mode == DICOMViewMode::compare)
        setActivePanel(*panel);
    const DICOMPaneRef target = pane(layout_.activePanel);
    if (!target) return;
    // The volume is built from the first pane's frames. It must be dropped before prepareVolume()
    // below, which only renders again while a volume is still present.
    if (!panes_.empty() && target == panes_.front()) resetVolume();
    // The first pane already showing this series, possibly the target itself, is handed to
    // prepare(); null when no pane shows it.
    const auto copy = std::find_if(panes_.begin(), panes_.end(),
                                   [&](const DICOMPaneRef& p) { return p && p->seriesID() == seriesID; });
    target->prepare(series, frame, copy == panes_.end() ? nullptr : copy->get());
    // A frame asked for explicitly wins over the full-frames restriction when frameRange() leaves
    // it out.
    if (frame && !frameRange(*target).contains(*frame)) setFullFramesOnly(false);
    load(target);
    if (layout_.mode == DICOMViewMode::mpr || layout_.mode == DICOMViewMode::volume)
        prepareVolume();
    else if (layout_.mode == DICOMViewMode::compare)
        syncOther();
}

void DICOMWorkspace::openSecond(const std::string& seriesID) {
    if (layout_.mode != DICOMViewMode::compare) chooseMode(DICOMViewMode::compare);
    if (layout_.mode != DICOMViewMode::compare) return;  // no study: there is no second pane
    setMaximized(false);
    setActivePanel(1);
    selectForPanel(seriesID, 1, std::nullopt);
}

// Names the series by its position in the list, with -1 for no particular frame: the third series
// dragged whole gives 2 and -1. An unknown series gives an empty string.
QString DICOMWorkspace::dragToken(const std::string& seriesID, std::optional<int> frame) const {
    const auto found = findSeries(series_, seriesID);
    if (found == series_.end()) return {};
    return makeDragPayload(studyGenerationText(), found - series_.begin(), frame.value_or(-1));
}

// Positions mean something only within the study they were taken from, so the generation is
// compared first. clear() renews it, which makes a drag begun before the close fail here.
bool DICOMWorkspace::acceptDrop(const QString& payload, int panel) {
    const std::optional<DICOMDragPayload> drop = parseDragPayload(payload);
    if (!drop || drop->generation != studyGenerationText()) return false;
    if (drop->series < 0 || drop->series >= static_cast<std::int64_t>(series_.size())) return false;
    const DICOMSeries& series = series_[static_cast<std::size_t>(drop->series)];
    // With 20 frames, -1 to 19 pass. The INT_MAX bound keeps the cast to int below from losing
    // digits.
    if (drop->frame < -1 || drop->frame >= series.frameCount() || drop->frame > INT_MAX) return false;
    if (opening_.busy) return false;
    const std::optional<int> frame = drop->frame == -1 ? std::nullopt : std::optional(static_cast<int>(drop->frame));
    selectForPanel(series.id, panel, frame);
    return true;
}

// The set removes duplicates and sorts, so the result follows the order of the identifiers and not
// that of the series list.
std::vector<std::string> DICOMWorkspace::studies() const {
    std::set<std::string> distinct;
    for (const DICOMSeries& s : series_) distinct.insert(s.first().studyID());
    return {distinct.begin(), distinct.end()};
}

// List order is kept, and an empty query returns every series. What a query can match depends on
// showInfo, which is passed into the search text.
std::vector<DICOMSeries> DICOMWorkspace::filteredSeries() const {
    if (opening_.query.isEmpty()) return series_;
    std::vector<DICOMSeries> kept;
    for (const DICOMSeries& s : series_)
        if (searchMatches(seriesSearchText(s, switches_.showInfo), opening_.query)) kept.push_back(s);
    return kept;
}

// None also when the pane still names a series that the list no longer holds. The result is a
// copy, so later changes of the list do not affect it.
std::optional<DICOMSeries> DICOMWorkspace::activeSeries() const {
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active || !active->seriesID()) return std::nullopt;
    const auto found = findSeries(series_, *active->seriesID());
    if (found == series_.end()) return std::nullopt;
    return *found;
}

}  // namespace varnholt
