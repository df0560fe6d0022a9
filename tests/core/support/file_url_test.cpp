/*
 * Checks that a path is made absolute, cleared of its dot segments and then percent-escaped into a
 * file URL.
 */
#include <gtest/gtest.h>

#include "support/file_url.h"

namespace varnholt {

TEST(FileURL, EscapesEveryByteOutsideTheUnreservedSet) {
    struct Case {
        const char* path;
        const char* url;
    };
    // Slashes stay as separators, while a space becomes %20. Escaping works on UTF-8 bytes, so the
    // first Cyrillic letter turns into two escapes, %D0%98.
    const Case cases[] = {
        {"/data/study/IM0001", "file:///data/study/IM0001"},
        {"/data/Исследование 1/a#b",
         "file:///data/%D0%98%D1%81%D1%81%D0%BB%D0%B5%D0%B4%D0%BE%D0%B2%D0%B0%D0%BD%D0%B8%D0%B5%201/a%23b"},
        {"/data/./x/../y", "file:///data/y"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileURL(c.path), c.url) << c.path;
}

TEST(FileURL, RelativePathsAreTakenFromTheWorkingFolder) {
    const std::filesystem::path here = std::filesystem::current_path();
    EXPECT_EQ(absoluteFilePath("a/./b/../c"), here / "a" / "c");
    EXPECT_EQ(fileURL("a/./b/../c"), fileURL(here / "a" / "c"));
    EXPECT_EQ(absoluteFilePath("/x/../y"), std::filesystem::path("/y"));
}

}  // namespace varnholt
