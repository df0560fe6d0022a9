/*
 * Compares a running byte count with the declared length first, then with the fixed limit; a count
 * equal to either passes.
 */
#include "net/response_limits.h"

#include "dicom/dicom_error.h"
#include "net/response_writer_messages.h"

namespace varnholt {

void ResponseLimits::checkWrittenLength(int64_t length, std::optional<int64_t> expected, bool zipped) {
    if (expected && length > *expected) throw DICOMError(ResponseWriterMessage::kBrokenMultipart);
    if (!zipped && length > kMaximumFileBytes) throw DICOMError(ResponseWriterMessage::kFileTooLarge);
}

}  // namespace varnholt
