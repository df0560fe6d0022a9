/*
 * Creates a uniquely named folder and, on destruction, restores the owner's rights throughout the
 * tree before deleting it. Errors during removal are dropped.
 */
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace varnholt {

namespace fs = std::filesystem;

namespace {

// Gives the owner back every right on the folders under `folder` (not following links),
// so that remove_all can list and empty them.
void allowRemoval(const fs::path& folder) {
    std::error_code ignored;
    // Must precede the listing, which needs read and search rights on this very folder.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator entry(folder, ignored), end; !ignored && entry != end; entry.increment(ignored))
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) allowRemoval(entry->path());
}

}  // namespace

TestFolder::TestFolder(std::string_view name) {
    std::string leaf = "varnholt-test-" + std::string(name) + "-XXXXXX";
    // Names of parameterized tests contain slashes, which would otherwise be path separators.
    for (char& c : leaf)
        if (c == '/') c = '-';
    std::string pattern = (fs::temp_directory_path() / leaf).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder from " + pattern);
    path_ = fs::canonical(pattern);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    allowRemoval(path_);
    fs::remove_all(path_, ignored);
}

std::string currentTestName() {
    // This is null outside a running test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "-" + info->name();
}

}  // namespace varnholt
