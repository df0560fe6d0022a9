#pragma once
// Writes small DICOM Part 10 files for tests: explicit or implicit VR little endian,
// defined-length sequences, values padded to even length as the VR asks.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace varnholt {

struct DicomTestDataSet;

struct DicomTestElement {
    std::string vr;                       // two letters; "SQ" for a sequence
    std::string value;                    // raw bytes (padded on write when odd)
    std::vector<DicomTestDataSet> items;  // sequence items
};

struct DicomTestDataSet {
    std::map<uint32_t, DicomTestElement> elements;  // key: group << 16 | element

    DicomTestDataSet& set(uint16_t group, uint16_t element, std::string vr, std::string value);
    DicomTestDataSet& sequence(uint16_t group, uint16_t element, std::vector<DicomTestDataSet> items);
    DicomTestDataSet& erase(uint16_t group, uint16_t element);
};

inline constexpr const char* kExplicitLittle = "1.2.840.10008.1.2.1";
inline constexpr const char* kImplicitLittle = "1.2.840.10008.1.2";

/// The bytes of a Part 10 file: preamble, "DICM", group 0002, then the data set.
std::string dicomFileBytes(const DicomTestDataSet& dataSet, const std::string& transferSyntax = kExplicitLittle,
                           const std::string& sopClass = "1.2.840.10008.5.1.4.1.1.7",
                           const std::string& sopInstance = "1.2.826.0.1.3680043.10.1");
void writeDicomFile(const std::filesystem::path& path, const DicomTestDataSet& dataSet,
                    const std::string& transferSyntax = kExplicitLittle);

/// A grey image data set: rows × columns × frames 16-bit samples (Bits Stored 16),
/// with the given pixel values (little endian), study/series UIDs and SOP class.
DicomTestDataSet greyImage16(int rows, int columns, const std::vector<uint16_t>& pixels, int frames = 1,
                             bool signedPixels = false);

/// Little-endian bytes of a value.
std::string le16(uint16_t value);
std::string le32(uint32_t value);

}  // namespace varnholt
