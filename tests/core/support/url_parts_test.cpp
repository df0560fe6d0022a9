// The parts of URL texts as a browser engine reports them, and the local file paths they
// name.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/url_parts.h"

namespace varnholt {

namespace {

TEST(URLParts, SplitsEveryPart) {
    struct Case {
        const char* text;
        const char* scheme;
        // An absent part and an empty one differ: "blob:null/0f1e?#" has an empty query and an
        // empty fragment, while "file:/a" has neither.
        std::optional<std::string> user, password;
        const char* host;
        std::optional<std::string> port;
        const char* path;
        std::optional<std::string> query, fragment;
    };
    const Case cases[] = {
        {"file:///a/b%20c.html", "file", {}, {}, "", {}, "/a/b%20c.html", {}, {}},
        {"file:/a", "file", {}, {}, "", {}, "/a", {}, {}},
        {"https://u:p@example.org:8443/x?q=1#f", "https", "u", "p", "example.org", "8443", "/x", "q=1", "f"},
        {"https://u@[::1]:80", "https", "u", {}, "[::1]", "80", "", {}, {}},
        {"https://[::1]/", "https", {}, {}, "[::1]", {}, "/", {}, {}},
        {"blob:null/0f1e?#", "blob", {}, {}, "", {}, "null/0f1e", "", ""},
        {"blob:file:///0f1e#a?b", "blob", {}, {}, "", {}, "file:///0f1e", {}, "a?b"},
        {"lantrel-action:back", "lantrel-action", {}, {}, "", {}, "back", {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<URLParts> parts = splitURL(c.text);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(parts->scheme, c.scheme) << c.text;
        EXPECT_EQ(parts->user, c.user) << c.text;
        EXPECT_EQ(parts->password, c.password) << c.text;
        EXPECT_EQ(parts->host, c.host) << c.text;
        EXPECT_EQ(parts->port, c.port) << c.text;
        EXPECT_EQ(parts->path, c.path) << c.text;
        EXPECT_EQ(parts->query, c.query) << c.text;
        EXPECT_EQ(parts->fragment, c.fragment) << c.text;
    }
    // A scheme must be there, start with a letter and hold no space; a bare path or file name is
    // therefore no URL.
    for (const char* text : {"", ":x", "/a/b", "1http://x", "ht tp://x", "mri-atlas.html"})
        EXPECT_FALSE(splitURL(text)) << text;
}

TEST(URLParts, LocalFilePathsAreDecodedNameByName) {
    struct Case {
        const char* text;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"file:///a/b%20c/%D0%9C.nii", "/a/b c/М.nii"},
        {"FILE:///a/", "/a/"},
        {"file:/a", "/a"},
        {"file:///a/%2e%2e/b", "/a/../b"},  // decoded; resolving dot names is the caller's step
        {"file:///a/b?q#f", "/a/b"},
        {"file:///a%2Fb", std::nullopt},
        {"file:///a%2fb", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file:///a%zz", std::nullopt},
        {"file:///a%4", std::nullopt},
        {"file://host/a", std::nullopt},
        {"file://localhost/a", std::nullopt},
        {"file://@/a", std::nullopt},
        {"file://:1/a", std::nullopt},
        {"file:a", std::nullopt},
        {"https:///a", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<URLParts> parts = splitURL(c.text);
        // Each text splits, including those without a local path, so a nullopt below comes from
        // localFilePath.
        ASSERT_TRUE(parts) << c.text;
        const auto path = localFilePath(*parts);
        EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, c.path) << c.text;
    }
}

}  // namespace

}  // namespace varnholt
