#pragma once
// The temporary home of one NIfTI-1 label mask that the MRI page of a web lesson module
// hands over as the download "Lantrel-Mask.nii": a private folder named by a fresh UUID,
// the check of the received bytes, the check of the page that may produce a mask at all,
// and the copy to the place the user chose. The folder lives exactly as long as the
// object.
//
// URLs are given as their encoded text (file:///…, blob:…), as the web engine reports
// them.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

/// The file name of a mask, both the page's download name and the one in the folder.
inline constexpr char kLantrelMaskName[] = "Lantrel-Mask.nii";
/// The file name of the one sub-page that may hand over a mask, beside its shell.
inline constexpr char kLantrelMaskPageName[] = "mri-atlas.html";
/// The smallest and largest mask accepted: 2 × 2 × 2 and 64 000 000 voxels after the
/// 352-byte header.
inline constexpr long long kLantrelMaskMinBytes = 360;
inline constexpr long long kLantrelMaskMaxBytes = 64'000'352;

/// Why a mask was not published.
struct LantrelMaskPublishError : std::runtime_error {
    enum class Kind {
        invalidFileName,  ///< a refused destination, or a mask that no longer passes the check
        noPermission,     ///< something other than a regular file is at the destination
        io,               ///< reading the mask or writing the destination failed (`code`: errno)
    };
    LantrelMaskPublishError(Kind kind, int code, const std::string& what)
        : std::runtime_error(what), kind(kind), code(code) {}
    Kind kind;
    int code;
};

class LantrelMaskFile final {
public:
    /// Creates "<base>/<UUID>/" with permissions 0700 (the base must exist); throws
    /// std::system_error with the file system's error, keeping nothing.
    explicit LantrelMaskFile(const std::filesystem::path& base);
    /// Removes the folder and everything in it; errors are ignored.
    ~LantrelMaskFile();
    LantrelMaskFile(const LantrelMaskFile&) = delete;
    LantrelMaskFile& operator=(const LantrelMaskFile&) = delete;

    /// "<base>/<UUID>/Lantrel-Mask.nii": where the download goes.
    const std::filesystem::path& path() const { return path_; }
    /// The private folder.
    std::filesystem::path folder() const { return path_.parent_path(); }

    /// Whether the file at path() is a regular file holding a NIfTI-1 single-file uint8
    /// mask, little-endian, three dimensions of 2…2048, at most 64 000 000 voxels, the
    /// voxels right after the 352-byte header and nothing after them. Never throws.
    bool validMask() const;

    /// Whether a download at `blob` started by the frame at `source` of the module whose
    /// entry page is `shell` may bring a mask: `shell` is one of the two shell pages,
    /// `source` is (also after resolving symbolic links) "mri-atlas.html" in the shell's
    /// folder, and `blob` is "blob:null/" or "blob:file:///" followed by a UUID alone.
    static bool permits(std::string_view blob, std::string_view source, std::string_view shell);

    /// Copies the mask to `destination` (a file URL ending in ".nii" in any case) atomically,
    /// replacing a regular file there. Refuses destinations inside any of `forbiddenFolders`
    /// (the module's folder, the program's folders) or inside the mask's own folder, all
    /// compared after resolving symbolic links. Throws LantrelMaskPublishError:
    /// invalidFileName for a refused destination or a mask that no longer passes validMask(),
    /// noPermission when a folder, link or anything else but a regular file is at the
    /// destination, io (with the errno) when the folder cannot be reached or the copy fails.
    /// Nothing is written on refusal; the destination is either as before or complete, with
    /// the permissions of a new file of the user (0666 less the umask), and synced to disk.
    void publish(std::string_view destination, const std::vector<std::filesystem::path>& forbiddenFolders) const;

private:
    std::filesystem::path path_;
};

}  // namespace varnholt
