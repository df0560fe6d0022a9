#pragma once
// Test series placed in patient space: the frames of test_series.h written with a frame of
// reference and an orientation and position of their own, so that series run parallel to
// one another or cross each other.
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "test_series.h"

namespace varnholt::test {

struct SeriesPlacement {
    TestSeries series;
    std::string frameOfReference = "1.2.826.0.1.3680043.10.9";
    DICOMVector row{1, 0, 0};     // direction of increasing column index
    DICOMVector column{0, 1, 0};  // direction of increasing row index
    DICOMVector origin;           // position of pixel (0, 0) of the first file
    DICOMVector step{0, 0, 2};    // from one file to the next
    double spacing = 1;           // mm between neighbouring pixels
};

inline std::string decimalTriple(DICOMVector v) { return fmt::format("{}\\{}\\{}", v.x, v.y, v.z); }

/// Writes every placed series into `folder` and returns them read back and grouped as the
/// import groups them.
inline std::vector<DICOMSeries> writePlacedStudy(const std::filesystem::path& folder,
                                                 const std::vector<SeriesPlacement>& study) {
    std::vector<DICOMDocumentRef> documents;
    for (const SeriesPlacement& placed : study) {
        for (int file = 0; file < placed.series.files; ++file) {
            DicomTestDataSet data = testSeriesFile(placed.series, file);
            data.set(0x0020, 0x0052, "UI", placed.frameOfReference);
            data.set(0x0020, 0x0032, "DS", decimalTriple(placed.origin + placed.step * file));
            data.set(0x0020, 0x0037, "DS", decimalTriple(placed.row) + "\\" + decimalTriple(placed.column));
            data.set(0x0028, 0x0030, "DS", fmt::format("{}\\{}", placed.spacing, placed.spacing));
            const auto path = testSeriesPath(folder, placed.series, file);
            writeDicomFile(path, data);
            documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(path)));
        }
    }
    return DICOMSeries::group(documents);
}

}  // namespace varnholt::test
