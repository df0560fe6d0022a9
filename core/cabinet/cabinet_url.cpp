// The request URL of the cabinet service, built from its parts and then read back by
// libcurl's URL parser exactly as it will be sent.
#include <curl/curl.h>

#include <memory>

#include "cabinet/cabinet_exchange.h"
#include "cabinet/session_failure.h"

namespace varnholt {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

/// What a path may hold as it is besides the unreserved characters: "/" and the
/// sub-delimiters, ":" and "@".
bool pathCharacter(unsigned char c) { return unreserved(c) || std::string_view("/!$&'()*+,;=:@").find(c) != std::string_view::npos; }

/// A query name or value keeps fewer: "&", "=", "+" and "#" would change the items' meaning.
bool queryCharacter(unsigned char c) { return unreserved(c) || std::string_view("!$'()*,;:@/?").find(c) != std::string_view::npos; }

void appendEncoded(std::string& out, std::string_view text, bool (*keeps)(unsigned char)) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char raw : text) {
        const auto c = static_cast<unsigned char>(raw);
        if (keeps(c)) {
            out += raw;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

}  // namespace

std::string cabinetURL(const CabinetEndpoint& endpoint, std::string_view path, const CabinetQuery& query) {
    const std::string origin = endpoint.origin();
    std::string built = origin;
    appendEncoded(built, path, pathCharacter);
    // A std::map holds its items in ascending order of their names already.
    char separator = '?';
    for (const auto& [name, value] : query) {
        built += separator;
        appendEncoded(built, name, queryCharacter);
        built += '=';
        appendEncoded(built, value, queryCharacter);
        separator = '&';
    }
    if (!built.starts_with(origin + "/")) throw SessionError(SessionFailure::invalidRoute);
    // Read back as libcurl will send it (the path as it is, never with its dot segments
    // resolved): it must come back unchanged.
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, built.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
        throw SessionError(SessionFailure::invalidRoute);
    }
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) throw SessionError(SessionFailure::invalidRoute);
    const bool same = built == text;
    curl_free(text);
    if (!same) throw SessionError(SessionFailure::invalidRoute);
    return built;
}

}  // namespace varnholt
