#pragma once
// A sagittal MR series shaped like a lumbar spine study, written at test time, and the
// same files copied onto a CD-like medium under a DICOMDIR (written by dcmtk's dcmmkdir),
// as a folder copied from a patient's CD often holds them both.
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

struct LumbarLikeSeries {
    int slices = 67;
    std::string studyUID = "1.2.826.0.1.3680043.10.57.1";
    std::string seriesUID = "1.2.826.0.1.3680043.10.57.2";
    std::string description = "T2 SAG";
};

/// The side of a slice, in pixels of 1 mm.
inline constexpr int kLumbarLikeSide = 32;

/// The SOP Instance UID of slice `slice` (from 0) of the series.
std::string lumbarLikeInstanceUID(const LumbarLikeSeries& series, int slice);

/// Writes the series into `folder` (which must exist) as IM-0001-0001.dcm …, slice k
/// 1 mm left of slice k − 1, and returns the paths in slice order. The vertebrae and
/// discs (bright) and the soft tissue around them (grey) lie in the middle slices; the
/// outer slices are black, as the far lateral slices of a real lumbar study are nearly so.
std::vector<std::filesystem::path> writeLumbarLikeSeries(const std::filesystem::path& folder,
                                                         const LumbarLikeSeries& series = {});

/// Copies `files` into medium/DICOM as IM01, IM02 … (in the given order) and writes
/// medium/DICOMDIR over them with dcmmkdir. False when dcmmkdir fails.
bool writeCopiedMedium(const std::vector<std::filesystem::path>& files, const std::filesystem::path& medium);

}  // namespace varnholt
