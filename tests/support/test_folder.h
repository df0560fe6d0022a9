#pragma once
// A private folder for one test's files under the system temporary folder, removed with
// everything in it when the object ends: also when the test fails half-way, and also when
// the test left a folder inside it unreadable or unwritable.
#include <filesystem>
#include <string>
#include <string_view>

namespace varnholt {

class TestFolder {
public:
    /// A new empty folder "varnholt-test-<name>-XXXXXX" (a '/' in `name` becomes '-'),
    /// canonical. Throws std::runtime_error when it cannot be made.
    explicit TestFolder(std::string_view name);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

/// "<suite>-<test>" of the running test, for naming its folder.
std::string currentTestName();

}  // namespace varnholt
