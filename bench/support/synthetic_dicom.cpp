#include "support/synthetic_dicom.h"

#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fmt/core.h>

namespace varnholt {

namespace {

constexpr const char* kExplicitLittle = "1.2.840.10008.1.2.1";
constexpr const char* kCTImageStorage = "1.2.840.10008.5.1.4.1.1.2";

struct Element {
    std::string vr;
    std::string value;
};
using DataSet = std::map<uint32_t, Element>;  // key: group << 16 | element, ascending

void put16(std::string& out, uint16_t value) {
    out.push_back(char(value & 0xff));
    out.push_back(char(value >> 8));
}
void put32(std::string& out, uint32_t value) {
    put16(out, uint16_t(value & 0xffff));
    put16(out, uint16_t(value >> 16));
}

std::string us(uint16_t value) {
    std::string out;
    put16(out, value);
    return out;
}

// Explicit VR little endian; odd values padded (UI with NUL, text with a blank).
void appendElement(std::string& out, uint32_t key, const Element& element) {
    std::string value = element.value;
    if (value.size() % 2 != 0) value.push_back(element.vr == "UI" || element.vr == "OB" ? '\0' : ' ');
    put16(out, uint16_t(key >> 16));
    put16(out, uint16_t(key & 0xffff));
    out += element.vr;
    static constexpr std::string_view kLongVRs[] = {"OB", "OW", "OF", "SQ", "UT", "UN"};
    bool longForm = false;
    for (auto vr : kLongVRs) longForm = longForm || element.vr == vr;
    if (longForm) {
        put16(out, 0);
        put32(out, uint32_t(value.size()));
    } else {
        put16(out, uint16_t(value.size()));
    }
    out += value;
}

std::string encode(const DataSet& dataSet) {
    std::string out;
    for (const auto& [key, element] : dataSet) appendElement(out, key, element);
    return out;
}

constexpr uint32_t tag(uint16_t group, uint16_t element) { return uint32_t(group) << 16 | element; }

std::string phantomPixels(const SyntheticSlice& slice) {
    std::string pixels;
    pixels.reserve(size_t(slice.rows) * size_t(slice.columns) * 2);
    for (const uint16_t value : syntheticSliceSamples(slice)) put16(pixels, value);
    return pixels;
}

}  // namespace

// Stored values (Hounsfield + 1024): air outside an elliptic body of soft tissue with
// mild noise, and a bone disc whose place depends on the slice position.
std::vector<uint16_t> syntheticSliceSamples(const SyntheticSlice& slice) {
    std::vector<uint16_t> samples;
    samples.reserve(size_t(slice.rows) * size_t(slice.columns));
    uint32_t noise = 0x9e3779b9u ^ uint32_t(slice.instance);
    const double cx = slice.columns / 2.0, cy = slice.rows / 2.0;
    const double discX = cx + slice.columns * 0.15 * std::sin(slice.position / 20);
    const double discY = cy + slice.rows * 0.1;
    for (int y = 0; y < slice.rows; ++y) {
        for (int x = 0; x < slice.columns; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double bx = (x - cx) / (slice.columns * 0.42), by = (y - cy) / (slice.rows * 0.32);
            const double dx = x - discX, dy = y - discY;
            int value = 24;  // about −1000 HU
            if (bx * bx + by * by <= 1) value = 1064 + int(noise % 40) - 20;
            if (dx * dx + dy * dy <= std::pow(slice.columns * 0.06, 2)) value = 1724 + int(noise % 80);
            samples.push_back(uint16_t(value));
        }
    }
    return samples;
}

std::string syntheticSliceBytes(const SyntheticSlice& slice) {
    const std::string sopInstance = fmt::format("{}.{}", slice.seriesUID, slice.instance);
    DataSet dataSet{
        {tag(0x0008, 0x0005), {"CS", "ISO_IR 100"}},
        {tag(0x0008, 0x0008), {"CS", "ORIGINAL\\PRIMARY\\AXIAL"}},
        {tag(0x0008, 0x0016), {"UI", kCTImageStorage}},
        {tag(0x0008, 0x0018), {"UI", sopInstance}},
        {tag(0x0008, 0x0020), {"DA", "20240101"}},
        {tag(0x0008, 0x0030), {"TM", "120000"}},
        {tag(0x0008, 0x0060), {"CS", "CT"}},
        {tag(0x0008, 0x0070), {"LO", "Varnholt benchmark"}},
        {tag(0x0008, 0x103e), {"LO", "Synthetic phantom"}},
        {tag(0x0010, 0x0010), {"PN", "Phantom^Bench"}},
        {tag(0x0010, 0x0020), {"LO", "BENCH-1"}},
        {tag(0x0018, 0x0050), {"DS", "1"}},
        {tag(0x0020, 0x000d), {"UI", slice.studyUID}},
        {tag(0x0020, 0x000e), {"UI", slice.seriesUID}},
        {tag(0x0020, 0x0011), {"IS", "1"}},
        {tag(0x0020, 0x0013), {"IS", fmt::format("{}", slice.instance)}},
        {tag(0x0020, 0x0032), {"DS", fmt::format("-128\\-128\\{}", slice.position)}},
        {tag(0x0020, 0x0037), {"DS", "1\\0\\0\\0\\1\\0"}},
        {tag(0x0028, 0x0002), {"US", us(1)}},
        {tag(0x0028, 0x0004), {"CS", "MONOCHROME2"}},
        {tag(0x0028, 0x0010), {"US", us(uint16_t(slice.rows))}},
        {tag(0x0028, 0x0011), {"US", us(uint16_t(slice.columns))}},
        {tag(0x0028, 0x0030), {"DS", "0.5\\0.5"}},
        {tag(0x0028, 0x0100), {"US", us(16)}},
        {tag(0x0028, 0x0101), {"US", us(12)}},
        {tag(0x0028, 0x0102), {"US", us(11)}},
        {tag(0x0028, 0x0103), {"US", us(0)}},
        {tag(0x0028, 0x1050), {"DS", "40"}},
        {tag(0x0028, 0x1051), {"DS", "400"}},
        {tag(0x0028, 0x1052), {"DS", "-1024"}},
        {tag(0x0028, 0x1053), {"DS", "1"}},
        {tag(0x0028, 0x1054), {"LO", "HU"}},
        {tag(0x7fe0, 0x0010), {"OW", phantomPixels(slice)}},
    };

    DataSet meta{
        {tag(0x0002, 0x0001), {"OB", std::string("\0\1", 2)}},
        {tag(0x0002, 0x0002), {"UI", kCTImageStorage}},
        {tag(0x0002, 0x0003), {"UI", sopInstance}},
        {tag(0x0002, 0x0010), {"UI", kExplicitLittle}},
        {tag(0x0002, 0x0012), {"UI", "1.2.826.0.1.3680043.10.900"}},
        {tag(0x0002, 0x0013), {"SH", "VARNHOLT_BENCH"}},
    };
    const std::string metaBody = encode(meta);
    std::string groupLength;
    put32(groupLength, uint32_t(metaBody.size()));

    std::string out(128, '\0');
    out += "DICM";
    appendElement(out, tag(0x0002, 0x0000), {"UL", groupLength});
    out += metaBody;
    out += encode(dataSet);
    return out;
}

void writeSyntheticSlice(const std::filesystem::path& path, const SyntheticSlice& slice) {
    const std::string bytes = syntheticSliceBytes(slice);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::filesystem::path> writeSyntheticSeries(const std::filesystem::path& folder, int count,
                                                        const SyntheticSlice& first, double step) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i) {
        SyntheticSlice slice = first;
        slice.instance = i + 1;
        slice.position = first.position + i * step;
        files.push_back(folder / fmt::format("slice-{:03}.dcm", i + 1));
        writeSyntheticSlice(files.back(), slice);
    }
    return files;
}

}  // namespace varnholt
