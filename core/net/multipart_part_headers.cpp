/*
 * Checks the header lines of one part and keeps only the declared length. The loop cuts one line
 * at a time off the front of the block and acts on three names; a line with another name passes as
 * long as it has a colon. The type is required only after the loop, so the headers may come in any
 * order.
 */
#include "net/multipart_part_headers.h"

#include <string>

#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "support/header_text.h"
#include "net/response_limits.h"
#include "net/response_writer_messages.h"

namespace varnholt {

namespace {

[[noreturn]] void refuse() { throw DICOMError(ResponseWriterMessage::kBrokenMultipart); }

}  // namespace

MultipartPartHeaders parseMultipartPartHeaders(std::string_view block) {
    // The block is ISO 8859-1 text, which every byte sequence is; only ASCII names and
    // values are ever matched, so the bytes are read as they are.
    MultipartPartHeaders headers;
    std::optional<std::string> type;
    for (;;) {
        const auto lineEnd = block.find("\r\n");
        const std::string_view line = block.substr(0, lineEnd);
        const auto colon = line.find(':');
        // An empty block, or one that ends in CR LF, produces an empty line and is refused here.
        if (colon == std::string_view::npos) refuse();
        const std::string name = asciiLowercase(trimmedHeaderText(line.substr(0, colon)));
        const std::string_view value = trimmedHeaderText(line.substr(colon + 1));
        if (name == "content-type") {
            if (type) refuse();
            type = asciiLowercase(trimmedHeaderText(value.substr(0, value.find(';'))));
        } else if (name == "content-length") {
            if (headers.contentLength) refuse();
            const auto length = parseDICOMInteger(value);
            if (!length || *length < 1 || *length > ResponseLimits::kMaximumFileBytes) refuse();
            headers.contentLength = length;
        } else if (name == "content-transfer-encoding") {
            const std::string encoding = asciiLowercase(value);
            if (encoding != "binary" && encoding != "8bit") refuse();
        }
        if (lineEnd == std::string_view::npos) break;
        block.remove_prefix(lineEnd + 2);
    }
    // An unset optional compares unequal to the text, so a missing Content-Type is refused too.
    if (type != "application/dicom") refuse();
    return headers;
}

}  // namespace varnholt
