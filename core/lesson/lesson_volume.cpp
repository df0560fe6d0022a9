/*
 * Produces a NiftiVolume either from a packed lesson file, decompressed between two digest checks,
 * or from a file the user chose, which the NIfTI reader consumes as it is read. The two ways have
 * separate size limits and report an excess differently: the lesson way as damage, the import way
 * with the size message.
 */
#include "lesson/lesson_volume.h"

#include <optional>

#include "lesson/bounded_file.h"
#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "lzfse/lzfse_decode.h"
#include "nifti/volume_error.h"
#include "support/sha256_digest.h"

namespace varnholt {

namespace {

void checkDigest(std::span<const std::uint8_t> bytes, const std::string& expected) {
    if (sha256Digest(bytes.data(), bytes.size()) != expected) throw LessonError(lesson_text::kFileDamaged);
}

[[noreturn]] void throwTooLarge() { throw VolumeError(std::string(lesson_text::kImportTooLarge)); }

}  // namespace

NiftiVolume unpackLessonVolume(const std::filesystem::path& packedFile, const OpenMRILessonVolume& entry) {
    const auto packed = readBoundedFile(packedFile, kLessonMaximumBytes);
    if (!packed) throw LessonError(lesson_text::kFileDamaged);
    checkDigest(*packed, entry.packedSHA256);
    const std::vector<std::uint8_t> nifti = decodeLZFSE(*packed, kLessonMaximumBytes);
    checkDigest(nifti, entry.niftiSHA256);
    return NiftiVolume::fromData(nifti);
}

void checkImportableFile(const std::filesystem::path& file) {
    if (regularFileSize(file) > kImportMaximumBytes) throwTooLarge();
}

NiftiVolume readImportedVolume(const std::filesystem::path& file) {
    std::optional<NiftiVolume> volume;
    // The callback returns nothing, so the decoded volume leaves it through the captured optional.
    const auto readVolume = [&](std::uintmax_t size, const ReadFileBytes& read) {
        volume = NiftiVolume::fromFile(size, read);
    };
    if (!readBoundedFileThrough(file, kImportMaximumBytes, readVolume)) throwTooLarge();
    // A true answer means readVolume ran to its end, so the optional is filled here; an exception
    // from the decoder never reaches this line.
    return std::move(*volume);
}

}  // namespace varnholt
