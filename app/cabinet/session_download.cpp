// A checked download: the size and digest the file must meet, a private folder beside the
// destination for the payload, and the move into place that never replaces a file.
#include <stdio.h>  // renameat2

#include <cerrno>
#include <fcntl.h>
#include <system_error>

#include "cabinet/allowed_paths.h"
#include "cabinet/cabinet_identifiers.h"
#include "cabinet/session_core.h"
#include "support/cancelled.h"
#include "support/private_files.h"
#include "support/uuid_value.h"

namespace varnholt::cabinet_session {

namespace {

constexpr std::string_view kOwnFiles = "/patient/files/";
constexpr std::string_view kDoctorDocuments = "/doctor/patients/";

// Trailing slashes are cut first: "/patient/files/ab12/" and "/patient/files/ab12" both give
// "ab12".
std::string lastPart(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// The caller's values must agree with those the service confirmed for the file.
void requireAgreement(const CabinetFile& file, const std::optional<int64_t>& bytes,
                      const std::optional<std::string>& sha256) {
    // A value the caller left out agrees with anything. With 2048 bytes confirmed, an expected
    // 4096 is refused before the transfer begins.
    if ((bytes && *bytes != file.bytes) || (sha256 && *sha256 != file.sha256)) refuse(SessionFailure::integrity);
}

void checkCallerValues(const std::optional<int64_t>& bytes, const std::optional<std::string>& sha256) {
    // Absent values pass. A given size must lie between 1 and kCabinetDownloadLimit, and a given
    // digest must have exactly 64 characters.
    if (bytes && *bytes < 1) refuse(SessionFailure::integrity);
    if (bytes && *bytes > kCabinetDownloadLimit) refuse(SessionFailure::tooLarge);
    if (sha256 && (sha256->size() != 64 || !isLowerHex(*sha256))) refuse(SessionFailure::integrity);
}

void checkDestination(const std::filesystem::path& destination) {
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at the destination counts as
    // existing and is refused.
    const auto status = std::filesystem::symlink_status(destination, error);
    if (!destination.is_absolute() || !destination.has_filename() || std::filesystem::exists(status))
        refuse(SessionFailure::localStorage);
}

/// Moves `from` to `to`; a file that appeared at `to` meanwhile is kept, never replaced.
void moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // RENAME_NOREPLACE makes the existence test and the move one atomic step. The earlier
    // checkDestination only fails early; a file created during the transfer is caught here.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        refuse(SessionFailure::localStorage);
}

/// A cabinet failure or a cancellation stays what it is; anything else the disk did.
std::exception_ptr storageFailure(std::exception_ptr error) {
    // Rethrowing is the way to sort an exception_ptr by type. `error` must not be null, which the
    // caller tests first.
    try {
        std::rethrow_exception(error);
    } catch (const SessionError&) {
        return error;
    } catch (const Cancelled&) {
        return error;
    } catch (...) {
        return failure(SessionFailure::localStorage);
    }
}

}  // namespace

void SessionCore::download(std::string path, std::filesystem::path destination, std::optional<int64_t> expectedBytes,
                           std::optional<std::string> expectedSHA256, const platform::TaskHandle& task,
                           Report<bool> report) {
    const Fail fail = report.fail();
    guarded(fail, [&] {
        if (!allowedFile(path)) refuse(SessionFailure::invalidRoute);
        if (!subject) refuse(SessionFailure::sessionExpired);
        // Remembers the scope in which the access checks below hold. resetImageAccess() raises the
        // number, so if it goes from 7 to 8 while a reply is awaited, the later comparisons end
        // this download.
        const uint64_t scope = imageScope;
        auto core = shared_from_this();
        // What remains once the size and digest are chosen.
        auto start = [core, task, path, destination, scope, report](std::optional<int64_t> bytes,
                                                                    std::optional<std::string> sha256) {
            // May throw: `start` runs either under guarded or inside the receipt callback, and
            // both pass the exception to `fail`.
            checkDestination(destination);
            core->transfer(task, path, destination, CabinetOutput{{}, bytes, std::move(sha256)}, scope, report);
        };
        if (path.starts_with(kOwnFiles)) {
            const auto listed = ownFiles.find(path);
            if (listed == ownFiles.end() || lastPart(path).empty()) refuse(SessionFailure::accessDenied);
            // A copy, since resetImageAccess() may empty ownFiles while the receipt request is
            // under way.
            const CabinetFile file = listed->second;
            if (file.sha256) {
                requireAgreement(file, expectedBytes, expectedSHA256);
                checkCallerValues(expectedBytes, expectedSHA256);
                // Passes on the listed values rather than the caller's, so a caller who gave none
                // still has size and digest set for the transfer.
                return start(file.bytes, file.sha256);
            }
            // Listed on the gallery page only: its upload receipt confirms size and digest.
            auto receipt = [core, scope, file, expectedBytes, expectedSHA256, start](CabinetReply reply) {
                if (core->imageScope != scope) throw Cancelled{};
                const CabinetFile confirmed = verifiedReceipt(reply.body, file);
                requireAgreement(confirmed, expectedBytes, expectedSHA256);
                checkCallerValues(expectedBytes, expectedSHA256);
                start(confirmed.bytes, confirmed.sha256);
            };
            return request(task, Call::json("/api/patient/uploads/" + lastPart(path) + "/"), std::move(receipt), fail);
        }
        // Doctor documents must have been handed out in the current scope. Other allowed paths go
        // on with only the caller's expectations, which may both be absent.
        if (path.starts_with(kDoctorDocuments) && !doctorFiles.contains(path)) refuse(SessionFailure::accessDenied);
        checkCallerValues(expectedBytes, expectedSHA256);
        start(expectedBytes, expectedSHA256);
    });
}

void SessionCore::transfer(const platform::TaskHandle& task, std::string path, std::filesystem::path destination,
                           CabinetOutput output, uint64_t scope, Report<bool> report) {
    // Being in the destination's own directory lets the final step be a plain rename, which cannot
    // cross file systems. The random name keeps simultaneous downloads apart.
    const std::filesystem::path folder = destination.parent_path() / (".private-" + UUID::random().text());
    try {
        createPrivateFolder(folder, "Не удалось создать папку загрузки");
    } catch (const std::exception&) {
        // Thrown rather than reported, because `ended` does not exist yet; the caller's guard
        // turns it into the single report.
        refuse(SessionFailure::localStorage);
    }
    // The folder goes with everything in it however the download ends.
    auto ended = [folder, report](std::exception_ptr error) {
        // Serves as both the success ending and the failure callback. On success the payload has
        // already been moved out, so only the leftover folder goes; a failed removal does not
        // change the reported result.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (error)
            report.error(storageFailure(error));
        else
            report.value(true);
    };
    output.file = folder / "payload";
    // Kept separately because `output` is moved into the call on the next line.
    const std::filesystem::path payload = output.file;
    Call call = Call::file(std::move(path), std::move(output));
    request(
        task, std::move(call),
        [core = shared_from_this(), task, scope, payload, destination, ended](CabinetReply) {
            // The last check before the file becomes visible. This runs on the queue, so no scope
            // reset can slip in between it and the move. Throwing leads to `ended`, which deletes
            // the payload.
            if (task.cancelled() || core->imageScope != scope) throw Cancelled{};
            moveIntoPlace(payload, destination);
            ended(nullptr);
        },
        ended);
}

}  // namespace varnholt::cabinet_session
