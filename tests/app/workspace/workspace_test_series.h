#pragma once
// Small series written at test time for the workspace suites: 4 x 4 16-bit frames whose
// samples tell the frames apart (frame k of a series holds firstValue + 20k + pixel).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_series.h"
#include "support/dicom_writer.h"

namespace varnholt::test {

struct TestSeries {
    std::string studyUID = "1.2.826.0.1.3680043.10.3";
    std::string seriesUID = "1.2.826.0.1.3680043.10.4";
    int seriesNumber = 1;
    std::string modality = "MR";
    std::string description = "T2 SAG";
    std::string patientName = "Petrov^Ivan";
    std::string studyDate = "20230415";
    int files = 1;
    int framesPerFile = 1;
    std::optional<std::pair<std::string, std::string>> window;  // centre, width as written
    std::uint16_t firstValue = 100;
};

inline constexpr int kTestSide = 4;

/// The sample value at pixel 0 of frame `frame` (display order) of a series.
inline float firstSample(const TestSeries& spec, int frame) {
    return static_cast<float>(spec.firstValue + 20 * frame);
}

/// The data set of file `file` of the series.
inline DicomTestDataSet testSeriesFile(const TestSeries& spec, int file) {
    std::vector<std::uint16_t> pixels;
    for (int frame = 0; frame < spec.framesPerFile; ++frame)
        for (int pixel = 0; pixel < kTestSide * kTestSide; ++pixel)
            pixels.push_back(static_cast<std::uint16_t>(spec.firstValue +
                                                        20 * (file * spec.framesPerFile + frame) + pixel));
    DicomTestDataSet data = greyImage16(kTestSide, kTestSide, pixels, spec.framesPerFile);
    data.set(0x0008, 0x0005, "CS", "ISO_IR 192");
    data.set(0x0008, 0x0018, "UI", spec.seriesUID + "." + std::to_string(file + 1));
    data.set(0x0008, 0x0020, "DA", spec.studyDate);
    data.set(0x0008, 0x0060, "CS", spec.modality);
    data.set(0x0008, 0x103e, "LO", spec.description);
    data.set(0x0010, 0x0010, "PN", spec.patientName);
    data.set(0x0020, 0x000d, "UI", spec.studyUID);
    data.set(0x0020, 0x000e, "UI", spec.seriesUID);
    data.set(0x0020, 0x0011, "IS", std::to_string(spec.seriesNumber));
    data.set(0x0020, 0x0013, "IS", std::to_string(file + 1));
    if (spec.window) {
        data.set(0x0028, 0x1050, "DS", spec.window->first);
        data.set(0x0028, 0x1051, "DS", spec.window->second);
    }
    return data;
}

/// The path of file `file` of a series written by writeTestSeries into `folder`.
inline std::filesystem::path testSeriesPath(const std::filesystem::path& folder, const TestSeries& spec,
                                            int file) {
    return folder / (spec.seriesUID + "-" + std::to_string(file + 1) + ".dcm");
}

/// The documents of a series, written into `folder` and read back.
inline std::vector<DICOMDocumentRef> writeTestSeries(const std::filesystem::path& folder,
                                                     const TestSeries& spec) {
    std::vector<DICOMDocumentRef> documents;
    for (int file = 0; file < spec.files; ++file) {
        const auto path = testSeriesPath(folder, spec, file);
        writeDicomFile(path, testSeriesFile(spec, file));
        documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(path)));
    }
    return documents;
}

/// Several series at once, grouped as the import groups them.
inline std::vector<DICOMSeries> writeTestStudy(const std::filesystem::path& folder,
                                               const std::vector<TestSeries>& specs) {
    std::vector<DICOMDocumentRef> documents;
    for (const TestSeries& spec : specs) {
        auto written = writeTestSeries(folder, spec);
        documents.insert(documents.end(), written.begin(), written.end());
    }
    return DICOMSeries::group(documents);
}

}  // namespace varnholt::test
