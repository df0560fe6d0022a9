/*
 * Decides from a reply's head alone whether its body may be received. The status is turned into a
 * session failure first, then the media type is compared with what was asked for, and last the
 * declared length is held against the limits. The functions share no state; the first broken rule
 * is thrown as SessionError, and a head that passes yields a length only when that length
 * describes the body itself.
 */
#include "cabinet/cabinet_reply_check.h"

#include "cabinet/cabinet_exchange.h"
#include "cabinet/session_failure.h"
#include "support/header_text.h"

namespace varnholt {

namespace {

constexpr std::string_view kPairsPath = "/api/account/device-pairs/";
constexpr std::string_view kConsumeEnding = "/consume/";

/// The failure a status means, or none when it passes.
std::optional<SessionFailure> statusFailure(long status, std::string_view encodedPath) {
    // Paths ending this way may answer 202, and for them 409 and 410 mean an expired pairing
    // instead of denied access.
    const bool consume = encodedPath.ends_with(kConsumeEnding);
    if (status == 200) return std::nullopt;
    // A 201 passes for exactly one path; the comparison covers the whole string, so a longer path
    // below it fails.
    if (status == 201) return encodedPath == kPairsPath ? std::nullopt : std::optional(SessionFailure::invalidResponse);
    if (status == 202) return consume ? std::nullopt : std::optional(SessionFailure::invalidResponse);
    // A redirect is never followed up here: it is reported like 401, as an expired session.
    if ((status >= 300 && status <= 399) || status == 401) return SessionFailure::sessionExpired;
    if (status == 403 || status == 404) return SessionFailure::accessDenied;
    if (status == 409 || status == 410) return consume ? SessionFailure::pairingExpired : SessionFailure::accessDenied;
    if (status == 413) return SessionFailure::tooLarge;
    if (status == 429 || (status >= 500 && status <= 599)) return SessionFailure::unavailable;
    return SessionFailure::invalidResponse;
}

// Expects a type already reduced by bareMediaType, since the comparison is exact.
bool mediaTypeFits(std::string_view type, CabinetAccept accept) {
    if (accept != CabinetAccept::download) return type == cabinetAcceptText(accept);
    return type == "application/octet-stream" || type == "application/dicom" || type == "application/zip";
}

}  // namespace

std::string_view cabinetAcceptText(CabinetAccept accept) {
    switch (accept) {
        case CabinetAccept::json: return "application/json";
        case CabinetAccept::html: return "text/html";
        case CabinetAccept::download: return "application/octet-stream";
    }
    return {};
}

int64_t cabinetBodyLimit(CabinetAccept accept) {
    switch (accept) {
        case CabinetAccept::json: return kCabinetJSONLimit;
        case CabinetAccept::html: return kCabinetHTMLLimit;
        case CabinetAccept::download: return kCabinetDownloadLimit;
    }
    return 0;
}

std::string bareMediaType(std::string_view contentType) {
    // Without a ";" find gives npos and substr keeps the whole text. "Text/HTML; charset=utf-8"
    // becomes "text/html".
    return asciiLowercase(trimmedHeaderText(contentType.substr(0, contentType.find(';'))));
}

CabinetCheckedHead checkCabinetReplyHead(const CabinetReplyHead& head, std::string_view encodedPath,
                                         CabinetAccept accept, std::optional<int64_t> expectedLength) {
    if (const auto failure = statusFailure(head.status, encodedPath)) throw SessionError(*failure);
    if (!mediaTypeFits(bareMediaType(head.contentType), accept)) throw SessionError(SessionFailure::invalidResponse);
    CabinetCheckedHead checked;
    const std::string encoding = asciiLowercase(head.contentEncoding.value_or("identity"));
    // A declared length under another encoding counts the encoded bytes, while the receiver counts
    // decoded ones, so it is left out. An absent encoding counts as identity.
    if (encoding == "identity" && head.declaredLength >= 0) {
        checked.length = head.declaredLength;
        // The limit itself is still allowed. It is tested before the expected length, so an
        // oversized download reports tooLarge even when it also differs from the expectation.
        if (head.declaredLength > cabinetBodyLimit(accept)) throw SessionError(SessionFailure::tooLarge);
        if (accept == CabinetAccept::download && expectedLength && head.declaredLength != *expectedLength) {
            throw SessionError(SessionFailure::integrity);
        }
    }
    return checked;
}

}  // namespace varnholt
