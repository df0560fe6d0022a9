#pragma once
// One import of a study, start to end, away from the UI thread: the chosen archives are
// unpacked into fresh folders of the scratch folder, the headers of everything read and
// grouped into series, the result checked, and the teaching archive recognised. Either
// the job hands back a study or it leaves nothing behind.
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "intake/scanned_study.h"

namespace varnholt {

/// What a running intake is doing.
enum class IntakeStep {
    unpacking,       // an archive is checked and unpacked (once per archive)
    readingHeaders,  // the header scan begins
    scanning,        // a report of the header scan, with its counts
};

/// One report of a running intake; `done` and `total` are the header scan's counts.
struct IntakeReport {
    IntakeStep step = IntakeStep::unpacking;
    int done = 0;
    int total = 0;
    friend bool operator==(const IntakeReport&, const IntakeReport&) = default;
};

/// Called on the intake's thread; the intake goes on when it returns.
using IntakeReports = std::function<void(const IntakeReport&)>;

struct IntakeRequest {
    std::vector<std::filesystem::path> locations;  // files, folders, DICOMDIR files, ZIP archives
    std::filesystem::path scratchFolder;           // archives are unpacked into new folders here
    std::optional<std::string> expectedStudyUID;   // see requireExpectedIdentity
    std::optional<std::string> expectedSeriesUID;
    std::string teachingDigest;  // SHA-256 of the teaching archive, lower-case hex
};

struct IntakeResult {
    ScannedStudy study;                              // at least one series
    std::vector<std::filesystem::path> madeFolders;  // one per archive; the caller owns them now
    bool teaching = false;                           // the locations are the teaching archive
};

/// Runs the whole intake of `request`. Locations that are ZIP archives are unpacked in
/// order, each into a new folder of the scratch folder, and scanned from there; the
/// others are scanned as they are. Throws DICOMError (a damaged archive, nothing to
/// show, the wrong study), std::filesystem::filesystem_error, std::system_error or
/// Cancelled when `stop` is requested; on any throw every folder it made is removed.
IntakeResult runStudyIntake(const IntakeRequest& request, const IntakeReports& report, std::stop_token stop);

}  // namespace varnholt
