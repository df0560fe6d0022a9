#pragma once
// The rows of the series strip, derived from the workspace every time they are asked for:
// one section per study (a header, then a card per series of that study in workspace
// order), the studies in ascending text order of their Study Instance UID; then, while
// the comparison shows two or more panes and the lightbox is off, the slice section of the
// active pane's series (a header, then one row per frame its range allows).
//
// Also the texts the strip shows for a study header and a series card.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_frame.h"
#include "dicom/dicom_series.h"

namespace varnholt {

class DICOMWorkspace;

struct DICOMPreviewRow {
    enum class Kind { studyHeader, series, sliceHeader, slice };
    Kind kind = Kind::series;
    /// The section the row belongs to: the study's position, or the number of studies for
    /// the slice section.
    int section = 0;
    /// Study header: the first series of the study; series card: its series; slice rows:
    /// the active series.
    std::string seriesID;
    /// Study header: the number of series of the study.
    int count = 0;
    /// Slice rows: the frame and its position in the active pane's frames.
    std::optional<DICOMFrame> frame;
    int index = -1;

    /// What identifies the row across rebuilds: the study UID for a header, the series id
    /// for a card, the frame key for a slice.
    std::string key;

    friend bool operator==(const DICOMPreviewRow& a, const DICOMPreviewRow& b) {
        return a.kind == b.kind && a.section == b.section && a.seriesID == b.seriesID && a.count == b.count &&
               a.index == b.index && a.key == b.key;
    }
};

std::vector<DICOMPreviewRow> previewRows(const DICOMWorkspace& workspace);

/// The texts of a study header, built from the first document of the study's first series.
struct DICOMStudyHeaderText {
    QString patient;                   // patient name, or "Пациент" with patient data hidden
    std::optional<QString> birthDate;  // Patient's Birth Date as stored, only when shown and not empty
    std::optional<QString> date;       // the study date as shown, only with patient data shown
    std::optional<QString> study;      // "SPIDER 29 · DICOM", or the Study Description when shown
    QString summary;                   // modality, " · серий ", the count
};
DICOMStudyHeaderText studyHeaderText(const DICOMDocument& document, int count, bool showInfo);

/// The title of a series card: the description (the teaching study's own wording) with
/// patient data shown, else "Серия " and the Series Number.
QString seriesCardTitle(const DICOMSeries& series, bool showInfo);
/// The card's tooltip: its title with patient data shown, else "Серия".
QString seriesCardToolTip(const DICOMSeries& series, bool showInfo);

/// The slice thumbnail's tooltip: "Срез ", the 1-based number, " · перетащите в окно".
QString sliceToolTip(int index);

}  // namespace varnholt
