#include "support/json_nesting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace varnholt {

namespace {

struct NestingCase {
    std::string text;
    int depth;
};

/// The nesting of parsed JSON, as the parser sees it.
int parsedDepth(const nlohmann::json& value) {
    if (!value.is_structured()) return 0;
    int inner = 0;
    for (const auto& element : value) inner = std::max(inner, parsedDepth(element));
    return inner + 1;
}

TEST(JSONNesting, CountsTheBracketsOpenAtOnceOutsideStrings) {
    const NestingCase cases[] = {
        {"1", 0},
        {R"("[{")", 0},
        {"[]", 1},
        {"[{},{},{}]", 2},
        {R"({"a":[{"b":[]}],"c":{}})", 4},
        {std::string(64, '[') + std::string(64, ']'), 64},
        {R"({"k":)" + std::string(64, '[') + std::string(64, ']') + "}", 65},
        // Brackets inside strings, keys and values alike.
        {R"(["]]]]", "[[[["])", 1},
        {R"({"k[{": "v}]"})", 1},
        // An escaped quote does not end the string, so the brackets after it are text.
        {R"(["\"[[[", "]"])", 1},
        {R"({"\"}": {}})", 2},
        // An escaped backslash does: the quote after it closes the string.
        {R"(["\\", []])", 2},
        {R"(["\\\"[", []])", 2},
        {R"(["a\\\\"  ,[[]]])", 3},
        // An escape written as a code point is plain text here.
        {R"(["\u005b\u005d", {}])", 2},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.text.size() > 80 ? c.text.substr(0, 80) + "…" : c.text);
        EXPECT_EQ(jsonNestingDepth(c.text), c.depth);
        // Every case is JSON, and the parser agrees.
        EXPECT_EQ(parsedDepth(nlohmann::json::parse(c.text)), c.depth);
    }
}

TEST(JSONNesting, TextThatIsNotJSONStillGetsADepth) {
    const NestingCase cases[] = {
        {"", 0},           {"]]]][[", 2},  // nothing open to close
        {R"(["[[[)", 1},                   // the string never ends
        {R"(["\)", 1},                     // nor after a last backslash
        {R"([[[["]])", 4},                 // the quote opens a string that swallows the rest
    };
    for (const NestingCase& c : cases) EXPECT_EQ(jsonNestingDepth(c.text), c.depth) << c.text;
}

}  // namespace

}  // namespace varnholt
