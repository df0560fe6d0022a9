// The dcb_* interface. dcb_open hands the GDCM work to a worker process of the pool and
// builds the handle from its reply; the accessors only read the handle. Calls on
// several threads run on several workers at once, each call on one worker alone.
#include "dicom_codec.h"

#include <exception>
#include <memory>
#include <string>

#include <gdcmVersion.h>

#include "client/codec_worker.h"
#include "client/document.h"
#include "client/error_buffer.h"
#include "protocol/messages.h"
#include "protocol/unique_fd.h"

namespace {

using dicom_codec::SampleEncoding;
using dicom_codec::client::writeError;

// dcb_sample_encoding casts the enum straight to the C constants, so their values must agree.
static_assert(DCB_SAMPLES_FLOAT32 == static_cast<int>(SampleEncoding::float32) &&
              DCB_SAMPLES_UINT16 == static_cast<int>(SampleEncoding::uint16) &&
              DCB_SAMPLES_INT16 == static_cast<int>(SampleEncoding::int16));

const char* unreadableMessage(bool decode) {
    return decode ? "Not a supported DICOM image" : dicom_codec::protocol::kUnreadableFileMessage;
}

// Each resource gets an owner as soon as it arrives, so every early return closes the descriptor
// and gives the buffer back. A null path is sent as an empty one. No reply at all gives the
// general message, while a reply that reports failure brings its own text.
dcb_document* openLocked(const char* path, bool decode, char* error, size_t capacity) {
    dicom_codec::protocol::Request request{decode, path != nullptr ? path : "", {}};
    dicom_codec::protocol::Reply reply;
    std::shared_ptr<dicom_codec::client::ReleasedBuffers> releasedTo;
    // A worker is this call's alone for the whole round trip.
    if (!dicom_codec::client::codecWorkers().exchange(request, reply, releasedTo)) {
        writeError(unreadableMessage(decode), error, capacity);
        return nullptr;
    }
    dicom_codec::protocol::UniqueFd samplesFd(reply.samplesFd);
    // From here on the buffer is this handle's until it goes back to the worker.
    std::shared_ptr<dicom_codec::client::KeptMappings> keptMappings;
    // This pointer refers to the mappings but shares ownership of the whole ReleasedBuffers, which
    // therefore outlives its use by the samples. It must be made before releasedTo is moved from
    // below.
    if (releasedTo) keptMappings = {releasedTo, &releasedTo->mappings()};
    // A descriptor means that the worker has lent a buffer, even if the reply failed or its
    // samples go unused; in those cases this local owner returns it.
    auto bufferReturn = samplesFd.valid()
                            ? std::make_unique<dicom_codec::client::BufferReturn>(std::move(releasedTo), reply.buffer)
                            : nullptr;
    if (!reply.success) {
        writeError(reply.text, error, capacity);
        return nullptr;
    }
    auto document = std::make_unique<dcb_document>();
    document->metadata = std::move(reply.text);
    if (decode) {
        if (reply.sampleCount > 0) {
            document->samples =
                dicom_codec::client::SampleBuffer::open(std::move(samplesFd), reply.sampleCount, reply.encoding,
                                                        std::move(keptMappings));
            if (!document->samples) {
                writeError(unreadableMessage(decode), error, capacity);
                return nullptr;
            }
            // From here the loan lasts as long as the document. Returning it earlier would let the
            // worker write another image into memory that the caller still reads.
            document->bufferReturn = std::move(bufferReturn);
        }
        document->components = reply.components;
        document->colorMaximum = reply.colorMaximum;
    }
    return document.release();
}

}  // namespace

extern "C" {

// No exception may cross into C callers, so each one becomes a message and a null result.
dcb_document* dcb_open(const char* path, int decode, char* error, size_t capacity) {
    try {
        return openLocked(path, decode != 0, error, capacity);
    } catch (const std::exception& exception) {
        writeError(exception.what(), error, capacity);
    } catch (...) {
        writeError("DICOM decoder error", error, capacity);
    }
    return nullptr;
}

const char* dcb_metadata(const dcb_document* document) {
    return document != nullptr ? document->metadata.c_str() : nullptr;
}

const float* dcb_samples(const dcb_document* document) {
    return document != nullptr && document->samples ? document->samples->data() : nullptr;
}

size_t dcb_sample_count(const dcb_document* document) {
    return document != nullptr && document->samples ? document->samples->count() : 0;
}

// A null or metadata-only handle also answers DCB_SAMPLES_FLOAT32, so only a sample count above 0
// shows that the encoding describes real data.
int dcb_sample_encoding(const dcb_document* document) {
    return document != nullptr && document->samples ? static_cast<int>(document->samples->encoding())
                                                    : DCB_SAMPLES_FLOAT32;
}

// The samples as stored, to be read according to dcb_sample_encoding.
const void* dcb_sample_data(const dcb_document* document) {
    return document != nullptr && document->samples ? document->samples->stored() : nullptr;
}

// Returns 0 without writing when there is no handle, no samples or no output array.
size_t dcb_copy_samples(const dcb_document* document, float* out, size_t count) {
    return document != nullptr && document->samples && out != nullptr ? document->samples->copy(out, count) : 0;
}

int dcb_components(const dcb_document* document) { return document != nullptr ? document->components : 0; }

float dcb_color_maximum(const dcb_document* document) { return document != nullptr ? document->colorMaximum : 255.0f; }

// Null is allowed, since deleting it does nothing. Pointers obtained from the handle end with it.
void dcb_close(dcb_document* document) { delete document; }

const char* dcb_version(void) {
    // Built once and kept until the program ends, so the caller must not free the returned text.
    static const std::string version = std::string("GDCM ") + gdcm::Version::GetVersion() + " / Ombrisk DICOMCodec 1";
    return version.c_str();
}

}  // extern "C"
