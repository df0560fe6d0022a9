#include "support/file_url.h"

namespace varnholt {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string fileURL(const std::filesystem::path& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::string text = std::filesystem::absolute(path).lexically_normal().string();
    std::string url = "file://";
    url.reserve(url.size() + text.size());
    for (unsigned char c : text) {
        if (unreserved(c)) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kDigits[c >> 4]);
            url.push_back(kDigits[c & 15]);
        }
    }
    return url;
}

std::optional<std::filesystem::path> filePath(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    std::string text;
    for (size_t i = kScheme.size(); i < url.size(); ++i) {
        if (url[i] != '%') {
            text.push_back(url[i]);
            continue;
        }
        if (i + 2 >= url.size()) return std::nullopt;
        const int high = hexValue(url[i + 1]), low = hexValue(url[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        text.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (text.empty() || text.front() != '/') return std::nullopt;
    return std::filesystem::path(text);
}

}  // namespace varnholt
