#pragma once
// The label mask of the teaching study's series with the dataset's disc gradings:
// recognised by the volume's signature, read from the shipped raw-DEFLATE resource and
// verified by its digest. Any other series quietly has none.
#include <cstdint>
#include <filesystem>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "reconstruction/spider_observation.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct SPIDERFieldMask {
    /// One grading of one disc, anchored on a voxel inside the disc.
    using Observation = SPIDERObservation;

    /// What the teaching data was made with: the accepted volume signatures
    /// (volume/volume_signature.h) and the SHA-256 of the inflated mask, lower-case hex.
    struct Digests {
        std::set<std::string> volumeSignatures;
        std::string maskSHA256;
    };

    std::vector<std::uint8_t> mask;  // one label per voxel, in the order of the volume's values
    std::map<std::uint8_t, std::string> labels;
    std::vector<Observation> observations;

    /// The mask of the teaching series, or nothing for any other volume. `resource` is the
    /// located "SPIDER29.fieldmask" (nothing when the bundle has none). Throws
    /// DICOMError(kDamagedMessage) for a missing or damaged resource, Cancelled when stop
    /// is requested.
    static std::optional<SPIDERFieldMask> load(const DICOMVolume& volume,
                                               const std::optional<std::filesystem::path>& resource,
                                               const Digests& digests, std::stop_token stop = {});

    static constexpr const char* kDamagedMessage = "Учебная разметка SPIDER 29 повреждена или отсутствует.";
    static constexpr std::array<int, 3> kDimensions = {448, 402, 26};
    static constexpr std::size_t kVoxels = 448 * 402 * 26;
    static constexpr std::uintmax_t kMaximumResourceBytes = 128'000;
};

}  // namespace varnholt
