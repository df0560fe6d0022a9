#pragma once
// Strict reading of the two reference catalogues' JSON: every listed key required, null
// counted as missing, types checked, other keys ignored. Failures are CatalogueError with
// the platform's wording, so the caller can show what() as it is.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt {

/// A catalogue file that does not decode; what() is one of the platform texts
/// (support/file_error_texts.h).
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(std::string_view description) : std::runtime_error(std::string(description)) {}
};

namespace catalogue_json {

/// The document of `text`; text that is not JSON (invalid UTF-8 included) is malformed.
nlohmann::json parse(std::string_view text);
/// `value`, which must be a JSON object. Here and below, null where a value is expected
/// is missing data, as an absent key is.
const nlohmann::json& object(const nlohmann::json& value);
/// The member `key` of an object; missing or null is missing data.
const nlohmann::json& member(const nlohmann::json& object, const char* key);

std::string text(const nlohmann::json& object, const char* key);
/// A JSON string value itself (an element of an array or a map).
std::string text(const nlohmann::json& value);
bool flag(const nlohmann::json& object, const char* key);
/// A JSON integer that fits 64 signed bits.
std::int64_t integer(const nlohmann::json& object, const char* key);
std::vector<std::string> texts(const nlohmann::json& object, const char* key);
/// The member `key`, which must be a JSON array.
const nlohmann::json& array(const nlohmann::json& object, const char* key);

}  // namespace catalogue_json

}  // namespace varnholt
