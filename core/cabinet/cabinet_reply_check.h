#pragma once
// The rules a cabinet reply's head must meet before its body is read: the status, the
// media type and the declared length. No transport here: the exchange hands the head over.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

/// What a request asked for, and so what the reply must be.
enum class CabinetAccept {
    json,      ///< "application/json"
    html,      ///< "text/html"
    download,  ///< "application/octet-stream" requested; octet-stream, DICOM or ZIP accepted
};

/// The "Accept" value sent for `accept`.
std::string_view cabinetAcceptText(CabinetAccept accept);

/// The most body bytes taken for `accept`.
int64_t cabinetBodyLimit(CabinetAccept accept);

/// The head of a reply as it arrived.
struct CabinetReplyHead {
    long status = 0;
    std::string_view contentType;                    ///< empty when absent
    std::optional<std::string_view> contentEncoding;  ///< none when absent
    int64_t declaredLength = -1;                     ///< negative when none was declared
};

/// The head that passed: `length` is the declared length when it can be trusted (an
/// identity body that declared one).
struct CabinetCheckedHead {
    std::optional<int64_t> length;
};

/// The checks in their order: status (for the request's percent-encoded path), media type,
/// declared length against the limit and, for a download, against `expectedLength`.
/// Throws SessionError with the first rule broken.
CabinetCheckedHead checkCabinetReplyHead(const CabinetReplyHead& head, std::string_view encodedPath,
                                         CabinetAccept accept, std::optional<int64_t> expectedLength);

/// A media type in lower case without its parameters and surrounding blanks.
std::string bareMediaType(std::string_view contentType);

}  // namespace varnholt
