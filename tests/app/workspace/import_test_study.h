#pragma once
// Small studies written at test time for the import tests: single-frame 16-bit slices
// of one series, stacked along z, and ZIP archives of folders.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/dicom_writer.h"

namespace varnholt::importtest {

struct TestSeries {
    std::string studyUID = "1.2.826.0.1.3680043.10.77.1";
    std::string seriesUID = "1.2.826.0.1.3680043.10.77.1.1";
    int seriesNumber = 1;
    int slices = 3;
    std::string prefix = "slice";  // file names: <prefix>-<n>.dcm
};

/// Writes the series' slices into `folder` (which must exist) and returns their paths.
inline std::vector<std::filesystem::path> writeTestSeries(const std::filesystem::path& folder,
                                                          const TestSeries& series) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < series.slices; ++i) {
        std::vector<uint16_t> pixels(16);
        for (int p = 0; p < 16; ++p) pixels[static_cast<size_t>(p)] = static_cast<uint16_t>(100 * i + p * 10);
        DicomTestDataSet data = greyImage16(4, 4, pixels);
        const std::string sop = series.seriesUID + "." + std::to_string(i + 1);
        data.set(0x0008, 0x0018, "UI", sop);
        data.set(0x0008, 0x0060, "CS", "MR");
        data.set(0x0010, 0x0010, "PN", "Test^Patient");
        data.set(0x0020, 0x000d, "UI", series.studyUID);
        data.set(0x0020, 0x000e, "UI", series.seriesUID);
        data.set(0x0020, 0x0011, "IS", std::to_string(series.seriesNumber));
        data.set(0x0020, 0x0013, "IS", std::to_string(i + 1));
        data.set(0x0020, 0x0032, "DS", "0\\0\\" + std::to_string(i * 2));
        data.set(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
        data.set(0x0028, 0x0030, "DS", "1\\1");
        const auto file = folder / (series.prefix + "-" + std::to_string(i + 1) + ".dcm");
        writeDicomFile(file, data);
        files.push_back(file);
    }
    return files;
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

}  // namespace varnholt::importtest
