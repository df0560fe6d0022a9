/*
 * Builds demo files byte by byte as strings in memory: a CT slice in DICOM, a ZIP archive, a
 * one-page PDF and a grey JPEG. The four public builders share no state and can be called in any
 * order. Bytes go through the small append helpers, because DICOM and ZIP are written here with
 * the low byte first and JPEG with the high byte first. Much of the code is bookkeeping: lengths
 * and offsets are taken from what has already been appended, so the order of the appends is part
 * of each format.
 */
#include "demo_files.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace varnholt::standin {
namespace {

void putLE16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// The low half goes first: 0x04034b50 comes out as the bytes 50 4B 03 04.
void putLE32(std::string& out, uint32_t value) {
    putLE16(out, value & 0xffff);
    putLE16(out, value >> 16);
}

void putBE16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>((value >> 8) & 0xff));
    out.push_back(static_cast<char>(value & 0xff));
}

/// One data element in explicit VR little endian; the value is padded to even length
/// (UI with a NUL, text with a space, binary values with a zero byte).
void element(std::string& out, uint16_t group, uint16_t number, const char vr[3], std::string value) {
    // The VR is two characters with no use made of a terminator, so the view is given its length
    // explicitly.
    const std::string_view type(vr, 2);
    if (value.size() % 2 != 0) value.push_back(type == "UI" || type == "OB" || type == "OW" ? '\0' : ' ');
    putLE16(out, group);
    putLE16(out, number);
    out.append(vr, 2);
    // These VRs have two reserved bytes and then a 32-bit length. The others have a 16-bit length
    // directly after the VR, so their padded value must stay below 65536 bytes. The length is
    // taken after padding and therefore counts the pad byte.
    if (type == "OB" || type == "OW" || type == "SQ" || type == "UN" || type == "UT") {
        putLE16(out, 0);
        putLE32(out, static_cast<uint32_t>(value.size()));
    } else {
        putLE16(out, static_cast<uint32_t>(value.size()));
    }
    out += value;
}

// Binary value for a US element: us(8) gives the bytes 08 00, not the text "8".
std::string us(uint16_t value) {
    std::string out;
    putLE16(out, value);
    return out;
}

constexpr const char* kCTImageStorage = "1.2.840.10008.5.1.4.1.1.2";
// Names the encoding that element() writes; the two must change together, or readers would parse
// the data set wrongly.
constexpr const char* kExplicitLittleEndian = "1.2.840.10008.1.2.1";

}  // namespace

std::string demoCTSlice(const DemoSlice& slice) {
    const std::string instanceUID = slice.seriesUID + "." + std::to_string(slice.instance);
    // The meta group is built apart because its first element, the group length, holds the number
    // of bytes that follow it and so needs the finished size.
    std::string meta;
    // The explicit length keeps the leading NUL; a plain literal would end there and give an empty
    // string.
    element(meta, 0x0002, 0x0001, "OB", std::string("\0\1", 2));
    element(meta, 0x0002, 0x0002, "UI", kCTImageStorage);
    element(meta, 0x0002, 0x0003, "UI", instanceUID);
    element(meta, 0x0002, 0x0010, "UI", kExplicitLittleEndian);
    element(meta, 0x0002, 0x0012, "UI", "1.2.826.0.1.3680043.10.1085.9");
    // A DICOM file starts with a 128-byte preamble, then the "DICM" mark.
    std::string file(128, '\0');
    file += "DICM";
    std::string length;
    putLE32(length, static_cast<uint32_t>(meta.size()));
    element(file, 0x0002, 0x0000, "UL", length);
    file += meta;

    // Slices lie 2.5 apart, matching the slice thickness below: instance 3 gives "7.500000". The
    // data set's elements follow in ascending tag order, which DICOM requires.
    const std::string z = std::to_string(slice.instance * 2.5);
    element(file, 0x0008, 0x0005, "CS", "ISO_IR 192");
    element(file, 0x0008, 0x0016, "UI", kCTImageStorage);
    element(file, 0x0008, 0x0018, "UI", instanceUID);
    element(file, 0x0008, 0x0020, "DA", "20261201");
    element(file, 0x0008, 0x0030, "TM", "093000");
    element(file, 0x0008, 0x0060, "CS", "CT");
    element(file, 0x0010, 0x0010, "PN", slice.patientName);
    element(file, 0x0010, 0x0020, "LO", slice.patientID);
    element(file, 0x0018, 0x0050, "DS", "2.5");
    element(file, 0x0020, 0x000D, "UI", slice.studyUID);
    element(file, 0x0020, 0x000E, "UI", slice.seriesUID);
    element(file, 0x0020, 0x0011, "IS", "1");
    element(file, 0x0020, 0x0013, "IS", std::to_string(slice.instance));
    element(file, 0x0020, 0x0032, "DS", "0\\0\\" + z);
    element(file, 0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
    element(file, 0x0028, 0x0002, "US", us(1));
    element(file, 0x0028, 0x0004, "CS", "MONOCHROME2");
    element(file, 0x0028, 0x0010, "US", us(8));
    element(file, 0x0028, 0x0011, "US", us(8));
    element(file, 0x0028, 0x0030, "DS", "1\\1");
    element(file, 0x0028, 0x0100, "US", us(16));
    element(file, 0x0028, 0x0101, "US", us(12));
    element(file, 0x0028, 0x0102, "US", us(11));
    element(file, 0x0028, 0x0103, "US", us(0));
    element(file, 0x0028, 0x1050, "DS", "40");
    element(file, 0x0028, 0x1051, "DS", "400");
    element(file, 0x0028, 0x1052, "DS", "-1024");
    element(file, 0x0028, 0x1053, "DS", "1");
    // Eight rows of eight 16-bit samples give 128 bytes, which must agree with the rows, columns
    // and bits allocated above. The intercept of -1024 undoes the added 1024: a stored 1724 reads
    // as 700, and the background runs from 40 in row 0 to 110 in row 7.
    std::string pixels;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // A bright square on soft tissue, moving a little from slice to slice.
            const bool bone = row >= 2 && row < 6 && column >= 2 + slice.instance % 2 && column < 6;
            putLE16(pixels, bone ? 1024 + 700 : 1024 + 40 + 10 * row);
        }
    }
    element(file, 0x7FE0, 0x0010, "OW", pixels);
    return file;
}

// Each member is stored uncompressed in `archive` while its central directory entry gathers in
// `directory`, which is appended after the last member. Sizes and offsets are 32-bit and the
// member count is 16-bit, with no ZIP64 records, so the input must fit those. An empty list yields
// just the 22-byte end record.
std::string demoZip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string archive;
    std::string directory;
    for (const auto& [name, bytes] : members) {
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        // Taken before the local header is appended, since the directory entry must point at that
        // header's signature.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        // The run of 26 bytes that the local header and the directory entry have in common. With
        // no compression, the packed and unpacked sizes are equal.
        const auto common = [&](std::string& out) {
            putLE16(out, 20);      // version needed
            putLE16(out, 0x0800);  // names in UTF-8
            putLE16(out, 0);       // stored
            putLE16(out, 0);       // time
            putLE16(out, 0x5B81);  // date: 2025-12-01
            putLE32(out, crc);
            putLE32(out, static_cast<uint32_t>(bytes.size()));
            putLE32(out, static_cast<uint32_t>(bytes.size()));
            putLE16(out, static_cast<uint32_t>(name.size()));
            putLE16(out, 0);  // extra field
        };
        putLE32(archive, 0x04034b50);
        common(archive);
        archive += name;
        archive += bytes;
        putLE32(directory, 0x02014b50);
        putLE16(directory, 20);  // made by
        common(directory);
        putLE16(directory, 0);  // comment
        putLE16(directory, 0);  // disk
        putLE16(directory, 0);  // internal attributes
        putLE32(directory, 0);  // external attributes
        putLE32(directory, offset);
        directory += name;
    }
    // For one member named "a" with 5 bytes this is 30 + 1 + 5 = 36, and the directory takes 46 +
    // 1 = 47 bytes.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    putLE32(archive, 0x06054b50);
    putLE16(archive, 0);
    putLE16(archive, 0);
    putLE16(archive, static_cast<uint32_t>(members.size()));
    putLE16(archive, static_cast<uint32_t>(members.size()));
    putLE32(archive, static_cast<uint32_t>(directory.size()));
    putLE32(archive, directoryOffset);
    putLE16(archive, 0);
    return archive;
}

std::string demoPDF() {
    const std::string content =
        "0.85 g 72 640 451 24 re f 0.7 g 72 600 380 16 re f 72 570 420 16 re f 72 540 300 16 re f\n";
    // Position decides the object number, starting at 1, and the references such as "2 0 R" rely
    // on it; reordering the list means renumbering them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t index = 0; index < objects.size(); ++index) {
        // Byte position of the "N 0 obj" line, needed by the cross-reference table; the first is
        // 9, the length of the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    // The count is one more than the objects because entry 0 heads the free list.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, hence the space before the newline; with the
        // terminator it fits the 24-byte buffer.
        snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

std::string demoJPEG(int width, int height) {
    // Whole 8 × 8 blocks avoid partial ones at the edges, and the frame header holds each side in
    // 16 bits.
    if (width <= 0 || height <= 0 || width % 8 != 0 || height % 8 != 0 || width > 65535 || height > 65535) {
        throw std::invalid_argument("demo JPEG: sides must be positive multiples of 8");
    }
    std::string jpeg = "\xFF\xD8";
    // Quantisation table 0: all ones.
    jpeg += "\xFF\xDB";
    putBE16(jpeg, 67);
    jpeg.push_back('\0');
    jpeg.append(64, '\1');
    // Frame: 8-bit, one grey component sampled 1 × 1.
    jpeg += "\xFF\xC0";
    putBE16(jpeg, 11);
    jpeg.push_back('\x08');
    putBE16(jpeg, static_cast<uint32_t>(height));
    putBE16(jpeg, static_cast<uint32_t>(width));
    // The length is given because the last byte is NUL and would otherwise be dropped.
    jpeg += std::string("\x01\x01\x11\x00", 4);
    // Huffman tables with a single one-bit code each: DC category 0 and AC end of block.
    const auto table = [&](char tableClass) {
        jpeg += "\xFF\xC4";
        // The segment length counts its own 2 bytes, the class and slot byte, 16 code counts and
        // one symbol.
        putBE16(jpeg, 2 + 1 + 16 + 1);
        jpeg.push_back(tableClass);
        jpeg.push_back('\1');
        jpeg.append(15, '\0');
        jpeg.push_back('\0');
    };
    table('\x00');
    table('\x10');
    jpeg += "\xFF\xDA";
    putBE16(jpeg, 8);
    jpeg += std::string("\x01\x01\x00\x00\x3F\x00", 6);
    // Every block: DC difference 0 ("0") then end of block ("0"); the last byte is padded with ones.
    const size_t bits = static_cast<size_t>(width / 8) * static_cast<size_t>(height / 8) * 2;
    jpeg.append(bits / 8, '\0');
    if (bits % 8 != 0) jpeg.push_back(static_cast<char>(0xFF >> (bits % 8)));
    jpeg += "\xFF\xD9";
    return jpeg;
}

}  // namespace varnholt::standin
