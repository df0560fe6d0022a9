// The scanner of the publisher's pages, checked against what the two patterns match
// (player page: "https://" + host + "/player/[a-fA-F0-9-]+", case-sensitive; source:
// `<source[^>]+src="([^"]+)"`, any ASCII case), and on pages where a backtracking
// engine would take quadratic time or overflow its stack.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "video/publisher_pages.h"

namespace varnholt::publisher_pages {
namespace {

// Runs literal pages through playerPageLink and sourceAddress and compares the text found, or its
// absence, with a table of expected results. Pages built up to kMaximumPageBytes and beyond then
// put the same two scanners to work at length, and one string goes through withPlainAmpersands.
// The tests call the functions directly, without a server, and share only this host and the Case
// rows, so they can run in any order.
constexpr const char* kHost = "video.publisher.test";

struct Case {
    const char* name;
    std::string page;
    // nullopt means the page must give no match; an empty string would instead demand a match of
    // zero length.
    std::optional<std::string> found;
};

TEST(PublisherPages, PlayerPageLink) {
    const Case cases[] = {
        {"in a link", R"(<a href="https://video.publisher.test/player/ab12-CD9f">)",
         "https://video.publisher.test/player/ab12-CD9f"},
        {"the first of two", "https://video.publisher.test/player/11 https://video.publisher.test/player/22",
         "https://video.publisher.test/player/11"},
        {"the id ends at the first other character", "https://video.publisher.test/player/abcg/x",
         "https://video.publisher.test/player/abc"},
        {"a prefix without an id is passed over",
         "https://video.publisher.test/player/?https://video.publisher.test/player/9f",
         "https://video.publisher.test/player/9f"},
        {"another host", "https://other.test/player/ab", std::nullopt},
        {"a dot is only a dot", "https://videoXpublisher.test/player/ab", std::nullopt},
        {"a longer name ending in the host", "https://evil-video.publisher.test.evil/player/ab", std::nullopt},
        {"with a port", "https://video.publisher.test:443/player/ab", std::nullopt},
        {"the scheme in capitals", "HTTPS://video.publisher.test/player/ab", std::nullopt},
        {"the path in capitals", "https://video.publisher.test/Player/ab", std::nullopt},
        {"plain http", "http://video.publisher.test/player/ab", std::nullopt},
        {"no link", "<html></html>", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> link = playerPageLink(c.page, kHost);
        // The view is copied into a string so that text and absence compare as optionals of one
        // type.
        EXPECT_EQ(link ? std::optional<std::string>(*link) : std::nullopt, c.found) << c.name;
    }
}

TEST(PublisherPages, SourceAddress) {
    // The greedy `[^>]+` reaches for the last src= of the tag and falls back to an earlier one
    // only when the value there is empty: `src="a" data-src="b"` gives b, `src="a" data-src=""`
    // gives a. It also needs at least one character, so `<sourcesrc=` fails. The value itself
    // excludes only the quote, which lets `a>b` through.
    const Case cases[] = {
        {"a video's source", R"(<video controls><source src="https://cdn.test/v.mp4" type="video/mp4"></video>)",
         "https://cdn.test/v.mp4"},
        {"any case", R"(<SOURCE TYPE="video/mp4" SRC="https://cdn.test/v.mp4">)", "https://cdn.test/v.mp4"},
        {"the first element", R"(<source src="a"><source src="b">)", "a"},
        {"an empty value gives way to the next element", R"(<source src=""><source src="b">)", "b"},
        {"the last src= of the tag", R"(<source src="a" data-src="b">)", "b"},
        {"an earlier src= when the last has no value", R"(<source src="a" data-src="">)", "a"},
        {"the value may run past the tag's end", R"(<source src="a>b">)", "a>b"},
        {"nothing between the name and src=", R"(<sourcesrc="a">)", std::nullopt},
        {"src= after the tag", R"(<source type="video/mp4"><img src="a">)", std::nullopt},
        {"an unclosed value", R"(<source src="https://cdn.test/v.mp4)", std::nullopt},
        {"line breaks inside the tag", "<source\ntype=\"video/mp4\"\nsrc=\"a\"\n>", "a"},
        {"no source element", R"(<video src="a"></video>)", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> address = sourceAddress(c.page);
        EXPECT_EQ(address ? std::optional<std::string>(*address) : std::nullopt, c.found) << c.name;
    }
}

TEST(PublisherPages, LongPagesWithoutAMatchAreScannedInOnePass) {
    // No tag here is closed, so a search restarted at each `<source` could run over all the later
    // empty src= values to the page's end.
    std::string openTags;
    while (openTags.size() < kMaximumPageBytes) openTags += "<source src=\"\" ";
    EXPECT_FALSE(sourceAddress(openTags));
    // The character after each prefix is the next one's h, which is no hex digit, so the ids are
    // empty; the last prefix ends the page.
    std::string prefixes;
    while (prefixes.size() < kMaximumPageBytes) prefixes += "https://video.publisher.test/player/";
    EXPECT_FALSE(playerPageLink(prefixes, kHost));
    // The match lies wholly beyond kMaximumPageBytes, so sourceAddress must not apply that limit
    // itself.
    EXPECT_EQ(sourceAddress(std::string(kMaximumPageBytes, 'x') + R"(<source src="far">)"), "far");
}

TEST(PublisherPages, AmpersandEntitiesBecomeAmpersands) {
    // Replaced text is not read again: `&amp;amp;c` becomes `&amp;c`, not `&c`. The final `&amp`
    // lacks its semicolon and stays.
    EXPECT_EQ(withPlainAmpersands("https://cdn.test/v.mp4?a=1&amp;b=2&amp;amp;c&amp"),
              "https://cdn.test/v.mp4?a=1&b=2&amp;c&amp");
}

}  // namespace
}  // namespace varnholt::publisher_pages
