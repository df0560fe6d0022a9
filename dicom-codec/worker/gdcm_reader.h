#pragma once
// The GDCM work of the codec, run inside the worker process: one file to the
// metadata JSON text and, when asked, every frame's samples (as floats, or as the 16-bit
// words of integer monochrome images).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "protocol/sample_encoding.h"

namespace dicom_codec {

class HeaderFile;

struct ReadResult {
    std::string metadata;     // the JSON text
    void* samples = nullptr;  // from the allocator; nullptr for metadata only
    SampleEncoding encoding = SampleEncoding::float32;
    size_t sampleCount = 0;
    int components = 1;
    float colorMaximum = 255;
};

/// Gives room for count samples of the encoding (zero-filled not required); nullptr on
/// failure.
using SampleAllocator = std::function<void*(size_t count, SampleEncoding encoding)>;

/// Reads path; decode false reads the elements before the pixel data only. Returns false with the
/// codec's message in error. Catches every exception; never throws. allocate is called
/// at most once, only when decoding, and every sample it gives room for is written; on failure
/// result is reset to its defaults and any room already given is the caller's to free.
bool readDocument(const char* path, bool decode, const SampleAllocator& allocate, ReadResult& result,
                  std::string& error);

/// As readDocument without decode, from a regular file opened as a HeaderFile (its first
/// bytes perhaps already read); the file stays the caller's.
bool readDocumentHeader(HeaderFile& file, ReadResult& result, std::string& error);

/// The piece buffer this thread's header reads go through (worker/header_stream.h).
std::vector<char>& headerPiece();

/// The GDCM version linked, e.g. "3.0.21".
const char* gdcmVersion();

}  // namespace dicom_codec
