#pragma once
// The screen's switches (references, overlays, the series list, the toolbar, the info
// text, the tag table, the address field) and the counters that carry canvas commands.
namespace varnholt {

struct DICOMScreenSwitches {
    bool showReferences = true;
    bool showOverlays = true;
    bool showSeries = true;
    bool showToolbar = true;
    int undoRevision = 0;
    bool showInfo = true;
    bool showTags = false;
    bool showImportURL = false;
    int measurementRevision = 0;
    int imageRevision = 0;
    friend bool operator==(const DICOMScreenSwitches&, const DICOMScreenSwitches&) = default;
};

}  // namespace varnholt
