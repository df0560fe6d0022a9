/*
 * Builds a PNG in memory from raw RGBA rows and then writes it to disk in one go. encodePNG checks
 * the sizes, puts a filter byte before each row, compresses the result with zlib and wraps it in
 * chunks. writePNG encodes before it opens the file, so a failed encoding leaves an existing file
 * as it was.
 */
#include "png_writer.h"

#include <fstream>
#include <stdexcept>

#include <zlib.h>

namespace varnholt {

namespace {

// Most significant byte first, whatever the host's byte order: 258 becomes 00 00 01 02.
void appendBigEndian32(std::string& out, uint32_t value) {
    out.push_back(char(value >> 24));
    out.push_back(char(value >> 16));
    out.push_back(char(value >> 8));
    out.push_back(char(value));
}

// Length, type, data, then the CRC-32 of type and data.
void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    // The length counts the data only, not the type or the CRC.
    appendBigEndian32(out, uint32_t(data.size()));
    const size_t typeStart = out.size();
    // Four of the array's five characters: the terminating null stays out.
    out.append(type, 4);
    out += data;
    const auto* crcStart = reinterpret_cast<const Bytef*>(out.data() + typeStart);
    appendBigEndian32(out, uint32_t(crc32(crc32(0, nullptr, 0), crcStart, uInt(4 + data.size()))));
}

}  // namespace

std::string encodePNG(const std::vector<uint8_t>& rgba, int width, int height) {
    // The signs are tested before the casts to size_t; a 2 × 3 image needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        throw std::runtime_error("Размер RGBA не совпадает с размером изображения");

    // Every scanline starts with its filter type, 0 (none).
    const size_t stride = size_t(width) * 4;
    std::string scanlines;
    scanlines.reserve((stride + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        scanlines.push_back('\0');
        scanlines.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * stride, stride);
    }

    // Worst-case room for the output; compress2 replaces it with the size really used, to which
    // the string is then cut.
    uLongf compressedSize = compressBound(uLong(scanlines.size()));
    std::string compressed(compressedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                  reinterpret_cast<const Bytef*>(scanlines.data()), uLong(scanlines.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("Не удалось сжать изображение PNG");
    compressed.resize(compressedSize);

    std::string header;
    appendBigEndian32(header, uint32_t(width));
    appendBigEndian32(header, uint32_t(height));
    header += std::string{char(8), char(6), char(0), char(0), char(0)};  // 8 bit RGBA, deflate,
                                                                         // no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

void writePNG(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height) {
    const std::string bytes = encodePNG(rgba, width, height);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the stream state tested next.
    out.close();
    if (!out) throw std::runtime_error("Не удалось записать PNG: " + path.string());
}

}  // namespace varnholt
