#include "lesson/lantrel_mask_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <optional>
#include <system_error>

#include "lesson/lantrel_mask_header.h"
#include "support/file_descriptor.h"
#include "support/private_files.h"
#include "support/real_path.h"
#include "support/url_parts.h"
#include "support/uuid_value.h"

namespace varnholt {

namespace {

/// The entry pages that show the MRI page in a child frame.
constexpr std::array<std::string_view, 2> kShellPages{"lantrel-doctor.html", "lantrel-research.html"};
constexpr std::string_view kMaskPage = kLantrelMaskPageName;
/// How the engine names the blob of a page at a file: URL, tried in this order.
constexpr std::array<std::string_view, 2> kBlobPrefixes{"blob:null/", "blob:file:///"};

bool isShellPage(const std::filesystem::path& name) {
    for (std::string_view page : kShellPages)
        if (name.native() == page) return true;
    return false;
}

/// Whether `blob` is one of the prefixes followed by nothing but a UUID.
bool isLocalBlob(std::string_view blob) {
    for (std::string_view prefix : kBlobPrefixes)
        if (blob.starts_with(prefix) && UUID::parse(blob.substr(prefix.size()))) return true;
    return false;
}

std::optional<std::filesystem::path> filePathOf(std::string_view url) {
    const std::optional<URLParts> parts = splitURL(url);
    if (!parts) return std::nullopt;
    return localFilePath(*parts);
}

}  // namespace

LantrelMaskFile::LantrelMaskFile(const std::filesystem::path& base) {
    const std::filesystem::path folder = base / UUID::random().text();
    createPrivateFolder(folder, "cannot create the mask folder");
    path_ = folder / kLantrelMaskName;
}

LantrelMaskFile::~LantrelMaskFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

bool LantrelMaskFile::validMask() const {
    // A link at the path is not the file the engine wrote, whatever it points to.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return file.get() >= 0 && holdsLantrelMask(file.get());
}

bool LantrelMaskFile::permits(std::string_view blob, std::string_view source, std::string_view shell) {
    const std::optional<std::filesystem::path> sourcePath = filePathOf(source), shellPath = filePathOf(shell);
    if (!sourcePath || !shellPath) return false;
    if (!isShellPage(shellPath->filename())) return false;

    const std::optional<URLParts> blobParts = splitURL(blob);
    if (!blobParts || blobParts->scheme != "blob" || blobParts->query || blobParts->fragment) return false;

    // The page named in the address, then the page the address leads to: both must be the
    // MRI page beside the shell.
    const std::filesystem::path standardSource = sourcePath->lexically_normal();
    const std::filesystem::path besideShell = shellPath->lexically_normal().parent_path() / kMaskPage;
    if (standardSource.native() != besideShell.native() || !standardSource.has_filename()) return false;
    const std::optional<std::filesystem::path> realSource = realPath(standardSource);
    const std::optional<std::filesystem::path> realShell = realPath(*shellPath);
    if (!realSource || !realShell || realSource->native() != (realShell->parent_path() / kMaskPage).native())
        return false;

    return isLocalBlob(blob);
}

}  // namespace varnholt
