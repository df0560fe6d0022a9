#pragma once
// The distinct files one scan will read, held by resolved path, at most
// DICOMImport::kMaximumFiles of them.
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace varnholt {

class DICOMImportCandidates {
public:
    /// Adds a resolved path; throws DICOMError when more than the limit are held.
    void insert(const std::filesystem::path& resolved);
    size_t size() const { return paths.size(); }
    /// Ascending by path in Unicode order, canonically equivalent paths comparing equal
    /// (ties keep a fixed byte order).
    std::vector<std::filesystem::path> sorted() const;

private:
    std::unordered_set<std::string> paths;
};

}  // namespace varnholt
