#include "support/real_header_study.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "support/pydicom_files.h"

namespace varnholt {

namespace fs = std::filesystem;

namespace {

// The UIDs' last component is replaced by a number of this many digits, which keeps every
// value's length and so every offset of the file.
constexpr int kNumberDigits = 5;
constexpr int kFirstNumber = 10000;

// Where the UI value of the explicit little-endian element (group, element) starts, and
// its length.
struct Value {
    size_t offset;
    size_t length;
};

Value uidValue(const std::string& bytes, uint16_t group, uint16_t element) {
    const char tag[] = {char(group & 0xFF), char(group >> 8), char(element & 0xFF), char(element >> 8), 'U', 'I'};
    const size_t at = bytes.find(std::string(tag, sizeof tag));
    if (at == std::string::npos || at + 8 > bytes.size())
        throw std::runtime_error(fmt::format("no UID ({:04X},{:04X}) in the real CT file", group, element));
    const size_t length = size_t(uint8_t(bytes[at + 6])) | size_t(uint8_t(bytes[at + 7])) << 8;
    return {at + 8, length};
}

// Writes number into the last component of the UID value (a trailing NUL pad kept).
void renumber(std::string& bytes, const Value& value, int number) {
    size_t end = value.offset + value.length;
    while (end > value.offset && bytes[end - 1] == '\0') --end;
    const std::string digits = fmt::format("{}", kFirstNumber + number);
    if (digits.size() != kNumberDigits || end < value.offset + kNumberDigits + 1 ||
        bytes.rfind('.', end - 1) != end - kNumberDigits - 1)
        throw std::runtime_error("the real CT file's UIDs do not end in a five-digit component");
    bytes.replace(end - kNumberDigits, kNumberDigits, digits);
}

}  // namespace

fs::path realCTFile() { return pydicomTestFile("CT_small.dcm"); }

void writeRealHeaderSeries(const fs::path& folder, int count, int series, int firstInstance) {
    std::ifstream in(realCTFile(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in || bytes.size() < 1000) throw std::runtime_error("cannot read " + realCTFile().string());
    const Value mediaInstance = uidValue(bytes, 0x0002, 0x0003);
    const Value instance = uidValue(bytes, 0x0008, 0x0018);
    const Value seriesUID = uidValue(bytes, 0x0020, 0x000E);
    renumber(bytes, seriesUID, series);
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        renumber(bytes, mediaInstance, firstInstance + i);
        renumber(bytes, instance, firstInstance + i);
        const fs::path file = folder / fmt::format("CT{:06}.dcm", firstInstance + i);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace varnholt
