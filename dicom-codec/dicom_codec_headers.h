#pragma once
// Header reads of many files in one exchange with a codec worker, for a scan that reads
// the headers of a whole study: each file is read as dcb_open(path, 0) reads it, once it
// has passed the byte test of common/dicom_byte_test.h (a file that fails it is refused
// unread, "Not a readable DICOM file"). The paths go to one worker in one request, and the
// metadata texts come back one by one, in order, each handed over as it arrives. A file
// that kills the worker fails alone, as it fails dcb_open; the files after it are read by
// a worker started again.
#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace dicom_codec {

struct HeaderRead {
    bool read = false;
    std::string text;  // the metadata JSON text, or the codec's message
};

/// Called for every path in order, on the caller's thread.
using HeaderReceiver = std::function<void(std::size_t index, HeaderRead& header)>;

/// Reads the headers of paths (at most a few thousand per call) on one worker of the
/// program's pool. An exception thrown by receive passes on; the worker is then stopped.
void readHeaders(std::span<const std::string> paths, const HeaderReceiver& receive);

}  // namespace dicom_codec
