// The teaching volumes of the imaging section: one sequence of the teaching lesson in the
// resource bundle, or a NIfTI-1 file the user chose.

#include <exception>
#include <filesystem>

#include "lesson/bounded_file.h"
#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "lesson/lesson_volume.h"
#include "lesson/mri_lesson.h"
#include "nifti/nifti_volume.h"
#include "platform/app_paths.h"
#include "platform/failure_text.h"
#include "platform/tasks/background.h"
#include "platform/utf8_text.h"
#include "shell/lab_model.h"

namespace varnholt {

namespace {

/// The largest lesson file that is read.
constexpr std::uintmax_t kLessonFileMaximumBytes = 16 * 1024 * 1024;

/// The resource's path, or the no-such-file failure.
std::filesystem::path resourcePath(const ResourceBundle& resources, const QString& name, const QString& extension) {
    // The bundle answers with an optional path. Turning an absent one into an exception lets
    // callers treat a missing resource like any other lesson failure.
    const auto path = resources.path(name, extension);
    if (!path) throw LessonError(lesson_text::kNoSuchFile);
    return localPath(*path);
}

// Reads and decodes the lesson description on the calling thread. An empty result of the bounded
// read is reported as malformed data.
OpenMRILesson readLesson(const ResourceBundle& resources) {
    const auto bytes = readBoundedFile(resourcePath(resources, QStringLiteral("mri-lesson"), QStringLiteral("json")),
                                       kLessonFileMaximumBytes);
    if (!bytes) throw LessonError(lesson_text::kDataMalformed);
    // The view borrows `bytes`, which ends with this function, so the decoded lesson has to own
    // whatever text it keeps.
    return decodeMRILesson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

QString lessonProvenance(const QString& sequence) {
    return platform::utf8Text(lesson_text::kLessonProvenancePrefix) + sequence +
           platform::utf8Text(lesson_text::kLessonLicence) + platform::utf8Text(lesson_text::kDatasetCredit);
}

// An absent failure text becomes an empty string, so a failed request still sets an error; for a
// lesson that leaves the prefix alone.
QString failureOf(const std::exception_ptr& failure) {
    return platform::failureText(failure, platform::utf8Text(lesson_text::kFileUnreadable)).value_or(QString());
}

}  // namespace

// Opens a request and returns its number. If 4 was the last number, this returns 5, and an outcome
// carrying 4 is ignored from then on. The volume already shown is not cleared here, nor on
// failure, so it stays until a new one succeeds.
std::uint64_t LabModel::beginVolumeRequest() {
    setImagingFormat(QStringLiteral("nifti"));
    setVolumeError(std::nullopt);
    setImportingVolume(true);
    return ++volumeRequest_;
}

// The single exit of both loaders, for success and failure alike. Each number from
// beginVolumeRequest() has to end up here, or the busy flag stays set. A null `volume` means
// failure.
void LabModel::endVolumeRequest(std::uint64_t request, std::shared_ptr<const NiftiVolume> volume,
                                const QString& provenance, const std::optional<QString>& error) {
    if (request != volumeRequest_) return;  // a later request owns the outcome and the busy flag
    if (volume) {
        setVolume(std::move(volume));
        setVolumeProvenance(provenance);
    } else {
        setVolumeError(error);
    }
    // Lowered after the outcome is stored, so code reacting to the flag already sees the new
    // volume or error.
    setImportingVolume(false);
}

// Works in two stages: the description and the packed file's path are resolved at once, then the
// unpacking goes to the background. A failure in either stage gets the same prefix and ends the
// same request.
void LabModel::loadMRILesson(const QString& sequence) {
    const std::uint64_t request = beginVolumeRequest();
    const QString prefix = platform::utf8Text(lesson_text::kLessonFailurePrefix);
    std::filesystem::path packed;
    OpenMRILessonVolume entry;
    try {
        const OpenMRILesson lesson = readLesson(resources_);
        entry = lessonVolume(lesson, sequence.toStdString());
        packed = resourcePath(resources_, QString::fromStdString(entry.resource), QStringLiteral("corvassevolume"));
    } catch (...) {
        // current_exception() is valid only inside this handler, so the text is made here.
        endVolumeRequest(request, nullptr, {}, prefix + failureOf(std::current_exception()));
        return;
    }
    platform::runInBackground<NiftiVolume>(
        this, platform::TaskHandle::make(),
        [packed, entry](std::stop_token) { return unpackLessonVolume(packed, entry); },
        [this, request, sequence](NiftiVolume volume) {
            endVolumeRequest(request, std::make_shared<const NiftiVolume>(std::move(volume)),
                             lessonProvenance(sequence), std::nullopt);
        },
        [this, request, prefix](std::exception_ptr failure) {
            endVolumeRequest(request, nullptr, {}, prefix + failureOf(failure));
        });
}

// Follows the same request protocol as the lesson loader, but its failure texts carry no prefix.
void LabModel::importVolume(const QString& path) {
    const std::uint64_t request = beginVolumeRequest();
    const std::filesystem::path file = localPath(path);
    try {
        // Refused before anything is read: a file above the limit, or not a regular file.
        checkImportableFile(file);
    } catch (...) {
        endVolumeRequest(request, nullptr, {}, failureOf(std::current_exception()));
        return;
    }
    // Reading can still fail after the check above, for instance if the file has changed since, so
    // the failure callback is needed as well.
    platform::runInBackground<NiftiVolume>(
        this, platform::TaskHandle::make(), [file](std::stop_token) { return readImportedVolume(file); },
        [this, request](NiftiVolume volume) {
            endVolumeRequest(request, std::make_shared<const NiftiVolume>(std::move(volume)),
                             platform::utf8Text(lesson_text::kImportProvenance), std::nullopt);
        },
        [this, request](std::exception_ptr failure) { endVolumeRequest(request, nullptr, {}, failureOf(failure)); });
}

}  // namespace varnholt
