#pragma once
// Studies for the link sheet, written at test time and read back as the viewer groups
// them: series of small grey images (workspace/test_series.h) with the patient and study
// attributes the sheet reads set per series or per file, and the teaching study of the
// build's bundle.
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_import.h"
#include "dicom/dicom_series.h"
#include "support/dicom_writer.h"
#include "workspace/test_series.h"
#include "zip/dicom_zip.h"

namespace varnholt::test {

/// One attribute to write (a value) or to leave out (nothing).
struct StudyAttribute {
    uint16_t group;
    uint16_t element;
    std::string vr;
    std::optional<std::string> value;
};

inline StudyAttribute patientID(std::string value) { return {0x0010, 0x0020, "LO", std::move(value)}; }
inline StudyAttribute issuer(std::string value) { return {0x0010, 0x0021, "LO", std::move(value)}; }
inline StudyAttribute birthDate(std::string value) { return {0x0010, 0x0030, "DA", std::move(value)}; }
inline StudyAttribute manufacturer(std::string value) { return {0x0008, 0x0070, "LO", std::move(value)}; }
inline StudyAttribute studyDescription(std::string value) { return {0x0008, 0x1030, "LO", std::move(value)}; }
inline StudyAttribute noStudyDate() { return {0x0008, 0x0020, "DA", std::nullopt}; }

/// A series to write: the files of `series`, every one with `attributes`, the first one
/// also with `firstFileOnly`.
struct StudySeries {
    TestSeries series;
    std::vector<StudyAttribute> attributes = {};
    std::vector<StudyAttribute> firstFileOnly = {};
};

/// Writes `study` into `folder` and reads it back grouped into series.
inline std::vector<DICOMSeries> writeLinkStudy(const std::filesystem::path& folder,
                                               const std::vector<StudySeries>& study) {
    std::vector<DICOMDocumentRef> documents;
    for (const StudySeries& entry : study)
        for (int file = 0; file < entry.series.files; ++file) {
            DicomTestDataSet data = testSeriesFile(entry.series, file);
            auto apply = [&data](const std::vector<StudyAttribute>& attributes) {
                for (const StudyAttribute& attribute : attributes) {
                    if (attribute.value)
                        data.set(attribute.group, attribute.element, attribute.vr, *attribute.value);
                    else
                        data.erase(attribute.group, attribute.element);
                }
            };
            apply(entry.attributes);
            if (file == 0) apply(entry.firstFileOnly);
            const auto path = testSeriesPath(folder, entry.series, file);
            writeDicomFile(path, data);
            documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(path)));
        }
    return DICOMSeries::group(documents);
}

/// The series of `series` whose id is the Series Instance UID `uid`.
inline std::optional<DICOMSeries> seriesWithUID(const std::vector<DICOMSeries>& series, const std::string& uid) {
    for (const DICOMSeries& entry : series)
        if (entry.first().seriesID() == uid) return entry;
    return std::nullopt;
}

/// The teaching study of the build's bundle, unpacked into `folder`.
inline std::vector<DICOMSeries> teachingStudySeries(const std::filesystem::path& folder) {
    const auto files =
        DICOMZIP::extract(std::filesystem::path(VARNHOLT_BUNDLE_DIR) / "SPIDER29-DICOM.zip", folder / "teaching-study");
    return DICOMImport::scan(files, {}).series();
}

/// A one-file MR series of study `studyUID` for the patient `name`.
inline TestSeries oneFileSeries(std::string seriesUID, std::string modality = "MR",
                                std::string studyUID = "1.2.826.0.1.3680043.10.3", std::string name = "Petrov^Ivan") {
    TestSeries series;
    series.seriesUID = std::move(seriesUID);
    series.modality = std::move(modality);
    series.studyUID = std::move(studyUID);
    series.patientName = std::move(name);
    return series;
}

}  // namespace varnholt::test
