#include "worker/gdcm_reader.h"

#include <new>
#include <set>
#include <stdexcept>

#include <gdcmImageReader.h>
#include <gdcmReader.h>
#include <gdcmTrace.h>
#include <gdcmVersion.h>

#include "worker/metadata_json.h"
#include "worker/pixel_decoder.h"

namespace dicom_codec {
namespace {

void silenceGdcm() {
    gdcm::Trace::WarningOff();
    gdcm::Trace::ErrorOff();
    gdcm::Trace::DebugOff();
}

void readMetadata(const char* path, ReadResult& result) {
    gdcm::Reader reader;
    reader.SetFileName(path);
    if (!reader.ReadUpToTag(gdcm::Tag(0x7FE0, 0x0000), std::set<gdcm::Tag>()))
        throw std::runtime_error("Not a readable DICOM file");
    result.metadata = metadataJson(reader.GetFile());
}

void readImage(const char* path, const SampleAllocator& allocate, ReadResult& result) {
    gdcm::ImageReader reader;
    reader.SetFileName(path);
    if (!reader.Read()) throw std::runtime_error("Not a supported DICOM image");
    // The text describes the file as stored, before any conversion of the pixels.
    result.metadata = metadataJson(reader.GetFile());
    decodePixels(path, reader.GetImage(), allocate, result);
}

}  // namespace

bool readDocument(const char* path, bool decode, const SampleAllocator& allocate,
                  ReadResult& result, std::string& error) {
    result = ReadResult{};
    try {
        silenceGdcm();
        if (!path) throw std::runtime_error(decode ? "Not a supported DICOM image"
                                                   : "Not a readable DICOM file");
        if (decode)
            readImage(path, allocate, result);
        else
            readMetadata(path, result);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "DICOM decoder error";
    }
    result = ReadResult{};
    return false;
}

const char* gdcmVersion() { return gdcm::Version::GetVersion(); }

}  // namespace dicom_codec
