/*
 * Sorts a Content-Type value into three outcomes: a boundary, nothing, or a thrown DICOMError. The
 * text is cut at semicolons first; piece 0 is compared as the media type, and the other pieces are
 * parsed into a map only when that type is multipart/related. The helpers share no state, and bad
 * parameters are refused through one function, so they give the same message.
 */
#include "net/multipart_content_type.h"

#include <map>
#include <vector>

#include "dicom/dicom_error.h"
#include "support/header_text.h"
#include "net/response_limits.h"
#include "net/response_writer_messages.h"

namespace varnholt {

namespace {

[[noreturn]] void refuseMultipart() { throw DICOMError(ResponseWriterMessage::kBrokenMultipart); }

// Even empty text yields one piece, so multipartBoundary may call front() unchecked. A trailing
// semicolon adds an empty last piece, which parameters refuses.
std::vector<std::string_view> trimmedPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto semicolon = text.find(';');
        pieces.push_back(trimmedHeaderText(text.substr(0, semicolon)));
        if (semicolon == std::string_view::npos) return pieces;
        text.remove_prefix(semicolon + 1);
    }
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Parameters by lower-case name; values trimmed and without one pair of enclosing
// double quotes (no escapes). Every piece must be name=value, each name once.
std::map<std::string, std::string> parameters(const std::vector<std::string_view>& pieces) {
    std::map<std::string, std::string> out;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        const auto equals = piece.find('=');
        // Pieces arrive trimmed, so a value of blanks alone has already shrunk to "name=" and is
        // caught here.
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == piece.size()) refuseMultipart();
        std::string name = asciiLowercase(trimmedHeaderText(piece.substr(0, equals)));
        std::string_view value = trimmedHeaderText(piece.substr(equals + 1));
        // A lone quote passes both tests with the same character and becomes the empty text.
        if (value.size() >= 1 && value.front() == '"' && value.back() == '"')
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view();
        // emplace never overwrites; since names are in lower case, "Boundary" after "boundary"
        // counts as a repeat.
        if (!out.emplace(std::move(name), std::string(value)).second) refuseMultipart();
    }
    return out;
}

bool isBoundaryCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view(" '()+_,-./:=?").find(c) != std::string_view::npos;
}

bool isValidBoundary(std::string_view boundary) {
    if (boundary.empty() || boundary.size() > ResponseLimits::kMaximumBoundaryBytes) return false;
    // A blank may stand inside a boundary but not end it; only a quoted value can still end in
    // one.
    if (boundary.back() == ' ') return false;
    for (char c : boundary)
        if (!isBoundaryCharacter(c)) return false;
    return true;
}

}  // namespace

std::optional<std::string> multipartBoundary(std::string_view contentType) {
    const auto pieces = trimmedPieces(contentType);
    const std::string mediaType = asciiLowercase(pieces.front());
    if (mediaType != "multipart/related") {
        if (mediaType.starts_with("multipart/") || mediaType.starts_with("text/html") || endsWith(mediaType, "json") ||
            endsWith(mediaType, "xml"))
            throw DICOMError(ResponseWriterMessage::kNotAStudy);
        return std::nullopt;
    }
    const auto params = parameters(pieces);
    // An absent type parameter is accepted; one that is present must match.
    if (const auto type = params.find("type");
        type != params.end() && asciiLowercase(type->second) != "application/dicom")
        refuseMultipart();
    const auto boundary = params.find("boundary");
    if (boundary == params.end() || !isValidBoundary(boundary->second)) refuseMultipart();
    return boundary->second;
}

}  // namespace varnholt
