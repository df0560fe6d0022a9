/*
 * Reads typed values out of a parsed JSON tree and turns a mismatch into an exception that names
 * the place. A StrictJson is a pointer into the tree plus a path text, and stepping into a member
 * or element makes a new one with a longer path. The tree must therefore stay alive and unchanged
 * while such values are in use. Type checks go through checked(), and parser failures are
 * rewritten as StrictJsonError too.
 */
#include "support/strict_json.h"

#include <limits>

namespace varnholt {

namespace {

using Json = nlohmann::json;

std::string_view description(JsonFault fault) {
    switch (fault) {
        case JsonFault::notJSON:
            return "текст не является JSON";
        case JsonFault::missing:
            return "нет значения";
        case JsonFault::notObject:
            return "ожидался объект";
        case JsonFault::notArray:
            return "ожидался массив";
        case JsonFault::notString:
            return "ожидалась строка";
        case JsonFault::notInteger:
            return "ожидалось целое число";
        case JsonFault::integerTooLarge:
            return "целое число не помещается в 64 бита";
        case JsonFault::notNumber:
            return "ожидалось число";
        case JsonFault::notBoolean:
            return "ожидалось true или false";
    }
    return "неверное значение";
}

std::string described(JsonFault fault, const std::string& place) {
    std::string text(description(fault));
    if (!place.empty()) text += " (" + place + ")";
    return text;
}

}  // namespace

// The path is put in parentheses after the description; an empty path, the document itself, adds
// nothing.
StrictJsonError::StrictJsonError(JsonFault fault, const std::string& path)
    : std::runtime_error(described(fault, path)), fault_(fault) {}

StrictJsonError::StrictJsonError(JsonFault fault, std::string_view description)
    : std::runtime_error(std::string(description)), fault_(fault) {}

StrictJsonError StrictJsonError::notJSON(std::optional<std::size_t> byte) {
    // The string_view picks the private constructor, which takes the text verbatim instead of as a
    // path.
    if (!byte)
        return StrictJsonError(JsonFault::notJSON, std::string_view("текст JSON содержит слишком большое число"));
    // A std::string picks the public constructor, so the byte position takes the path's place in
    // the parentheses.
    return StrictJsonError(JsonFault::notJSON, "байт " + std::to_string(*byte));
}

Json StrictJson::parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw StrictJsonError::notJSON(error.byte);
    } catch (const Json::exception&) {
        // The one other failure of parsing: a number beyond the range of a double.
        throw StrictJsonError::notJSON(std::nullopt);
    }
}

// Null is tested before the type, so a null where a string is wanted is reported as missing, not
// as notString.
const Json& StrictJson::checked(bool (Json::*isOfType)() const noexcept, JsonFault otherwise) const {
    if (value_->is_null()) throw StrictJsonError(JsonFault::missing, path_);
    if (!(value_->*isOfType)()) throw StrictJsonError(otherwise, path_);
    return *value_;
}

// At the root the key stands alone, "meshes"; below it a dot joins them, so "meshes[3]" and
// "vertexCount" give "meshes[3].vertexCount".
std::string StrictJson::memberPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

StrictJson StrictJson::operator[](std::string_view key) const {
    std::optional<StrictJson> member = optional(key);
    if (!member) throw StrictJsonError(JsonFault::missing, memberPath(key));
    return *std::move(member);
}

// Only the member may be absent. If this value itself is null or no object, checked() throws, and
// so does operator[], which is built on this.
std::optional<StrictJson> StrictJson::optional(std::string_view key) const {
    const Json& object = checked(&Json::is_object, JsonFault::notObject);
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return StrictJson(*found, memberPath(key));
}

// A member that is present but no string still throws; it does not count as absent.
std::optional<std::string> StrictJson::optionalText(std::string_view key) const {
    const std::optional<StrictJson> value = optional(key);
    if (!value) return std::nullopt;
    return value->text();
}

std::string StrictJson::text() const { return checked(&Json::is_string, JsonFault::notString).get<std::string>(); }

std::int64_t StrictJson::integer() const {
    const Json& value = checked(&Json::is_number_integer, JsonFault::notInteger);
    // The parser stores non-negative integers as unsigned, so 9223372036854775808, one above the
    // signed maximum, passes the type check and has to be stopped before the conversion.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw StrictJsonError(JsonFault::integerTooLarge, path_);
    return value.get<std::int64_t>();
}

double StrictJson::number() const { return checked(&Json::is_number, JsonFault::notNumber).get<double>(); }

bool StrictJson::flag() const { return checked(&Json::is_boolean, JsonFault::notBoolean).get<bool>(); }

std::vector<StrictJson> StrictJson::elements() const {
    const Json& array = checked(&Json::is_array, JsonFault::notArray);
    std::vector<StrictJson> result;
    result.reserve(array.size());
    // The index goes straight after the path: element 3 of "meshes" is "meshes[3]", and of a root
    // array "[3]".
    for (std::size_t index = 0; index < array.size(); ++index)
        result.push_back(StrictJson(array[index], path_ + "[" + std::to_string(index) + "]"));
    return result;
}

std::vector<std::pair<std::string, StrictJson>> StrictJson::members() const {
    const Json& object = checked(&Json::is_object, JsonFault::notObject);
    std::vector<std::pair<std::string, StrictJson>> result;
    result.reserve(object.size());
    // Unlike optional(), this keeps null members; they fail as missing once a typed reader is
    // called on them.
    for (const auto& [key, value] : object.items()) result.emplace_back(key, StrictJson(value, memberPath(key)));
    return result;
}

std::vector<std::string> StrictJson::texts() const {
    std::vector<std::string> result;
    // The first element that is no string throws with its own index in the path, and no partial
    // list is returned.
    for (const StrictJson& element : elements()) result.push_back(element.text());
    return result;
}

}  // namespace varnholt
