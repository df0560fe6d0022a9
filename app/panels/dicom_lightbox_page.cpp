/*
 * Turns the workspace's state into one page request and a loading order. lightboxState clamps the
 * side, squares it into a capacity, counts pages over the active pane's range, picks the page and
 * fills the request; lightboxWorkList then lists that request's frames. The page functions divide
 * by capacity, which is at least 4 here because the side is at least 2.
 */
#include "panels/dicom_lightbox_page.h"

#include <algorithm>

namespace varnholt {

int lightboxSide(int grid) { return std::min(std::max(grid, 2), 4); }

int lightboxPages(DICOMFrameRange range, int capacity) {
    // Rounds up: 17 frames at capacity 9 give (17 + 8) / 9 = 2 pages.
    return std::max(1, (range.upper - range.lower + capacity - 1) / capacity);
}

int lightboxSelectedPage(DICOMFrameRange range, int index, int capacity) {
    return std::clamp((index - range.lower) / capacity, 0, lightboxPages(range, capacity) - 1);
}

int lightboxCurrentPage(std::optional<int> browsing, int selected, int pages) {
    return std::clamp(browsing.value_or(selected), 0, pages - 1);
}

DICOMLightboxState lightboxState(const DICOMWorkspace& workspace, int grid, std::optional<int> browsing) {
    DICOMLightboxState state;
    state.side = lightboxSide(grid);
    const int capacity = state.side * state.side;
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    if (pane) {
        state.range = workspace.frameRange(*pane);
        state.activeIndex = pane->index();
    }
    state.pages = lightboxPages(state.range, capacity);
    state.selectedPage = lightboxSelectedPage(state.range, state.activeIndex, capacity);
    state.currentPage = lightboxCurrentPage(browsing, state.selectedPage, state.pages);

    DICOMLightboxPage& page = state.request;
    page.study = workspace.studyGeneration();
    if (const auto series = workspace.activeSeries()) page.series = series->id;
    page.panel = workspace.activePanel();
    page.side = state.side;
    page.first = state.range.lower + state.currentPage * capacity;
    page.count = state.range.upper;
    if (pane) {
        page.window = pane->window();
        page.inverted = pane->inverted();
    }
    return state;
}

std::vector<int> lightboxWorkList(const DICOMLightboxPage& page, int activeIndex) {
    std::vector<int> list;
    // The last page may be partly filled: first 9, side 3 and count 17 give min(18, 17), so 8
    // frames.
    const int end = std::min(page.first + page.side * page.side, page.count);
    for (int index = page.first; index < end; ++index) list.push_back(index);
    const auto active = std::find(list.begin(), list.end(), activeIndex);
    // With frames 0 1 2 3 and frame 2 active, the order becomes 2 1 0 3.
    if (active != list.end()) std::iter_swap(list.begin(), active);
    return list;
}

}  // namespace varnholt
