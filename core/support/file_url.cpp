/*
 * Turns a path into a file URL by making it absolute and then escaping it byte by byte, so a
 * two-byte UTF-8 letter becomes two escapes.
 */
#include "support/file_url.h"

namespace varnholt {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

// A relative path is resolved against the current directory; symbolic links are not followed.
std::filesystem::path absoluteFilePath(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

std::string fileURL(const std::filesystem::path& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::string text = absoluteFilePath(path).string();
    std::string url = "file://";
    url.reserve(url.size() + text.size());
    for (unsigned char c : text) {
        if (unreserved(c)) {
            url.push_back(static_cast<char>(c));
        } else {
            // High four bits first: a space, 0x20, becomes "%20".
            url.push_back('%');
            url.push_back(kDigits[c >> 4]);
            url.push_back(kDigits[c & 15]);
        }
    }
    return url;
}

}  // namespace varnholt
