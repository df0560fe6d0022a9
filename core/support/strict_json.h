#pragma once
// Strict reading of a JSON document into value records: a value that must be there and is
// missing or null, or that is of another JSON type than the one asked for, fails with the
// place of that value in the document ("meshes[3].vertexCount"). Nothing converts on its
// own: 5.0 is no integer, "5" no number, 1 no Boolean.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt {

/// What is wrong with a document or one of its values.
enum class JsonFault {
    notJSON,    ///< the text is not JSON (invalid UTF-8 included)
    missing,    ///< a value that must be there is absent or null
    notObject,  ///< the value is of another type than asked for
    notArray,
    notString,
    notInteger,       ///< any number with a fraction or exponent, 5.0 included
    integerTooLarge,  ///< an integer beyond 64 signed bits
    notNumber,
    notBoolean,
};

/// A document that does not decode. what() is a Russian description of the fault with
/// the path of the value in parentheses ("ожидалась строка (concepts[0].taID)"), or with
/// the byte where the text stops being JSON ("текст не является JSON (байт 17)").
class StrictJsonError : public std::runtime_error {
public:
    StrictJsonError(JsonFault fault, const std::string& path);
    /// Text that is not JSON at the byte `byte` (counted from 1); none: a number too
    /// large for a double.
    static StrictJsonError notJSON(std::optional<std::size_t> byte);

    JsonFault fault() const { return fault_; }

private:
    StrictJsonError(JsonFault fault, std::string_view description);

    JsonFault fault_;
};

/// One value of a parsed document and where it lies in it. Every accessor first checks
/// the value's type and throws StrictJsonError; the document must outlive the value.
class StrictJson {
public:
    /// The document of `text`. Throws StrictJsonError (notJSON).
    static nlohmann::json parse(std::string_view text);
    /// What `read`, given the document of `text`, makes of it. Throws StrictJsonError.
    template <class Read>
    static auto decode(std::string_view text, Read&& read) {
        const nlohmann::json document = parse(text);
        return read(StrictJson(document));
    }

    /// The whole document, at the empty path.
    explicit StrictJson(const nlohmann::json& document) : value_(&document) {}

    /// The member `key` of this object; absent or null is missing.
    StrictJson operator[](std::string_view key) const;
    /// The member `key` of this object, or nothing when it is absent or null.
    std::optional<StrictJson> optional(std::string_view key) const;
    /// The string member `key`, or nothing when it is absent or null.
    std::optional<std::string> optionalText(std::string_view key) const;

    std::string text() const;
    /// A JSON integer that fits 64 signed bits.
    std::int64_t integer() const;
    /// Any JSON number, integers included.
    double number() const;
    bool flag() const;

    /// The elements of this array, in order.
    std::vector<StrictJson> elements() const;
    /// The members of this object by key, in the document's (sorted) key order.
    std::vector<std::pair<std::string, StrictJson>> members() const;
    /// This array, every element of which is a string.
    std::vector<std::string> texts() const;

    /// "meshes[3].vertexCount"; empty for the document itself.
    const std::string& path() const { return path_; }

private:
    StrictJson(const nlohmann::json& value, std::string path) : value_(&value), path_(std::move(path)) {}

    std::string memberPath(std::string_view key) const;
    /// The value when `isOfType` holds for it; null is missing, another type `otherwise`.
    const nlohmann::json& checked(bool (nlohmann::json::*isOfType)() const noexcept, JsonFault otherwise) const;

    const nlohmann::json* value_;
    std::string path_;
};

}  // namespace varnholt
