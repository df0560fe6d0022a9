#pragma once
// The background halves of the two ways a teaching volume comes in: a packed lesson
// volume (read, digest, decompress, digest, decode) and a NIfTI-1 file the user chose
// (read within the import limit, decode).
#include <cstdint>
#include <filesystem>

#include "lesson/mri_lesson.h"
#include "nifti/nifti_volume.h"

namespace varnholt {

/// The largest file the import reads (this size itself is read).
inline constexpr std::uintmax_t kImportMaximumBytes = 300'000'000;
/// The largest packed lesson volume, and the largest it may decompress to.
inline constexpr std::uintmax_t kLessonMaximumBytes = 1'024'000'000;

/// The volume packed in the file at `packedFile`, described by `entry`. The packed
/// bytes' digest text must equal entry.packedSHA256 before anything is decompressed, and
/// that of the decompressed bytes entry.niftiSHA256, exactly (an upper-case digest never
/// matches); otherwise LessonError kFileDamaged. A failed read is a LessonError, a bad
/// stream an LZFSEError, a bad volume a VolumeError.
NiftiVolume unpackLessonVolume(const std::filesystem::path& packedFile, const OpenMRILessonVolume& entry);

/// The check made before an import is started: throws VolumeError with the size message
/// for a file above kImportMaximumBytes, LessonError for one that is missing, unreadable
/// or not a regular file. Reads no content.
void checkImportableFile(const std::filesystem::path& file);

/// The volume in the NIfTI-1 file at `file`, read whole but never beyond the import limit
/// (a file that grew past it gives the size message). Throws as checkImportableFile, and
/// VolumeError for what the NIfTI reader refuses.
NiftiVolume readImportedVolume(const std::filesystem::path& file);

}  // namespace varnholt
