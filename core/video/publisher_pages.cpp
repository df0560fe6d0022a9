#include "video/publisher_pages.h"

namespace varnholt::publisher_pages {
namespace {

bool playerIDCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Whether `text` holds `lowerWord` (lower-case ASCII) at `at`, whatever the ASCII case.
bool holdsAt(std::string_view text, std::size_t at, std::string_view lowerWord) {
    if (at > text.size() || text.size() - at < lowerWord.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        if (asciiLower(text[at + i]) != lowerWord[i]) return false;
    }
    return true;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view lowerWord, std::size_t from) {
    for (std::size_t at = from; at + lowerWord.size() <= text.size(); ++at) {
        if (holdsAt(text, at, lowerWord)) return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> playerPageLink(std::string_view page, std::string_view host) {
    const std::string prefix = "https://" + std::string(host) + "/player/";
    for (std::size_t at = page.find(prefix); at != std::string_view::npos; at = page.find(prefix, at + 1)) {
        std::size_t end = at + prefix.size();
        while (end < page.size() && playerIDCharacter(page[end])) ++end;
        if (end > at + prefix.size()) return page.substr(at, end - at);
    }
    return std::nullopt;
}

std::optional<std::string_view> sourceAddress(std::string_view page) {
    constexpr std::string_view kElement = "<source";
    constexpr std::string_view kAttribute = "src=\"";
    // A value must end in a quote: after the last quote of the page none can start.
    const std::size_t lastQuote = page.rfind('"');
    if (lastQuote == std::string_view::npos) return std::nullopt;
    for (std::size_t at = findIgnoringCase(page, kElement, 0); at != std::string_view::npos;) {
        const std::size_t attributes = at + kElement.size();
        const std::size_t tagEnd = std::min(page.find('>', attributes), page.size());
        // [^>]+ takes at least one character and stops before the tag's end; greedy, so the
        // last src=" in reach that yields a value wins.
        for (std::size_t candidate = tagEnd; candidate-- > attributes + 1;) {
            if (!holdsAt(page, candidate, kAttribute)) continue;
            const std::size_t value = candidate + kAttribute.size();
            if (value >= page.size() || page[value] == '"' || value > lastQuote) continue;
            return page.substr(value, page.find('"', value) - value);
        }
        // Every later "<source" before the tag's end sees the same tag end and fewer
        // candidates: none of them can match either.
        if (tagEnd >= page.size()) break;
        at = findIgnoringCase(page, kElement, tagEnd);
    }
    return std::nullopt;
}

std::string withPlainAmpersands(std::string_view text) {
    constexpr std::string_view kEntity = "&amp;";
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, kEntity.size()) == kEntity) {
            plain.push_back('&');
            at += kEntity.size();
        } else {
            plain.push_back(text[at++]);
        }
    }
    return plain;
}

}  // namespace varnholt::publisher_pages
