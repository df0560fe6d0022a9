/*
 * Arranges the panes: it resolves a pane index, resizes the compare grid, and closes single cells.
 * The first pane has a special role, because the single-image modes fall back to it and the volume
 * is reset when it is replaced, so panes_ must never be empty. Changes are made on a copy of
 * panes_ and handed over through setPanes(), and new cells are loaded only after that. Leaving the
 * grid goes through chooseMode(), which in turn enters it through layout().
 */
#include "workspace/dicom_workspace.h"

#include <algorithm>
#include <utility>

namespace varnholt {

// Outside compare this is 1 even when panes_ still holds more, since chooseMode() keeps the other
// panes.
int DICOMWorkspace::panelCount() const {
    return layout_.mode == DICOMViewMode::compare ? static_cast<int>(panes_.size()) : 1;
}

// An index that names no compare cell gives the first pane: pane(-1) does so in compare, and
// pane(2) does so in MPR.
DICOMPaneRef DICOMWorkspace::pane(int index) const {
    if (layout_.mode == DICOMViewMode::compare && index >= 0 && index < static_cast<int>(panes_.size()))
        return panes_[static_cast<size_t>(index)];
    return panes_.front();
}

// Looks at the first pane, not the active one, and returns a copy of its series.
std::optional<DICOMSeries> DICOMWorkspace::selected() const {
    const auto& id = panes_.front()->seriesID();
    if (!id) return std::nullopt;
    for (const DICOMSeries& candidate : series_)
        if (candidate.id == *id) return candidate;
    return std::nullopt;
}

void DICOMWorkspace::maximize(int index) {
    setActivePanel(index);
    if (layout_.mode == DICOMViewMode::compare || layout_.mode == DICOMViewMode::mpr)
        setMaximized(!layout_.maximized);
    else
        setShowSeries(!switches_.showSeries);
}

// Accepts grids of up to 4 by 4. Other sizes, or a call with no series open, change nothing.
void DICOMWorkspace::layout(int rows, int columns) {
    if (rows < 1 || rows > 4 || columns < 1 || columns > 4 || series_.empty()) return;
    if (rows * columns == 1) {
        chooseMode(DICOMViewMode::original);
        return;
    }
    const size_t count = static_cast<size_t>(rows * columns);
    stopCine();
    if (layout_.lightbox != 0) setLightbox(0);
    setMaximized(false);
    if (layout_.mode != DICOMViewMode::compare) {
        setActivePanel(0);
        resetVolume();
    }
    // The active pane would fall outside the new grid: it moves to the front.
    if (layout_.activePanel >= static_cast<int>(count) && layout_.activePanel < static_cast<int>(panes_.size())) {
        // Going from 3 by 3 to 2 by 2 with pane 5 active, panes 0 and 5 trade places. The active
        // image survives in cell 0 and the former first pane is among those cut off.
        std::vector<DICOMPaneRef> swapped = panes_;
        std::swap(swapped[0], swapped[static_cast<size_t>(layout_.activePanel)]);
        setPanes(std::move(swapped));
        setActivePanel(0);
        resetVolume();
    }
    setRows(rows);
    setColumns(columns);
    setMode(DICOMViewMode::compare);

    std::vector<DICOMPaneRef> panes = panes_;
    while (panes.size() > count) {
        const size_t cell = panes.size() - 1;
        if (cutOffMeasurements_.size() <= cell) cutOffMeasurements_.resize(cell + 1);
        // Measurements are kept under the cell number, so a grid that grows again can hand them
        // back to the same cell.
        cutOffMeasurements_[cell] = panes.back()->measurements();
        panes.back()->request().cancel();
        panes.pop_back();
    }

    // New cells show the other series of the first pane's study.
    std::vector<const DICOMSeries*> candidates;
    // Without a frame in the first pane there are no candidates, and the new cells stay blank.
    if (const auto first = panes.front()->frame()) {
        const std::string study = first->document->studyID();
        for (const DICOMSeries& candidate : series_)
            if (candidate.first().studyID() == study) candidates.push_back(&candidate);
    }
    // Searches the local list, including cells added earlier in the loop, so each new cell sees
    // what the previous ones took.
    const auto shownBy = [&panes](const std::string& id) -> DICOMPaneRef {
        for (const DICOMPaneRef& shown : panes)
            if (shown->seriesID() == id) return shown;
        return nullptr;
    };
    std::vector<DICOMPaneRef> added;
    while (panes.size() < count) {
        auto cell = std::make_shared<DICOMPane>();
        if (!candidates.empty()) {
            const auto unshown = std::find_if(candidates.begin(), candidates.end(),
                                              [&](const DICOMSeries* c) { return !shownBy(c->id); });
            if (unshown != candidates.end()) {
                cell->prepare(**unshown, std::nullopt, nullptr);
            } else {
                // Every candidate is shown: repeat them in turn at the active pane's frame.
                const DICOMSeries& again = *candidates[panes.size() % candidates.size()];
                // With two series in a 2 by 2 grid, cell 2 repeats candidate 0 and cell 3 repeats
                // candidate 1. If the active pane is not in the list, the first pane's index is
                // used.
                const int activeIndex = layout_.activePanel >= 0 && layout_.activePanel < static_cast<int>(panes.size())
                                            ? panes[static_cast<size_t>(layout_.activePanel)]->index()
                                            : panes.front()->index();
                const DICOMPaneRef source = shownBy(again.id);
                cell->prepare(again, activeIndex, source.get());
            }
        }
        // The exchange empties the slot, so the saved measurements are handed back only once.
        if (panes.size() < cutOffMeasurements_.size())
            cell->setMeasurements(std::exchange(cutOffMeasurements_[panes.size()], {}));
        panes.push_back(cell);
        added.push_back(std::move(cell));
    }
    setPanes(std::move(panes));
    for (const DICOMPaneRef& cell : added) load(cell);
    syncOther();
}

void DICOMWorkspace::closePane(int index) {
    if (index < 0 || index >= static_cast<int>(panes_.size()) || layout_.mode != DICOMViewMode::compare) return;
    if (panes_.size() == 2) {
        // Making the other pane active lets chooseMode() swap it to the front if needed. Whichever
        // pane was closed, it then sits last and can be popped.
        setActivePanel(index == 0 ? 1 : 0);
        chooseMode(DICOMViewMode::original);  // brings the remaining pane to the front
        std::vector<DICOMPaneRef> panes = panes_;
        panes.back()->request().cancel();
        panes.pop_back();
        setPanes(std::move(panes));
        return;
    }
    std::vector<DICOMPaneRef> panes = panes_;
    panes[static_cast<size_t>(index)]->request().cancel();
    // In a larger grid the cell is blanked rather than removed, so the other panes keep their
    // places.
    panes[static_cast<size_t>(index)] = std::make_shared<DICOMPane>();
    setPanes(std::move(panes));
    if (index == 0) resetVolume();

    const auto showing =
        std::find_if(panes_.begin(), panes_.end(), [](const DICOMPaneRef& p) { return p->seriesID().has_value(); });
    if (showing == panes_.end()) {
        clear();
        return;
    }
    // Closing the active pane passes activity to the first pane that still shows a series.
    if (index == layout_.activePanel) setActivePanel(static_cast<int>(showing - panes_.begin()));
    syncOther();
}

}  // namespace varnholt
