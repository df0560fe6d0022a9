// The gate of a mask file the doctor chose: only a regular ".nii" file (any case) of 352
// bytes to 512 MiB reaches the label reader, a FIFO, a socket or a folder is refused
// without waiting, and a file whose bytes differ from the size found is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/reconstruction/field_volumes.h"
#include "dicom/dicom_error.h"
#include "field/field_preparation.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/nifti_writer.h"
#include "support/shorter_attribute_file.h"
#include "support/socket_file.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

const std::string kNotAMaskFile = "Выберите несжатую маску NIfTI-1 .nii до 512 МиБ.";
const std::string kSizeChanged = "Размер файла изменился.";
/// What the label reader says of a file of zeros.
const std::string kNoSignature = "Нужен несжатый файл NIfTI-1 (.nii) с сигнатурой n+1.";
const std::string kRead = "read";
const std::string kFileError = "file error";

/// 4 × 3 × 2 unit voxels from the patient origin.
const DICOMVolume& maskVolume() {
    static const DICOMVolume volume = fieldVolume(4, 3, 2, [](int, int, int) { return 1.0f; });
    return volume;
}

std::vector<std::uint8_t> maskLabels() {
    std::vector<std::uint8_t> labels(24);
    for (std::size_t v = 0; v < labels.size(); ++v) labels[v] = static_cast<std::uint8_t>(v % 3);
    return labels;
}

/// The label file of maskVolume: its grid in scanner (RAS) coordinates, uint8 labels.
std::string maskFileBytes() {
    NiftiFile file;
    file.withSize(4, 3, 2);
    file.sformCode = 1;
    file.srow = {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}}};
    file.withVoxels(maskLabels());
    const std::vector<std::uint8_t> bytes = niftiBytes(file);
    return {bytes.begin(), bytes.end()};
}

/// A file of `size` zero bytes that takes no room on the disk.
void writeSparse(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

/// "read", the DICOMError's sentence or "file error".
std::string outcome(const fs::path& path, std::stop_token stop = {}) {
    try {
        const MRISegmentation mask = readFieldMask(path, maskVolume(), stop);
        EXPECT_EQ(*mask.mask, maskLabels()) << path;
        return kRead;
    } catch (const DICOMError& error) {
        return error.what();
    } catch (const fs::filesystem_error&) {
        return kFileError;
    }
}

TEST(FieldMaskFile, OnlyARegularNiiFileOfTheAllowedSizeReachesTheReader) {
    const TestFolder folder(currentTestName());
    const std::function<void(const fs::path&)> mask = [](const fs::path& path) { writeBytes(path, maskFileBytes()); };
    const auto sparse = [](off_t size) { return [size](const fs::path& path) { writeSparse(path, size); }; };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const std::string& outcome;
    } cases[] = {
        {"mask.nii", mask, kRead},
        {"mask.NII", mask, kRead},
        {"mask.Nii", mask, kRead},
        {"mask.nii.gz", mask, kNotAMaskFile},
        {"mask.txt", mask, kNotAMaskFile},
        {"mask", mask, kNotAMaskFile},
        {"351.nii", sparse(351), kNotAMaskFile},
        {"352.nii", sparse(352), kNoSignature},
        {"512MiB.nii", sparse(536'870'912), kNoSignature},
        {"512MiB+1.nii", sparse(536'870'913), kNotAMaskFile},
        {"pipe.nii", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, kNotAMaskFile},
        {"folder.nii", [](const fs::path& path) { fs::create_directory(path); }, kNotAMaskFile},
        {"socket.nii", makeSocketFile, kNotAMaskFile},  // cannot even be opened
        {"absent.nii", [](const fs::path&) {}, kFileError},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / c.name;
        c.make(path);
        EXPECT_EQ(outcome(path), c.outcome) << c.name;
    }
}

TEST(FieldMaskFile, AFileWhoseBytesDifferFromItsSizeIsRefused) {
    const std::optional<fs::path> attribute =
        attributeFileShorterThanItsSize(kFieldMaskMinimumBytes, kFieldMaskMaximumBytes);
    if (!attribute) GTEST_SKIP() << "no attribute file of the kernel to read";
    const TestFolder folder(currentTestName());
    fs::create_symlink(*attribute, folder / "changed.nii");
    EXPECT_EQ(outcome(folder / "changed.nii"), kSizeChanged);
}

TEST(FieldMaskFile, EndsWithCancelledWhenStopped) {
    const TestFolder folder(currentTestName());
    writeBytes(folder / "mask.nii", maskFileBytes());
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(readFieldMask(folder / "mask.nii", maskVolume(), stop.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
