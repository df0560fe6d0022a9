/*
 * Seals the documents of a study into an archive folder, or unpacks such a folder for the viewer,
 * and keeps card, vault and disk in step when something fails. Both operations check their
 * preconditions, get a folder and key from archiveStorage, and hand a job to runTransfer, which
 * marks the object as occupied and runs the job in the background. Progress travels from the job
 * through ProgressRelay back to the UI thread. When the job ends, the occupied state is cleared
 * first, and then the operation's own callback checks the situation again before it commits or
 * removes the result.
 */
#include "cases/study_transfers.h"

#include <unistd.h>

#include <QMetaObject>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

#include "cases/sealed_box.h"
#include "cases/vault_error.h"
#include "dicom/dicom_error.h"
#include "platform/tasks/background.h"
#include "support/cancelled.h"
#include "support/private_files.h"

namespace varnholt {

namespace fs = std::filesystem;

// The step uses integer division: 250 files give a step of 2, so counts 2, 4 and so on up to 250
// pass, while 199 files still give a step of 1. The step is at least 1, so the remainder below
// cannot divide by zero.
bool passesTransferProgress(int64_t filesDone, int64_t count) {
    if (filesDone == count) return true;
    const int64_t step = count > 99 ? count / 100 : 1;
    return filesDone % step == 0;
}

/// Carries progress from the background job to the UI thread for as long as the
/// transfers object lives: the destructor detaches it, and updates already posted die
/// with the object.
class StudyTransfers::ProgressRelay {
public:
    explicit ProgressRelay(StudyTransfers* owner) : owner_(owner) {}

    // Takes the same mutex as post, so once this returns no worker can still be using the owner
    // pointer. That is why the destructor calls it first.
    void detach() {
        const std::lock_guard lock(mutex_);
        owner_ = nullptr;
    }

    /// From any thread.
    void post(const UUID& attachmentID, double fraction) {
        // Held until the update is queued; otherwise the owner could be destroyed between the null
        // check and invokeMethod.
        const std::lock_guard lock(mutex_);
        if (!owner_) return;
        // The raw owner pointer in the lambda is sound because Qt discards queued calls whose
        // receiver has been destroyed.
        QMetaObject::invokeMethod(
            owner_, [owner = owner_, attachmentID, fraction] { owner->progressed(attachmentID, fraction); },
            Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    StudyTransfers* owner_;
};

namespace {

std::exception_ptr vaultError(VaultError::Case which) { return std::make_exception_ptr(VaultError(which)); }

// The error_code overload keeps a failed removal from throwing, so cleanup works in the destructor
// and does not replace the error being reported.
void removeQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Both ids must match, so an entry that carries another card's id does not count. A card without a
// study list holds nothing.
bool holdsStudy(const PatientRehearsal& card, const DICOMAttachment& attachment) {
    if (!card.studies) return false;
    return std::any_of(card.studies->begin(), card.studies->end(), [&](const DICOMAttachment& study) {
        return study.id == attachment.id && study.caseID == attachment.caseID;
    });
}

}  // namespace

StudyTransfers::StudyTransfers(StudyTransferStore& store, DICOMArchive::HeaderReader reread, QObject* parent)
    : QObject(parent), store_(store), reread_(std::move(reread)), relay_(std::make_shared<ProgressRelay>(this)) {}

StudyTransfers::~StudyTransfers() {
    relay_->detach();
    running_.cancel();
    if (previewFolder_) removeQuietly(*previewFolder_);
}

ArchiveStorage StudyTransfers::archiveStorage() {
    if (!store_.vaultAvailable()) throw VaultError(VaultError::keychainUnavailable);
    if (store_.qaMode()) {
        if (!previewFolder_) {
            const fs::path folder =
                fs::temp_directory_path() / (std::string(kPreviewArchivePrefix) + UUID::random().text());
            createPrivateFolder(folder, "cannot create the preview archive folder");
            previewFolder_ = folder;  // removed with this object even when the key cannot be made
            previewKey_ = secureRandomBytes(kAESKeySize);
        }
        // Reached with a folder but no key when an earlier call threw while making the key; later
        // calls skip the creation block and are refused here.
        if (!previewFolder_ || !previewKey_) throw VaultError(VaultError::keychainUnavailable);
        return {*previewFolder_, *previewKey_};
    }
    const std::optional<fs::path> location = store_.location();
    if (!location) throw VaultError(VaultError::keychainUnavailable);
    // Read before the folder is touched, so an unreadable key leaves no new studies folder behind.
    std::string key = store_.vaultKey();
    const fs::path root = location->parent_path() / kStudiesFolderName;
    ::close(openOwnFolder(root, LooseFolder::tighten, "cannot create the studies folder"));
    return {root, std::move(key)};
}

void StudyTransfers::attach(const DICOMAttachment& attachment, std::vector<DICOMDocument> files,
                            const platform::TaskHandle& caller, Done done) {
    // A running transfer must be refused here, since a second one would overwrite running_ and the
    // published id and fraction.
    if (transferID_ || !store_.card(attachment.caseID)) return done(vaultError(VaultError::invalidData));
    ArchiveStorage storage;
    try {
        storage = archiveStorage();
    } catch (...) {
        return done(std::current_exception());
    }
    // The cleanup below removes exactly this path, so it has to stay the folder that the archive
    // uses for this attachment id.
    const fs::path sealed = storage.root / attachment.id.text();
    Job job = [attachment, files = std::move(files), storage, reread = reread_](const DICOMArchive::Progress& progress,
                                                                                std::stop_token stop) {
        DICOMArchive::seal(attachment, files, storage.root, storage.key, progress, stop, reread);
    };
    runTransfer(attachment, std::move(job), caller,
                [this, attachment, sealed, caller, done = std::move(done)](std::exception_ptr error) {
                    // The archive operation has removed its own partial folder.
                    if (error) return done(error);
                    // From here on, every exit before the saved card takes the sealed folder away.
                    const auto fail = [&](std::exception_ptr failure) {
                        removeQuietly(sealed);
                        done(failure);
                    };
                    // The caller may cancel after the job has finished sealing, in which case the
                    // job itself reports no error.
                    if (caller.cancelled()) return fail(std::make_exception_ptr(Cancelled{}));
                    // Looked up anew: the cards may have changed during the transfer.
                    const PatientRehearsal* card = store_.card(attachment.caseID);
                    if (!card) return fail(vaultError(VaultError::invalidData));
                    // Kept as an optional so that a rollback restores a card without a list to
                    // that state, not to an empty list.
                    const std::optional<std::vector<DICOMAttachment>> previous = card->studies;
                    std::vector<DICOMAttachment> studies = previous.value_or(std::vector<DICOMAttachment>{});
                    studies.push_back(attachment);
                    if (!store_.setStudies(attachment.caseID, std::move(studies)))
                        return fail(vaultError(VaultError::invalidData));
                    // The card is changed in memory before the save, so a failed save has to put
                    // the old list back before the sealed folder is removed; otherwise the card
                    // would name an archive that is gone.
                    if (!store_.save()) {
                        // The store's status keeps its own message about the failed save.
                        store_.setStudies(attachment.caseID, previous);
                        return fail(std::make_exception_ptr(DICOMError(kAttachSaveFailedMessage)));
                    }
                    store_.setStatus(store_.qaMode() ? kAttachedPreviewStatus : kAttachedStatus);
                    done(nullptr);
                });
}

void StudyTransfers::restore(const DICOMAttachment& attachment, RestoreViewer viewer,
                             const platform::TaskHandle& caller, Done done) {
    const std::optional<UUID> selectedID = store_.selectedID();
    const PatientRehearsal* selected = selectedID ? store_.card(*selectedID) : nullptr;
    // An empty selection compares unequal to the case id, so having no selected card is refused as
    // well.
    if (transferID_ || viewer.busy() || selectedID != attachment.caseID || !selected ||
        !holdsStudy(*selected, attachment))
        return done(std::make_exception_ptr(DICOMError(kRestoreRefusedMessage)));
    ArchiveStorage storage;
    fs::path destination;
    try {
        storage = archiveStorage();
        // Just a path at this point; the random name keeps restores of the same study apart.
        destination = viewer.scratchFolder / UUID::random().text();
    } catch (...) {
        return done(std::current_exception());
    }
    // Comes after all the checks, so a refused restore leaves playback alone.
    viewer.stopCine();
    Job job = [attachment, storage, destination](const DICOMArchive::Progress& progress, std::stop_token stop) {
        DICOMArchive::restore(attachment, storage.root, destination, storage.key, progress, stop);
    };
    runTransfer(attachment, std::move(job), caller,
                [this, attachment, destination, viewer = std::move(viewer), caller,
                 done = std::move(done)](std::exception_ptr error) {
                    // The archive operation has removed its destination.
                    if (error) return done(error);
                    // The user could go on working while the job ran, so the conditions are tested
                    // again before the viewer is changed.
                    if (caller.cancelled() || store_.selectedID() != attachment.caseID || viewer.busy() ||
                        !viewer.showsPatients()) {
                        removeQuietly(destination);
                        return done(std::make_exception_ptr(Cancelled{}));
                    }
                    viewer.openRestored(destination, attachment.preferredSeriesUID, [done] { done(nullptr); });
                });
}

void StudyTransfers::runTransfer(const DICOMAttachment& attachment, Job job, const platform::TaskHandle& caller,
                                 Done finished) {
    setTransferID(attachment.id);
    setTransferFraction(0);
    running_ = platform::TaskHandle::make(caller.token());

    // Captures the relay and copies of the id and count instead of this, because the job may
    // outlive the object. The count check guards the division: 50 of 200 files posts 0.25.
    DICOMArchive::Progress progress = [relay = relay_, id = attachment.id, count = attachment.count](int64_t done) {
        if (count > 0 && passesTransferProgress(done, count))
            relay->post(id, static_cast<double>(done) / static_cast<double>(count));
    };
    // Shared by success and failure. The state is reset before finished runs, so a callback may
    // start the next transfer at once without having its id and fraction wiped afterwards.
    const auto end = [this, finished = std::move(finished)](std::exception_ptr error) {
        running_ = {};
        setTransferID(std::nullopt);
        setTransferFraction(0);
        finished(error);
    };
    platform::runInBackground(
        this, running_,
        std::function<void(std::stop_token)>(
            [job = std::move(job), progress = std::move(progress)](std::stop_token stop) { job(progress, stop); }),
        std::function<void()>([end] { end(nullptr); }),
        std::function<void(std::exception_ptr)>([end](std::exception_ptr error) { end(error); }));
}

void StudyTransfers::progressed(const UUID& attachmentID, double fraction) {
    if (transferID_ != attachmentID) return;  // a late update of a finished transfer
    // Taking the maximum keeps the bar from moving back: after 0.5, an update of 0.4 that arrives
    // late changes nothing and emits no signal.
    setTransferFraction(std::max(transferFraction_, fraction));
}

void StudyTransfers::setTransferID(std::optional<UUID> id) {
    if (transferID_ == id) return;
    transferID_ = id;
    emit transferIDChanged();
}

void StudyTransfers::setTransferFraction(double fraction) {
    if (transferFraction_ == fraction) return;
    transferFraction_ = fraction;
    emit transferFractionChanged();
}

}  // namespace varnholt
