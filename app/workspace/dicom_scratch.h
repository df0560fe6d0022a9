#pragma once
// The private scratch folder of one running process: unpacked archives, downloads and
// restored studies live in job folders below it while they are open.
//
// Layout: <base>/<process UUID>/.session, then one <job UUID> folder per job. The base is
// "org.varnholt.Lantrel.dicom" in $XDG_RUNTIME_DIR, or in the per-user cache folder when
// there is no runtime folder. A process holds an exclusive flock on its ".session" for as
// long as it lives; the next process that sets up removes the folders whose lock nobody
// holds (left behind by a crash). The process folder is removed when the process exits.
#include <filesystem>
#include <optional>

namespace varnholt {

/// The base folder for a runtime folder ($XDG_RUNTIME_DIR, may be null) and the per-user
/// cache folder: "<runtime>/org.varnholt.Lantrel.dicom" when `runtimeFolder` is an absolute
/// path of an existing folder, else "<cache>/org.varnholt.Lantrel.dicom".
std::filesystem::path scratchBase(const char* runtimeFolder, const std::filesystem::path& cacheFolder);

class DICOMScratch final {
public:
    /// The process-wide scratch folder below the user's base; the first call sets it up,
    /// from any thread. It lives until the process exits.
    static DICOMScratch& shared();

    /// Sets up a process folder below `base`. File-system failures are not reported here:
    /// the set-up goes as far as it can, and makeJobFolder reports what is missing.
    explicit DICOMScratch(const std::filesystem::path& base);
    /// Removes the process folder, as the process exit would.
    ~DICOMScratch();
    DICOMScratch(const DICOMScratch&) = delete;
    DICOMScratch& operator=(const DICOMScratch&) = delete;

    /// The process folder, "<base>/<UUID>" (or below a fresh private folder when the base
    /// was refused).
    const std::filesystem::path& folder() const { return folder_; }
    /// The descriptor of the locked ".session" file; negative when it could not be made.
    int lockFD() const { return lockFD_; }

    /// Creates a new job folder named by a new UUID inside folder(), permissions 0700, and
    /// returns its path. Throws DICOMError with a sentence for the user when it cannot.
    std::filesystem::path makeJobFolder() const;

    /// Removes the process folder and everything in it (errors ignored); called at exit.
    void removeFolder() const;

private:
    void openBase(const std::filesystem::path& base);
    void sweepStaleFolders() const;
    void createProcessFolder();

    std::filesystem::path folder_;
    int lockFD_ = -1;
    int baseFD_ = -1;                               // the checked base folder
    int folderFD_ = -1;                             // the process folder
    std::optional<std::filesystem::path> ownBase_;  // a fresh base made because the usual one was refused
};

}  // namespace varnholt
