#pragma once
// What the lightbox must show, as a value: one page of the active pane's frames under its
// window and inversion. Two pages are equal when every field is; that equality decides
// every reload (a running load keeps its results only while its page is still the one
// wanted, and a cell shows tiles only when they were made for the page it is drawn for).
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_window.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

struct DICOMLightboxPage {
    QUuid study;         // the workspace's study generation
    std::string series;  // id of the active series; empty without one
    int panel = 0;       // the active panel
    int side = 2;        // the grid side, 2 … 4
    int first = 0;       // the frame index in the top-left cell
    int count = 0;       // one past the last frame index the lightbox may show
    DICOMWindow window;  // the active pane's window and inversion, which the tiles are made with
    bool inverted = false;
    friend bool operator==(const DICOMLightboxPage&, const DICOMLightboxPage&) = default;
};

/// The grid side for the workspace's lightbox value: min(max(grid, 2), 4).
int lightboxSide(int grid);
/// At least 1, even for an empty range.
int lightboxPages(DICOMFrameRange range, int capacity);
/// The page that holds frame `index`, clamped to the pages.
int lightboxSelectedPage(DICOMFrameRange range, int index, int capacity);
/// The browsed page when there is one, else the selected page; clamped to the pages.
int lightboxCurrentPage(std::optional<int> browsing, int selected, int pages);

/// Where the lightbox stands in the workspace now.
struct DICOMLightboxState {
    int side = 2;
    DICOMFrameRange range;
    int activeIndex = 0;
    int pages = 1;
    int selectedPage = 0;
    int currentPage = 0;
    DICOMLightboxPage request;  // what the grid must show now
};
DICOMLightboxState lightboxState(const DICOMWorkspace& workspace, int grid, std::optional<int> browsing);

/// The frame indices of `page` in the order their tiles are made: the page's frames in
/// order, except that the active frame, when on the page, swaps places with the first.
std::vector<int> lightboxWorkList(const DICOMLightboxPage& page, int activeIndex);

}  // namespace varnholt
