#pragma once
// Series for the workspace and import suites. Written at test time: 4 x 4 16-bit frames
// stacked along z, whose samples tell the frames apart (frame k of a series holds
// firstValue + 20k + pixel), plus the other files and ZIP archives an import meets.
// Built in memory: documents with the attributes that grouping, frame order and study
// matching read, and no file behind them (a frame load of such a pane fails quietly
// later, which those tests never wait for).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    std::optional<std::pair<std::string, std::string>> window = std::nullopt;  // centre, width as written
    std::uint16_t firstValue = 100;
    std::string prefix = {};  // file names: <prefix>-<n>.dcm; empty: the series UID
};

inline constexpr int kTestSide = 4;

/// The sample value at pixel 0 of frame `frame` (display order) of a series.
inline float firstSample(const TestSeries& series, int frame) {
    return static_cast<float>(series.firstValue + 20 * frame);
}

/// The data set of file `file` of the series; file n lies 2n mm along z.
inline DicomTestDataSet testSeriesFile(const TestSeries& series, int file) {
    std::vector<std::uint16_t> pixels;
    for (int frame = 0; frame < series.framesPerFile; ++frame)
        for (int pixel = 0; pixel < kTestSide * kTestSide; ++pixel)
            pixels.push_back(
                static_cast<std::uint16_t>(series.firstValue + 20 * (file * series.framesPerFile + frame) + pixel));
    DicomTestDataSet data = greyImage16(kTestSide, kTestSide, pixels, series.framesPerFile);
    data.set(0x0008, 0x0005, "CS", "ISO_IR 192");
    data.set(0x0008, 0x0018, "UI", series.seriesUID + "." + std::to_string(file + 1));
    data.set(0x0008, 0x0020, "DA", series.studyDate);
    data.set(0x0008, 0x0060, "CS", series.modality);
    data.set(0x0008, 0x103e, "LO", series.description);
    data.set(0x0010, 0x0010, "PN", series.patientName);
    data.set(0x0020, 0x000d, "UI", series.studyUID);
    data.set(0x0020, 0x000e, "UI", series.seriesUID);
    data.set(0x0020, 0x0011, "IS", std::to_string(series.seriesNumber));
    data.set(0x0020, 0x0013, "IS", std::to_string(file + 1));
    data.set(0x0020, 0x0032, "DS", "0\\0\\" + std::to_string(file * 2));
    data.set(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
    data.set(0x0028, 0x0030, "DS", "1\\1");
    if (series.window) {
        data.set(0x0028, 0x1050, "DS", series.window->first);
        data.set(0x0028, 0x1051, "DS", series.window->second);
    }
    return data;
}

/// The path of file `file` of a series written by writeTestSeries into `folder`.
inline std::filesystem::path testSeriesPath(const std::filesystem::path& folder, const TestSeries& series, int file) {
    const std::string& stem = series.prefix.empty() ? series.seriesUID : series.prefix;
    return folder / (stem + "-" + std::to_string(file + 1) + ".dcm");
}

/// Writes the series' files into `folder` (which must exist) and returns their paths.
inline std::vector<std::filesystem::path> writeTestSeries(const std::filesystem::path& folder,
                                                          const TestSeries& series) {
    std::vector<std::filesystem::path> paths;
    for (int file = 0; file < series.files; ++file) {
        paths.push_back(testSeriesPath(folder, series, file));
        writeDicomFile(paths.back(), testSeriesFile(series, file));
    }
    return paths;
}

/// Several series at once, written into `folder`, read back and grouped as the import
/// groups them.
inline std::vector<DICOMSeries> writeTestStudy(const std::filesystem::path& folder,
                                               const std::vector<TestSeries>& study) {
    std::vector<DICOMDocumentRef> documents;
    for (const TestSeries& series : study)
        for (const auto& path : writeTestSeries(folder, series))
            documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(path)));
    return DICOMSeries::group(documents);
}

/// A series `id` of `frames` single-frame documents of study `study`, in memory only.
inline DICOMSeries memorySeries(const std::string& id, int frames, const std::string& study = "1.2.3") {
    DICOMSeries series{id, {}};
    for (int i = 0; i < frames; ++i) {
        DICOMDocument document;
        document.url = "file:///nowhere/" + id + "/" + std::to_string(i) + ".dcm";
        document.tags = {{"0020000d", study},
                         {"0020000e", id},
                         {"00280010", "4"},
                         {"00280011", "4"},
                         {"00200013", std::to_string(i + 1)}};
        series.documents.push_back(std::make_shared<const DICOMDocument>(std::move(document)));
    }
    return series;
}

/// A series in memory whose only document declares zero frames: it has no frame to show.
inline DICOMSeries framelessSeries(const std::string& id) {
    DICOMDocument document;
    document.url = "file:///nowhere/" + id + ".dcm";
    document.tags = {{"0020000d", "1.2.3"}, {"0020000e", id}, {"00280008", "0"}};
    return DICOMSeries{id, {std::make_shared<const DICOMDocument>(std::move(document))}};
}

/// Writes a plain file with the given bytes.
inline void writeTestFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

/// Packs the files below `folder` into `archive` (stored entries, names relative to the
/// folder) with Debian's Python. Returns false when Python fails.
inline bool writeTestZip(const std::filesystem::path& folder, const std::filesystem::path& archive) {
    const std::string command =
        "/usr/bin/python3 -c \"import os, sys, zipfile\n"
        "root, out = sys.argv[1], sys.argv[2]\n"
        "with zipfile.ZipFile(out, 'w') as z:\n"
        "    for d, _, fs in sorted(os.walk(root)):\n"
        "        for f in sorted(fs):\n"
        "            p = os.path.join(d, f); z.write(p, os.path.relpath(p, root))\n\" '" +
        folder.string() + "' '" + archive.string() + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace varnholt::test
