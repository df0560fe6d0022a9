// The stand-in reads its routes' queries and the approval form through one decoder: the
// routes' tests lean on it answering what a browser or libcurl sends.
#include "standin_query.h"

#include <gtest/gtest.h>

namespace varnholt::standin {
namespace {

using Items = std::map<std::string, std::string>;

TEST(StandInQueryItems, DecodesWhatBrowsersAndCurlSend) {
    const struct {
        std::string_view query;
        Items items;
    } cases[] = {
        {"", {}},
        {"page=2", {{"page", "2"}}},
        {"frame=draft%3Amap%3A7&x=1", {{"frame", "draft:map:7"}, {"x", "1"}}},
        {"account=doctor%2Bresearcher", {{"account", "doctor+researcher"}}},
        {"name=%D0%90%d0%b0+b", {{"name", "Аа b"}}},
        {"bare&empty=", {{"bare", ""}, {"empty", ""}}},
        {"a=1&a=2", {{"a", "1"}}},
        {"broken=%G1%4", {{"broken", "%G1%4"}}},
        {"trailing=%", {{"trailing", "%"}}},
        {"&&x=1&", {{"", ""}, {"x", "1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(queryItems(c.query), c.items) << c.query;
}

}  // namespace
}  // namespace varnholt::standin
