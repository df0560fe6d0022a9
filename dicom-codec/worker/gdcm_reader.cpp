#include "worker/gdcm_reader.h"

#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gdcmImageReader.h>
#include <gdcmReader.h>
#include <gdcmTrace.h>
#include <gdcmVersion.h>
#include <gdcmWriter.h>

#include "worker/deflated_data_set.h"
#include "worker/encapsulated_pixels.h"
#include "worker/header_stream.h"
#include "worker/metadata_json.h"
#include "worker/missing_frame_count.h"
#include "worker/openjpeg_thread_budget.h"
#include "worker/pixel_decoder.h"
#include "worker/uncompressed_words.h"
#include "worker/value_offset.h"

namespace dicom_codec {
namespace {

void silenceGdcm() {
    gdcm::Trace::WarningOff();
    gdcm::Trace::ErrorOff();
    gdcm::Trace::DebugOff();
}

// Reads the header from the reader's file or stream: every element before the pixel data. GDCM reads the value
// of the element it stops at unless that element is skipped, so the read stops at
// (7FE0,0010) itself with it skipped; the float and double pixel data before it are
// skipped too. Stopping at (7FE0,0000) instead would load the whole Pixel Data value.
bool readUpToPixelData(gdcm::Reader& reader) {
    static const gdcm::Tag pixelData(0x7FE0, 0x0010);
    static const std::set<gdcm::Tag> pixelElements = {gdcm::Tag(0x7FE0, 0x0008), gdcm::Tag(0x7FE0, 0x0009), pixelData};
    return reader.ReadUpToTag(pixelData, pixelElements);
}

bool readHeader(gdcm::Reader& reader, const char* path) {
    reader.SetFileName(path);
    return readUpToPixelData(reader);
}

// Large enough for a typical header in one read, without the pixel data after it.
constexpr size_t kHeaderPieceBytes = 16 << 10;

void readMetadataFrom(HeaderFile& file, ReadResult& result) {
    gdcm::Reader reader;
    reader.SetStream(file.stream());
    if (!readUpToPixelData(reader)) throw std::runtime_error("Not a readable DICOM file");
    result.metadata = metadataJson(reader.GetFile());
}

// A regular file's header is read through file, in large pieces through this thread's
// piece buffer; anything else through GDCM's file stream. file is the caller's, to outlive
// the reader.
bool readHeaderOf(const char* path, std::optional<HeaderFile>& file, gdcm::Reader& reader) {
    file.emplace(path, headerPiece());
    if (!file->opened()) return readHeader(reader, path);
    reader.SetStream(file->stream());
    return readUpToPixelData(reader);
}

void readMetadata(const char* path, ReadResult& result) {
    std::optional<HeaderFile> file;  // read by reader below, so declared before it
    gdcm::Reader reader;
    if (!readHeaderOf(path, file, reader)) throw std::runtime_error("Not a readable DICOM file");
    result.metadata = metadataJson(reader.GetFile());
}

// The whole file written into out with Number of Frames 1 added; returns the metadata
// text of the file as stored.
std::string withSingleFrameCount(const char* path, std::ostream& out) {
    gdcm::Reader whole;
    whole.SetFileName(path);
    if (!whole.Read()) throw std::runtime_error("Not a supported DICOM image");
    std::string metadata = metadataJson(whole.GetFile());
    addSingleFrameCount(whole.GetFile().GetDataSet());
    gdcm::Writer writer;
    writer.SetStream(out);
    writer.SetFile(whole.GetFile());
    if (!writer.Write()) throw std::runtime_error("Not a supported DICOM image");
    return metadata;
}

// One read of the header serves the check for a missing frame count, the checks of the
// Pixel Data against the file's size and, with the Pixel Data read from where it stopped,
// GDCM's image: plain uncompressed words are decoded here, encapsulated Pixel Data by
// GDCM's codecs. GDCM reads the whole file again only for a deflated data set (which has
// no file offsets) and for any other image.
void readImage(const char* path, const SampleAllocator& allocate, ReadResult& result) {
    std::optional<HeaderFile> headerFile;  // read by header below, so declared before it
    gdcm::Reader header;
    const bool headerRead = readHeaderOf(path, headerFile, header);
    const StoredFile file(path, headerRead ? stoppedValueOffset(header) : std::nullopt);
    const bool countMissing = headerRead && lacksFrameCount(header.GetFile().GetDataSet());
    if (headerRead && !countMissing &&
        (decodeUncompressedWords(header, file, allocate, result) ||
         decodeEncapsulatedPixels(header, file, allocate, result) ||
         decodeDeflatedDataSet(header, file, allocate, result)))
        return;

    std::stringstream counted;  // read by reader below, so declared before it
    gdcm::ImageReader reader;
    // The text describes the file as stored, before any conversion of the pixels.
    if (countMissing) {
        result.metadata = withSingleFrameCount(path, counted);
        reader.SetStream(counted);
    } else {
        reader.SetFileName(path);
    }
    const bool read = [&] {
        const JpegHeaderStep headerOnly;
        return reader.Read();
    }();
    if (!read) throw std::runtime_error("Not a supported DICOM image");
    counted.str(std::string());
    if (result.metadata.empty()) result.metadata = metadataJson(reader.GetFile());
    decodePixels(file, reader.GetImage(), allocate, result);
}

// Runs read with GDCM silenced; false with the message of what it threw, and result reset.
template <class Read>
bool guardedRead(ReadResult& result, std::string& error, const Read& read) {
    result = ReadResult{};
    try {
        silenceGdcm();
        read();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "DICOM decoder error";
    }
    result = ReadResult{};
    return false;
}

}  // namespace

std::vector<char>& headerPiece() {
    // One per thread, kept for its life: the worker reads one file at a time.
    thread_local std::vector<char> piece(kHeaderPieceBytes);
    return piece;
}

bool readDocument(const char* path, bool decode, const SampleAllocator& allocate, ReadResult& result,
                  std::string& error) {
    return guardedRead(result, error, [&] {
        if (!path) throw std::runtime_error(decode ? "Not a supported DICOM image" : "Not a readable DICOM file");
        if (decode)
            readImage(path, allocate, result);
        else
            readMetadata(path, result);
    });
}

bool readDocumentHeader(HeaderFile& file, ReadResult& result, std::string& error) {
    return guardedRead(result, error, [&] { readMetadataFrom(file, result); });
}

const char* gdcmVersion() { return gdcm::Version::GetVersion(); }

}  // namespace dicom_codec
