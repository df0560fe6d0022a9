#pragma once
// Strict reading and careful writing of JSON members, for the codecs of the simulator and
// of the case records. Every failure is a DataDecodingError/DataEncodingError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/data_coding.h"
#include "simulator/timestamp.h"
#include "support/uuid_value.h"

namespace varnholt {

namespace json_fields {

[[noreturn]] void throwMissing(std::string_view key);
[[noreturn]] void throwWrongType(std::string_view key);
[[noreturn]] void throwUnknownValue(std::string_view key, std::string_view raw);

/// `value` must be a JSON object (for the document or member named `what`).
const nlohmann::json& object(const nlohmann::json& value, std::string_view what);
/// The member `key`; a missing key or null is an error.
const nlohmann::json& required(const nlohmann::json& object, std::string_view key);
/// The member `key`, or nothing when it is missing or null.
const nlohmann::json* optional(const nlohmann::json& object, std::string_view key);

std::string text(const nlohmann::json& value, std::string_view key);
bool flag(const nlohmann::json& value, std::string_view key);
/// A JSON integer, or a number with no fraction that fits 64 bits.
int64_t integer(const nlohmann::json& value, std::string_view key);
/// Any JSON number.
double real(const nlohmann::json& value, std::string_view key);
std::vector<std::string> texts(const nlohmann::json& value, std::string_view key);
UUID uuid(const nlohmann::json& value, std::string_view key);
Timestamp date(const nlohmann::json& value, std::string_view key, DateCoding dates);

/// A finite number for writing; throws DataEncodingError otherwise.
nlohmann::json finite(double number, std::string_view key);
nlohmann::json date(Timestamp moment, std::string_view key, DateCoding dates);

[[noreturn]] void throwUnreadableText();

/// Parses `text` and reads the document with `read`. Every error of the JSON library on
/// the way (malformed or truncated text, a number out of range such as 1e400, a value of
/// the wrong type) becomes a DataDecodingError, so no stored or opened text can end the
/// program; the errors of `read` itself pass unchanged.
template <class Read>
auto decodeDocument(std::string_view text, Read read) -> decltype(read(nlohmann::json())) {
    try {
        return read(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception&) {
        throwUnreadableText();
    }
}

/// The members of one JSON object, each read by its key, which also names it in errors.
/// Every reader but optional() and optionalText() requires the member (missing or null
/// is an error). Keeps a reference: the object must outlive the reader.
class Members {
public:
    /// `value` must be a JSON object (named `what` in the error).
    Members(const nlohmann::json& value, std::string_view what) : object_(object(value, what)) {}

    const nlohmann::json& required(std::string_view key) const { return json_fields::required(object_, key); }
    const nlohmann::json* optional(std::string_view key) const { return json_fields::optional(object_, key); }

    std::string text(std::string_view key) const { return json_fields::text(required(key), key); }
    /// The text of `key`, or nothing when it is missing or null.
    std::optional<std::string> optionalText(std::string_view key) const;
    bool flag(std::string_view key) const { return json_fields::flag(required(key), key); }
    int64_t integer(std::string_view key) const { return json_fields::integer(required(key), key); }
    double real(std::string_view key) const { return json_fields::real(required(key), key); }
    std::vector<std::string> texts(std::string_view key) const { return json_fields::texts(required(key), key); }
    UUID uuid(std::string_view key) const { return json_fields::uuid(required(key), key); }
    Timestamp date(std::string_view key, DateCoding dates) const {
        return json_fields::date(required(key), key, dates);
    }
    /// The member `key`, which must be a JSON array.
    const nlohmann::json& array(std::string_view key) const;

private:
    const nlohmann::json& object_;
};

/// A document of `text` that is a JSON array, each item read by `decode`; one bad item
/// makes the whole array unreadable. `what` names the document in errors.
template <class Decode>
auto decodeArray(std::string_view text, std::string_view what, Decode decode) {
    return decodeDocument(text, [&](const nlohmann::json& document) {
        if (!document.is_array()) throwWrongType(what);
        std::vector<decltype(decode(document))> items;
        items.reserve(document.size());
        for (const nlohmann::json& item : document) items.push_back(decode(item));
        return items;
    });
}

}  // namespace json_fields

}  // namespace varnholt
