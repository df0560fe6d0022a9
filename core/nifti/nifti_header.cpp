/*
 * Recognises a header by its size field and keeps the byte order in which that field fits.
 */
#include "nifti/nifti_header.h"

#include <algorithm>

namespace varnholt {

std::optional<NiftiHeader> NiftiHeader::of(std::span<const uint8_t> file) {
    if (file.size() < static_cast<size_t>(kNiftiHeaderSize)) return std::nullopt;
    // 348 is 0x0000015C and swapped 0x5C010000, so at most one order matches.
    for (const bool bigEndian : {false, true})
        if (niftiValue<int32_t>(file.data() + nifti_field::kSizeofHdr, bigEndian) == kNiftiHeaderSize)
            return NiftiHeader(file, bigEndian);
    return std::nullopt;
}

bool NiftiHeader::singleFileMagic() const {
    return std::equal(kNiftiSingleFileMagic.begin(), kNiftiSingleFileMagic.end(), file_.begin() + nifti_field::kMagic);
}

}  // namespace varnholt
