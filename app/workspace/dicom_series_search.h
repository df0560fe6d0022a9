#pragma once
// The text the study list's search box is matched against, one per series.
#include <QString>

namespace varnholt {

struct DICOMSeries;

/// The series title and its first document's modality, then, only while patient data
/// may be shown, the patient name and the raw Study Date (empty when absent), joined by
/// single blanks. While patient data is hidden, a search must not reveal who or when.
QString seriesSearchText(const DICOMSeries& series, bool showPatientData);

/// `query` as typed (blanks at its ends included) is found in `text`, without regard
/// to case under the user's locale. An empty query matches everything.
bool searchMatches(const QString& text, const QString& query);

}  // namespace varnholt
