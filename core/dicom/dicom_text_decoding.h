#pragma once
// Turning the codec's base64 attribute values into trimmed UTF-8 text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/valid_utf8.h"

namespace varnholt {

/// Standard base64 with "=" padding to a multiple of four characters; nothing for
/// any other text (line breaks and blanks included).
std::optional<std::string> decodeBase64(std::string_view text);
/// The same into bytes (resized to fit); false, with bytes unspecified, for other text.
bool decodeBase64Into(std::string_view text, std::string& bytes);

/// The text without leading and trailing blanks, NULs, carriage returns and line feeds.
std::string_view trimAttributeText(std::string_view text);

/// The text without leading and trailing white space and line breaks (ASCII and the
/// Unicode white-space characters, read as UTF-8).
std::string_view trimWhitespace(std::string_view text);

inline constexpr const char* kUnsupportedEncodingText = "[неподдерживаемая кодировка]";

/// The iconv names of the two encodings that are checked without iconv.
inline constexpr std::string_view kUTF8EncodingName = "UTF-8";
inline constexpr std::string_view kASCIIEncodingName = "US-ASCII";

/// Decodes the attribute values of one document: each value is read in the document's
/// encoding (an iconv name, UTF-8 when none), then as UTF-8, else it becomes
/// kUnsupportedEncodingText; the result is trimmed with trimAttributeText.
class DICOMTextDecoder {
public:
    explicit DICOMTextDecoder(std::optional<std::string> encoding);
    ~DICOMTextDecoder();
    DICOMTextDecoder(const DICOMTextDecoder&) = delete;
    DICOMTextDecoder& operator=(const DICOMTextDecoder&) = delete;

    /// One base64 value of the codec's metadata; invalid base64 gives empty text.
    std::string decodeValue(std::string_view base64);
    /// The same as a view into scratch, or into a constant text, valid until scratch
    /// changes: one buffer serves a document's values.
    std::string_view decodeValue(std::string_view base64, std::string& scratch);
    /// Raw bytes in the document's encoding to UTF-8 text, or nothing when they are
    /// not valid in it.
    std::optional<std::string> convert(std::string_view bytes);

private:
    enum class Kind { utf8, ascii, converter };
    /// Opens the converter on first use; false (and from then on UTF-8) when iconv
    /// does not have it.
    bool openConverter();

    Kind kind_ = Kind::utf8;
    std::string encoding_;           // the converter's encoding
    bool asciiTransparent_ = false;  // the encoding reads ASCII bytes as themselves
    void* converter_ = nullptr;      // iconv_t, opened at most once per document
};

}  // namespace varnholt
