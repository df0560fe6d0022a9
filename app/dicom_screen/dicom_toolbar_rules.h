#pragma once
// The rules of the DICOM screen's title bar that need no widget: which controls can be
// used in which state of the viewer, the help text and lit state of a split tile, and
// the captions the tool menus build from numbers.
#include <QString>

#include "workspace/dicom_view_mode.h"

namespace varnholt {

class DICOMWorkspace;

/// The three conditions the bar's enabling rests on, and the mode the cine split reads.
struct DICOMToolbarConditions {
    bool noSeries = true;       // no series loaded
    bool noActiveFrame = true;  // the pane that pane(activePanel) returns shows no frame
    bool busy = false;          // an import, download or other long job runs
    DICOMViewMode mode = DICOMViewMode::original;
    friend bool operator==(const DICOMToolbarConditions&, const DICOMToolbarConditions&) = default;
};
DICOMToolbarConditions toolbarConditions(const DICOMWorkspace& workspace);

/// Which controls can be used. The source splits (archive, open, drive, download), the
/// cabinet, help, full-screen and back tiles, the sync split and the MPR tile are always
/// usable and are not listed.
struct DICOMToolbarEnabling {
    bool save = false;            // the save split
    bool viewing = false;         // the viewing group
    bool manipulation = false;    // the manipulation group
    bool reconstruction = false;  // the reconstruction group as a whole
    bool field = false;           // the "Поле" tile
    bool attach = false;          // the "В карту" tile
    bool closeStudy = false;      // "Закрыть исследование" of the archive menu
    bool cine = false;            // the cine split, inside the reconstruction group
    bool volume = false;          // the 3D split, inside the reconstruction group
    friend bool operator==(const DICOMToolbarEnabling&, const DICOMToolbarEnabling&) = default;
};
DICOMToolbarEnabling toolbarEnabling(const DICOMToolbarConditions& conditions);

/// A split tile's help text: "Список исследований · F8" for the archive, else the caption.
QString splitHelp(const QString& glyph, const QString& caption);

/// The caption of a grid entry: "2 × 3     ·     6".
QString gridCaption(int rows, int columns);
/// The caption of a lightbox entry: "Срезы серии · 3 × 3".
QString lightboxCaption(int side);
/// The caption of a zoom level: "50% от вписанного" for 0.5.
QString zoomCaption(double level);
/// The caption of a cine rate: "24 кадров/с".
QString cineRateCaption(int framesPerSecond);

}  // namespace varnholt
