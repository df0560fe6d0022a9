#include "assistant/assistant_json.h"

#include "support/json_nesting.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

// Deeper than any model list, reply or stored queue: arrays and objects open at once.
constexpr int kMaximumDepth = 64;

}  // namespace

std::optional<Json> parsedAnswer(std::string_view text) {
    // Text that is not UTF-8 is refused by the parser itself: outside strings such bytes are
    // no JSON token, inside them its lexer checks every sequence.
    if (jsonNestingDepth(text) > kMaximumDepth) return std::nullopt;
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

std::string compactJSON(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string indentedJSON(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

}  // namespace varnholt
