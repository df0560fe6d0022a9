#pragma once
// A private temporary folder for generated benchmark files, removed on destruction.
#include <filesystem>

namespace varnholt {

class ScratchFolder {
public:
    ScratchFolder();  // throws std::runtime_error when it cannot be created
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace varnholt
