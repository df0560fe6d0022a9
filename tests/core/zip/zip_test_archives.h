#pragma once
// Archives for the ZIP reader tests: hand-made bytes for structural cases, Python's
// zipfile (and Info-ZIP through it) for archives written by real tools, and helpers
// that compare folder trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/dicom_writer.h"
#include "support/file_bytes.h"

namespace varnholt {

namespace zip_test {

namespace fs = std::filesystem;

inline std::string le64(uint64_t value) {
    return le32(static_cast<uint32_t>(value)) + le32(static_cast<uint32_t>(value >> 32));
}

inline void put16(std::string& bytes, size_t at, uint16_t value) { bytes.replace(at, 2, le16(value)); }
inline void put32(std::string& bytes, size_t at, uint32_t value) { bytes.replace(at, 4, le32(value)); }
inline void put64(std::string& bytes, size_t at, uint64_t value) { bytes.replace(at, 8, le64(value)); }

inline uint32_t crc32Of(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

/// One member as written by hand. Declared values default to the stored data.
struct Entry {
    std::string name;
    std::string data;  // the bytes stored (compressed for method 8)
    uint16_t flags = 0;
    uint16_t method = 0;
    std::optional<uint32_t> crc;         // default: CRC-32 of data
    std::optional<uint64_t> compressed;  // default: data.size()
    std::optional<uint64_t> size;        // default: data.size()
    uint32_t externalAttributes = 0;
    uint16_t disk = 0;
    std::string centralExtra;
    std::string comment;
    bool zip64 = false;  // sizes and offset escaped into a ZIP64 field
    // Local header deviations.
    std::optional<std::string> localName;
    std::optional<uint16_t> localFlags;
    std::optional<uint16_t> localMethod;
    std::string localExtra;
    bool writeLocal = true;          // false: no local header of its own
    std::optional<uint64_t> offset;  // default: where its local header was written
};

inline Entry fileEntry(std::string name, std::string data) {
    Entry entry;
    entry.name = std::move(name);
    entry.data = std::move(data);
    return entry;
}
inline Entry folderEntry(std::string name) { return fileEntry(std::move(name), ""); }
inline Entry withMode(Entry entry, uint32_t mode) {
    entry.externalAttributes = mode << 16;
    return entry;
}

struct Layout {
    std::string comment;
    bool zip64 = false;  // ZIP64 record and locator; the EOCD's values escaped
};

inline Layout commented(std::string comment, bool zip64 = false) { return Layout{std::move(comment), zip64}; }
inline const Layout zip64Layout = commented("", true);

/// The archive's bytes and where its structures start.
struct Built {
    std::string bytes;
    size_t directoryOffset = 0;
    size_t zip64RecordOffset = 0;
    size_t locatorOffset = 0;
    size_t endOffset = 0;
};

inline Built build(const std::vector<Entry>& entries, const Layout& layout = {}) {
    Built built;
    std::string& out = built.bytes;
    std::vector<uint64_t> offsets;
    for (const Entry& entry : entries) {
        offsets.push_back(entry.offset.value_or(out.size()));
        if (!entry.writeLocal) continue;
        const std::string name = entry.localName.value_or(entry.name);
        out += le32(0x04034B50) + le16(20) + le16(entry.localFlags.value_or(entry.flags)) +
               le16(entry.localMethod.value_or(entry.method)) + le32(0) +
               le32(entry.crc.value_or(crc32Of(entry.data))) +
               le32(static_cast<uint32_t>(entry.compressed.value_or(entry.data.size()))) +
               le32(static_cast<uint32_t>(entry.size.value_or(entry.data.size()))) +
               le16(static_cast<uint16_t>(name.size())) + le16(static_cast<uint16_t>(entry.localExtra.size())) + name +
               entry.localExtra + entry.data;
    }
    built.directoryOffset = out.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const uint64_t compressed = entry.compressed.value_or(entry.data.size());
        const uint64_t size = entry.size.value_or(entry.data.size());
        std::string extra = entry.centralExtra;
        if (entry.zip64) extra = le16(1) + le16(24) + le64(size) + le64(compressed) + le64(offsets[i]) + extra;
        auto field = [&](uint64_t value) { return le32(entry.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(value)); };
        out += le32(0x02014B50) + le16(0x031E) + le16(20) + le16(entry.flags) + le16(entry.method) + le32(0) +
               le32(entry.crc.value_or(crc32Of(entry.data))) + field(compressed) + field(size) +
               le16(static_cast<uint16_t>(entry.name.size())) + le16(static_cast<uint16_t>(extra.size())) +
               le16(static_cast<uint16_t>(entry.comment.size())) + le16(entry.disk) + le16(0) +
               le32(entry.externalAttributes) + field(offsets[i]) + entry.name + extra + entry.comment;
    }
    const uint64_t directorySize = out.size() - built.directoryOffset;
    const auto count = static_cast<uint16_t>(entries.size());
    if (layout.zip64) {
        built.zip64RecordOffset = out.size();
        out += le32(0x06064B50) + le64(44) + le16(45) + le16(45) + le32(0) + le32(0) + le64(entries.size()) +
               le64(entries.size()) + le64(directorySize) + le64(built.directoryOffset);
        built.locatorOffset = out.size();
        out += le32(0x07064B50) + le32(0) + le64(built.zip64RecordOffset) + le32(1);
    }
    built.endOffset = out.size();
    out += le32(0x06054B50) + le16(0) + le16(0) + le16(layout.zip64 ? 0xFFFF : count) +
           le16(layout.zip64 ? 0xFFFF : count) +
           le32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directorySize)) +
           le32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(built.directoryOffset)) +
           le16(static_cast<uint16_t>(layout.comment.size())) + layout.comment;
    return built;
}

/// Every path below root (relative, "/" for folders) with the bytes of the files.
inline std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> result;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = item.path().lexically_relative(root).string();
        if (item.is_symlink())
            result[relative] = "<symlink>";
        else if (item.is_directory())
            result[relative + "/"] = "";
        else
            result[relative] = readBytes(item.path());
    }
    return result;
}

/// Runs a Python body with `out` (the archive to write), `expected` (a folder to fill
/// with what the archive should unpack to) and the helpers `content(n)` (fixed
/// pseudo-random bytes) and `expect(name, data)` / `expect_folder(name)`.
inline void runPython(const std::string& body, const fs::path& archive, const fs::path& expected) {
    const fs::path script = archive.parent_path() / "make_archive.py";
    std::ofstream(script) << "import os, random, subprocess, sys, zipfile, zlib\n"
                             "out, expected = sys.argv[1], sys.argv[2]\n"
                             "_random = random.Random(7)\n"
                             "def content(n): return _random.randbytes(n)\n"
                             "def expect(name, data):\n"
                             "    path = os.path.join(expected, name)\n"
                             "    os.makedirs(os.path.dirname(path), exist_ok=True)\n"
                             "    open(path, 'wb').write(data)\n"
                             "def expect_folder(name): os.makedirs(os.path.join(expected, name), exist_ok=True)\n"
                          << body << "\n";
    fs::create_directories(expected);
    const std::string command =
        "/usr/bin/python3 '" + script.string() + "' '" + archive.string() + "' '" + expected.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << body;
    fs::remove(script);
}

}  // namespace zip_test

}  // namespace varnholt
