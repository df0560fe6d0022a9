#pragma once
// The study open in the DICOM viewer as the link sheet seals it: every document of the
// active series' study, its patient as one reference document names it, and the title the
// attachment keeps. Taken once; the sheet does not follow the viewer afterwards.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_series.h"

namespace varnholt {

class DICOMWorkspace;

inline constexpr char kNoStudyUIDMessage[] =
    "У исследования нет Study Instance UID. Выберите серию с идентификатором исследования.";
inline constexpr char kMixedPatientMessage[] =
    "В одном исследовании есть разные данные пациента. Откройте папку нужного пациента отдельно.";

/// The teaching conversion that comes with the program carries this Patient ID and maker.
inline constexpr char kTeachingPatientID[] = "SPIDER-029";
inline constexpr char kTeachingManufacturer[] = "Ombrisk Corvasse";

/// The longest study description a title keeps, in user-visible characters.
inline constexpr int kTitleDescriptionLimit = 120;

struct LinkSource {
    std::string studyUID;                  ///< never empty
    std::optional<std::string> seriesUID;  ///< of the reference document
    std::string patientID;                 ///< empty when the reference document has none
    QString name;                          ///< DICOMDocument::patientName of the reference document
    QString birthDate;                     ///< display form (date())
    QString studyDate;                     ///< display form (date())
    bool teaching = false;
    std::vector<DICOMDocument> documents;  ///< every document of the study, series by series
    int seriesCount = 0;
    QString title;

    /// The snapshot of `series` (the viewer's series in their order) whose reference
    /// document is the first one of `active`. Throws DICOMError(kNoStudyUIDMessage) when
    /// there is no active series or its first document has no non-empty Study Instance
    /// UID, DICOMError(kMixedPatientMessage) when a document of the study differs from it
    /// in the study or the patient.
    static LinkSource make(const std::vector<DICOMSeries>& series, const std::optional<DICOMSeries>& active);
    /// The same over the viewer's series and active series.
    static LinkSource make(const DICOMWorkspace& viewer);

    /// A DICOM date as shown: "нет данных" for none or an empty text, DD.MM.YYYY for eight
    /// digits read as YYYYMMDD, any other text as it is.
    static QString date(const std::optional<std::string>& value);
};

}  // namespace varnholt
