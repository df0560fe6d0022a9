#pragma once
// JSON text of the assistant's service answers and documents: answers parsed only when
// they are UTF-8 and shallow enough to parse safely; documents written so that odd text
// (bytes that are not UTF-8) cannot make writing fail.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnholt {

/// The document of `text`; nothing when it is not UTF-8, nests deeper than any answer the
/// assistant reads, or is not JSON.
std::optional<nlohmann::json> parsedAnswer(std::string_view text);

/// The value as compact JSON text, bytes that are not UTF-8 written as U+FFFD.
std::string compactJSON(const nlohmann::json& value);
/// The value as indented JSON text (keys in sorted order, non-ASCII text as it is), bytes
/// that are not UTF-8 written as U+FFFD.
std::string indentedJSON(const nlohmann::json& value);

}  // namespace varnholt
