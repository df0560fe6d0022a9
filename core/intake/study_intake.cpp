/*
 * Takes an import from the requested locations to a checked study: archives are unpacked,
 * everything is scanned, then the result is tested for content and expected identity. Progress is
 * reported along the way and a stop is checked between the steps. Folders made for archives are
 * listed in the result; any exception deletes them, while success leaves them to the caller.
 */
#include "intake/study_intake.h"

#include "zip/dicom_zip.h"
#include "intake/owned_locations.h"
#include "intake/teaching_archive.h"
#include "support/cancelled.h"
#include "support/uuid_value.h"

namespace fs = std::filesystem;

namespace varnholt {

namespace {

// Calling an empty std::function would throw, so reports are optional.
void tell(const IntakeReports& report, const IntakeReport& value) {
    if (report) report(value);
}

// Unpacks the archives among `locations` into `made` folders; returns what the scan reads.
std::vector<fs::path> unpackArchives(const IntakeRequest& request, const IntakeReports& report,
                                     std::vector<fs::path>& made, std::stop_token stop) {
    std::vector<fs::path> inputs;
    for (const auto& location : request.locations) {
        if (!DICOMZIP::isZIP(location)) {
            inputs.push_back(location);
            continue;
        }
        throwIfStopped(stop);
        tell(report, {.step = IntakeStep::unpacking});
        // A random name per archive keeps files of several archives apart.
        const fs::path target = request.scratchFolder / UUID::random().text();
        // Recorded before the extraction, so a half-filled folder is also removed when extract
        // throws.
        made.push_back(target);
        const auto extracted = DICOMZIP::extract(location, target, stop);
        inputs.insert(inputs.end(), extracted.begin(), extracted.end());
    }
    return inputs;
}

}  // namespace

IntakeResult runStudyIntake(const IntakeRequest& request, const IntakeReports& report, std::stop_token stop) {
    IntakeResult result;
    try {
        const std::vector<fs::path> inputs = unpackArchives(request, report, result.madeFolders, stop);

        throwIfStopped(stop);
        tell(report, {.step = IntakeStep::readingHeaders});
        const auto scanned = [&report](int done, int total) {
            tell(report, {.step = IntakeStep::scanning, .done = done, .total = total});
        };
        result.study = scanStudy(inputs, scanned, stop);

        throwIfStopped(stop);
        requireSeries(result.study);
        requireExpectedIdentity(result.study.result.documents, request.expectedStudyUID, request.expectedSeriesUID);
        // Gets the locations as requested, not the unpacked inputs.
        result.teaching = isTeachingArchive(request.locations, request.teachingDigest);
        throwIfStopped(stop);
    } catch (...) {
        removeLocations(result.madeFolders);
        throw;
    }
    return result;
}

}  // namespace varnholt
