#pragma once
// One validated member of a ZIP archive, as its central directory describes it.
#include <cstdint>
#include <string>

namespace varnholt {

namespace DICOMZIP {

struct Entry {
    std::string name;     // decoded (UTF-8), one trailing "/" removed
    std::string rawName;  // the name bytes exactly as stored in the directory
    uint16_t flags = 0;
    int method = 0;  // 0 Store, 8 Deflate
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t size = 0;
    uint64_t offset = 0;  // of the local file header
    bool directory = false;
};

}  // namespace DICOMZIP

}  // namespace varnholt
