#pragma once
// Strict reading of the two reference catalogues' JSON (support/strict_json.h): every
// listed key required, null counted as missing, types checked, other keys ignored.
// Failures are CatalogueError with the platform's wording, so the caller can show what()
// as it is.
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/file_error_texts.h"
#include "support/strict_json.h"

namespace varnholt {

/// A catalogue file that does not decode; what() is one of the platform texts
/// (support/file_error_texts.h).
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(std::string_view description) : std::runtime_error(std::string(description)) {}
};

/// What `read` makes of the document of `text`. A value that is missing (or null) is
/// missing data; text that is not JSON (invalid UTF-8 included) and a value of another
/// type are malformed.
template <class Read>
auto decodeCatalogue(std::string_view text, Read read) {
    try {
        return StrictJson::decode(text, read);
    } catch (const StrictJsonError& error) {
        throw CatalogueError(error.fault() == JsonFault::missing ? file_text::kDataMissing : file_text::kDataMalformed);
    }
}

}  // namespace varnholt
