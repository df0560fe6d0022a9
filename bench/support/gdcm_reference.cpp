/*
 * Runs GDCM inside the calling process, to scan headers or to decode pixels. Both decoders open
 * the file through one helper and size the caller's buffer to GDCM's decoded length, so a buffer
 * passed again can keep its allocation. The float variant then applies the image's single slope
 * and intercept to every sample. GDCM reports failure through return values, which are turned into
 * exceptions here.
 */
#include "support/gdcm_reference.h"

#include <cstring>
#include <stdexcept>

#include <gdcmImageReader.h>
#include <gdcmScanner.h>
#include <gdcmTrace.h>

namespace varnholt {

namespace {

// Both halves are read as hexadecimal: "0020,000d" gives group 0x20 and element 0xd.
gdcm::Tag parsedTag(const std::string& text) {
    unsigned group = 0, element = 0;
    if (std::sscanf(text.c_str(), "%x,%x", &group, &element) != 2) throw std::runtime_error("bad tag " + text);
    return gdcm::Tag(uint16_t(group), uint16_t(element));
}

// The returned image belongs to the reader, so the reader must outlive it.
const gdcm::Image& readImage(gdcm::ImageReader& reader, const std::filesystem::path& file) {
    reader.SetFileName(file.c_str());
    if (!reader.Read()) throw std::runtime_error("GDCM cannot read " + file.string());
    return reader.GetImage();
}

}  // namespace

size_t gdcmScan(const std::vector<std::filesystem::path>& files, const std::vector<std::string>& tags) {
    // This setting holds for the whole process, not just for this scan.
    gdcm::Trace::WarningOff();
    gdcm::Scanner scanner;
    for (const std::string& tag : tags) scanner.AddTag(parsedTag(tag));
    gdcm::Directory::FilenamesType names;
    names.reserve(files.size());
    for (const auto& file : files) names.push_back(file.string());
    if (!scanner.Scan(names)) throw std::runtime_error("gdcm::Scanner failed");
    return scanner.GetKeys().size();
}

void gdcmDecode(const std::filesystem::path& file, std::vector<char>& buffer) {
    gdcm::ImageReader reader;
    const gdcm::Image& image = readImage(reader, file);
    buffer.resize(image.GetBufferLength());
    if (!image.GetBuffer(buffer.data())) throw std::runtime_error("GDCM cannot decode " + file.string());
}

void gdcmDecodeToFloats(const std::filesystem::path& file, std::vector<char>& buffer, float* out) {
    gdcm::ImageReader reader;
    const gdcm::Image& image = readImage(reader, file);
    buffer.resize(image.GetBufferLength());
    if (!image.GetBuffer(buffer.data())) throw std::runtime_error("GDCM cannot decode " + file.string());
    // The loop below takes two bytes per sample.
    if (image.GetPixelFormat().GetBitsAllocated() != 16) throw std::runtime_error("not 16-bit: " + file.string());
    const double slope = image.GetSlope(), intercept = image.GetIntercept();
    const size_t count = buffer.size() / 2;
    const bool isSigned = image.GetPixelFormat().GetPixelRepresentation() == 1;
    for (size_t i = 0; i < count; ++i) {
        uint16_t raw;
        std::memcpy(&raw, buffer.data() + 2 * i, 2);
        // The raw bits 0xFFFF count as -1 in a signed image and as 65535 in an unsigned one.
        const double stored = isSigned ? double(int16_t(raw)) : double(raw);
        out[i] = float(stored * slope + intercept);
    }
}

}  // namespace varnholt
