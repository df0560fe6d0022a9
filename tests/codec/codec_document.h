#pragma once
// An opened codec document that closes itself.
#include <memory>

#include "dicom_codec.h"

namespace varnholt::test {

struct CodecDocumentCloser {
    void operator()(dcb_document* document) const { dcb_close(document); }
};
using CodecDocument = std::unique_ptr<dcb_document, CodecDocumentCloser>;

}  // namespace varnholt::test
