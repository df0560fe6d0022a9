#include "support/lumbar_like_series.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "support/dicom_writer.h"

namespace fs = std::filesystem;

namespace varnholt {

namespace {

constexpr const char* kMRImageStorage = "1.2.840.10008.5.1.4.1.1.4";
constexpr std::uint16_t kSoftTissue = 180, kBone = 320, kDisc = 900;

/// One slice's samples, rows from head to foot, columns from front to back: five
/// vertebral bodies with a disc below each within a quarter of the slices around the
/// middle, soft tissue within a third, nothing further out.
std::vector<std::uint16_t> slicePixels(int slice, int slices) {
    const double lateral = std::abs(slice - (slices - 1) / 2.0);
    std::vector<std::uint16_t> pixels(size_t(kLumbarLikeSide) * kLumbarLikeSide, 0);
    if (lateral > slices / 3.0) return pixels;
    for (int row = 0; row < kLumbarLikeSide; ++row) {
        for (int column = 0; column < kLumbarLikeSide; ++column) {
            std::uint16_t value = kSoftTissue;
            if (lateral <= slices / 4.0 && column >= 10 && column < 22) value = row % 6 < 4 ? kBone : kDisc;
            pixels[size_t(row) * kLumbarLikeSide + column] = value;
        }
    }
    return pixels;
}

}  // namespace

std::string lumbarLikeInstanceUID(const LumbarLikeSeries& series, int slice) {
    return fmt::format("{}.{}", series.seriesUID, slice + 1);
}

std::vector<fs::path> writeLumbarLikeSeries(const fs::path& folder, const LumbarLikeSeries& series) {
    std::vector<fs::path> paths;
    for (int slice = 0; slice < series.slices; ++slice) {
        DicomTestDataSet data = greyImage16(kLumbarLikeSide, kLumbarLikeSide, slicePixels(slice, series.slices));
        const std::string instance = lumbarLikeInstanceUID(series, slice);
        data.set(0x0008, 0x0016, "UI", kMRImageStorage);
        data.set(0x0008, 0x0018, "UI", instance);
        data.set(0x0008, 0x0020, "DA", "20240312");
        data.set(0x0008, 0x0030, "TM", "101500");
        data.set(0x0008, 0x0060, "CS", "MR");
        data.set(0x0008, 0x103e, "LO", series.description);
        data.set(0x0010, 0x0010, "PN", "Lumbar^Test");
        data.set(0x0010, 0x0020, "LO", "L-67");
        data.set(0x0020, 0x000d, "UI", series.studyUID);
        data.set(0x0020, 0x000e, "UI", series.seriesUID);
        data.set(0x0020, 0x0010, "SH", "1");
        data.set(0x0020, 0x0011, "IS", "3");
        data.set(0x0020, 0x0013, "IS", std::to_string(slice + 1));
        // Rows run from head to foot, columns from front to back; slices from right to left.
        const double x = slice - (series.slices - 1) / 2.0;
        data.set(0x0020, 0x0032, "DS", fmt::format("{}\\-16\\16", x));
        data.set(0x0020, 0x0037, "DS", "0\\1\\0\\0\\0\\-1");
        data.set(0x0028, 0x0030, "DS", "1\\1");
        data.set(0x0028, 0x1050, "DS", "500");
        data.set(0x0028, 0x1051, "DS", "1000");
        paths.push_back(folder / fmt::format("IM-0001-{:04}.dcm", slice + 1));
        std::ofstream file(paths.back(), std::ios::binary | std::ios::trunc);
        file << dicomFileBytes(data, kExplicitLittle, kMRImageStorage, instance);
        if (!file) throw std::runtime_error("cannot write " + paths.back().string());
    }
    return paths;
}

bool writeCopiedMedium(const std::vector<fs::path>& files, const fs::path& medium) {
    fs::create_directories(medium / "DICOM");
    for (size_t i = 0; i < files.size(); ++i) fs::copy_file(files[i], medium / "DICOM" / fmt::format("IM{:02}", i + 1));
    const std::string command = "cd '" + medium.string() + "' && dcmmkdir -q --recurse DICOM >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::is_regular_file(medium / "DICOMDIR");
}

}  // namespace varnholt
