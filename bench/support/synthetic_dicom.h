#pragma once
// Writes synthetic CT slices as DICOM Part 10 files (explicit VR little endian,
// 16-bit samples with 12 bits stored, Hounsfield rescale) for the benchmarks: a
// phantom of a body outline with a bright disc that moves from slice to slice.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

struct SyntheticSlice {
    int rows = 512;
    int columns = 512;
    std::string studyUID = "1.2.826.0.1.3680043.10.900.1";
    std::string seriesUID = "1.2.826.0.1.3680043.10.900.1.1";
    int instance = 1;     // Instance Number; also makes the SOP Instance UID
    double position = 0;  // z of Image Position (Patient), mm
};

/// The stored samples of one slice, row by row: what its Pixel Data holds.
std::vector<uint16_t> syntheticSliceSamples(const SyntheticSlice& slice);
/// The bytes of one slice file.
std::string syntheticSliceBytes(const SyntheticSlice& slice);
/// Writes one slice file; throws std::runtime_error when writing fails.
void writeSyntheticSlice(const std::filesystem::path& path, const SyntheticSlice& slice);
/// Writes `count` slices of one series into `folder` (made if missing) as
/// "slice-001.dcm", "slice-002.dcm", …: `first` with instance numbers from 1 and
/// positions `step` mm apart. Returns the files in that order.
std::vector<std::filesystem::path> writeSyntheticSeries(const std::filesystem::path& folder, int count,
                                                        const SyntheticSlice& first, double step);

}  // namespace varnholt
