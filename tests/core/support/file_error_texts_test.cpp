// The description of a failed open, status or read: one sentence for a missing file,
// also when a folder of its path is a file, one for a folder, one for everything else.
#include <gtest/gtest.h>

#include <string_view>
#include <system_error>

#include "support/file_error_texts.h"

namespace varnholt {

namespace {

TEST(FileErrorText, TellsAMissingFileAFolderAndEveryOtherFailure) {
    const struct {
        std::errc error;
        std::string_view text;
    } cases[] = {
        {std::errc::no_such_file_or_directory, file_text::kNoSuchFile},
        {std::errc::not_a_directory, file_text::kNoSuchFile},  // one of the path's folders is a file
        {std::errc::is_a_directory, file_text::kNotRegularFile},
        {std::errc::permission_denied, file_text::kFileUnreadable},
        {std::errc::io_error, file_text::kFileUnreadable},
    };
    for (const auto& c : cases) EXPECT_EQ(fileErrorText(std::make_error_code(c.error)), c.text) << int(c.error);
}

}  // namespace

}  // namespace varnholt
