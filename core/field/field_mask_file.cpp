// A label mask file the doctor chose, read through one descriptor: the checks of kind and
// size are made on the open file itself, and its bytes are copied rather than mapped, so
// that a file another program shortens or replaces meanwhile is refused, never read
// past its end.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "dicom/dicom_error.h"
#include "field/field_preparation.h"
#include "support/regular_file_read.h"

namespace varnholt {

namespace {

constexpr char kNotAMaskFile[] = "Выберите несжатую маску NIfTI-1 .nii до 512 МиБ.";
constexpr char kSizeChanged[] = "Размер файла изменился.";

bool hasMaskExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".nii";
}

}  // namespace

MRISegmentation readFieldMask(const std::filesystem::path& path, const DICOMVolume& volume, std::stop_token stop) {
    // The name first, so that nothing but a ".nii" file is ever opened.
    if (!hasMaskExtension(path)) throw DICOMError(kNotAMaskFile);
    // The header apart, so that the buffer of the voxels can become the mask.
    RegularFileRead read =
        readRegularFile(path, kFieldMaskMinimumBytes, kFieldMaskMaximumBytes, stop, MRISegmentation::kNIfTIHeadBytes);
    switch (read.refusal) {
        case RegularFileRead::Refusal::none:
            break;
        case RegularFileRead::Refusal::notRegularFile:
        case RegularFileRead::Refusal::sizeOutOfRange:
            throw DICOMError(kNotAMaskFile);
        case RegularFileRead::Refusal::sizeChanged:
            throw DICOMError(kSizeChanged);
        case RegularFileRead::Refusal::failed:
            throw std::filesystem::filesystem_error("read mask", path, read.error);
    }
    return MRISegmentation::fromNIfTI(read.head, std::move(read.bytes), volume, stop);
}

}  // namespace varnholt
