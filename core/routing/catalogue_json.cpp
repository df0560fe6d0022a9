/*
 * Reads typed values out of parsed JSON and turns each failure into a CatalogueError with one of
 * two texts. Absent keys and nulls are reported as missing, wrong types and unparsable text as
 * malformed. The keyed readers go through member, so null is dealt with before the type is looked
 * at.
 */
#include "routing/catalogue_json.h"

#include "support/file_error_texts.h"

namespace varnholt::catalogue_json {

namespace {

using Json = nlohmann::json;

[[noreturn]] void malformed() { throw CatalogueError(file_text::kDataMalformed); }
[[noreturn]] void missing() { throw CatalogueError(file_text::kDataMissing); }

}  // namespace

std::string text(const Json& value) {
    if (value.is_null()) missing();
    if (!value.is_string()) malformed();
    return value.get<std::string>();
}

Json parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        malformed();
    }
}

const Json& object(const Json& value) {
    if (value.is_null()) missing();
    if (!value.is_object()) malformed();
    return value;
}

// The reference points into the caller's document, which must outlive it; object and array return
// such references too.
const Json& member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) missing();
    return *found;
}

std::string text(const Json& object, const char* key) { return text(member(object, key)); }

bool flag(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_boolean()) malformed();
    return value.get<bool>();
}

std::int64_t integer(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_number_integer()) malformed();
    // An unsigned value above INT64_MAX, such as 9223372036854775808, would turn negative in the
    // conversion below. A number written as 1.0 has already failed the integer test.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) malformed();
    return value.get<std::int64_t>();
}

std::vector<std::string> texts(const Json& object, const char* key) {
    std::vector<std::string> result;
    for (const Json& item : array(object, key)) result.push_back(text(item));
    return result;
}

const Json& array(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_array()) malformed();
    return value;
}

}  // namespace varnholt::catalogue_json
