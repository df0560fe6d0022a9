#pragma once
// How many dcb_open calls the codec serves at once (its worker processes): callers
// that read many files run this many calls side by side.
#include <cstddef>

namespace dicom_codec {

std::size_t concurrentOpens();

}  // namespace dicom_codec
