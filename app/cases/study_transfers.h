#pragma once
// Sealing the open DICOM study into a case card and restoring it into the viewer: the
// transfers of the case store, which owns one StudyTransfers object.
//
// Both run their archive work on the shared background pool, one transfer at a time in
// the whole store: `transferID` names the attachment that is moving, `transferFraction`
// the share of its files done (only growing while it moves). The cards, the status and
// the vault are touched only on the UI thread; the background job holds the attachment,
// the files, the folders and the key by value and reaches this object only through
// queued progress updates that are dropped once it is gone or the transfer has ended.
//
// Where archives live (`archiveStorage`): normally the folder "studies" beside the vault
// under the vault key; in preview mode a folder "Ombrisk-Preview-<UUID>" of the system's
// temporary folder under a random key kept in memory only, both made on first use and the
// folder removed with this object.
//
// An operation ends with `done(error)` on the UI thread: a null error on success, else
// VaultError, DICOMError, CryptoError, std::filesystem::filesystem_error, or Cancelled
// (support/cancelled.h) when the caller's task was cancelled or the result was given up.
// Checks that fail at once call `done` before the operation returns.
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cases/case_records.h"
#include "cases/dicom_archive.h"
#include "cases/study_transfer_store.h"
#include "dicom/dicom_document.h"
#include "platform/tasks/task_handle.h"
#include "support/uuid_value.h"

namespace varnholt {

inline constexpr char kPreviewArchivePrefix[] = "Ombrisk-Preview-";
inline constexpr char kStudiesFolderName[] = "studies";

inline constexpr char kAttachSaveFailedMessage[] = "Не удалось сохранить связь с карточкой. Попробуйте ещё раз.";
inline constexpr char kRestoreRefusedMessage[] = "Выберите карточку этого исследования и дождитесь завершения импорта.";
inline constexpr char kAttachedPreviewStatus[] = "Учебная копия доступна в этой сессии.";
inline constexpr char kAttachedStatus[] = "Исследование сохранено в карточке. Оно войдёт в следующие версии репетиции.";

/// Whether the progress of `filesDone` of `count` files is passed on to the UI thread: the
/// last file always, otherwise every step-th file, the step being count / 100 for more
/// than 99 files and 1 below (so never more than 199 updates in all).
bool passesTransferProgress(int64_t filesDone, int64_t count);

/// Where the archives live and the key they are sealed under.
struct ArchiveStorage {
    std::filesystem::path root;
    std::string key;  ///< 32 bytes
};

/// The DICOM viewer and the window as a restore sees them; the shell fills it from the
/// root model and its DICOM workspace.
struct RestoreViewer {
    /// The per-process scratch folder (DICOMScratch); restored studies go into a new
    /// folder below it.
    std::filesystem::path scratchFolder;
    /// The viewer imports a study.
    std::function<bool()> busy;
    std::function<void()> stopCine;
    /// The window shows the patients section.
    std::function<bool()> showsPatients;
    /// Shows the DICOM viewer of the imaging section and opens the study restored into
    /// `directory`, which belongs to the viewer from then on; `opened` is called when the
    /// viewer's import has ended.
    std::function<void(const std::filesystem::path& directory, std::optional<std::string> preferredSeriesUID,
                       std::function<void()> opened)>
        openRestored;
};

class StudyTransfers final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(std::exception_ptr error)>;

    /// `reread` reads a document's header again before it is sealed.
    explicit StudyTransfers(StudyTransferStore& store,
                            DICOMArchive::HeaderReader reread = DICOMArchive::readHeaderAgain,
                            QObject* parent = nullptr);
    /// Cancels a running transfer and removes the preview archive folder.
    ~StudyTransfers() override;

    /// The attachment being sealed or restored; nothing when no transfer runs.
    std::optional<UUID> transferID() const { return transferID_; }
    /// The share of its files done, 0…1; 0 when no transfer runs.
    double transferFraction() const { return transferFraction_; }

    /// Seals `files` (the documents of the open study, `attachment.count` of them) into
    /// the archive of `attachment`, appends the attachment to its card and saves the
    /// vault. The card need not be the selected one. Every exit before the save succeeds
    /// leaves neither the archive folder nor the card entry.
    void attach(const DICOMAttachment& attachment, std::vector<DICOMDocument> files, const platform::TaskHandle& caller,
                Done done);
    /// Restores the study of `attachment` of the selected card into a new scratch folder
    /// and hands it to the viewer, unless the caller cancelled, another card was chosen,
    /// the viewer became busy or the window left the patients section meanwhile (the
    /// folder is then removed and the result is Cancelled).
    void restore(const DICOMAttachment& attachment, RestoreViewer viewer, const platform::TaskHandle& caller,
                 Done done);

    /// The archive folder and key of the store's mode; the folder is made when missing.
    /// Throws VaultError(keychainUnavailable) when the vault is unavailable, has no
    /// location or no readable key, and the file system's error when the folder cannot be
    /// made.
    ArchiveStorage archiveStorage();
    /// The preview archive folder, once made.
    const std::optional<std::filesystem::path>& previewFolder() const { return previewFolder_; }

signals:
    void transferIDChanged();
    void transferFractionChanged();

private:
    using Job = std::function<void(const DICOMArchive::Progress& progress, std::stop_token stop)>;
    class ProgressRelay;

    /// Runs `job` for `attachment` in the background and calls `finished` on the UI thread
    /// once it has ended, with the job's error or null.
    void runTransfer(const DICOMAttachment& attachment, Job job, const platform::TaskHandle& caller, Done finished);
    void progressed(const UUID& attachmentID, double fraction);
    void setTransferID(std::optional<UUID> id);
    void setTransferFraction(double fraction);

    StudyTransferStore& store_;
    DICOMArchive::HeaderReader reread_;
    std::optional<UUID> transferID_;
    double transferFraction_ = 0;
    platform::TaskHandle running_;
    std::shared_ptr<ProgressRelay> relay_;
    std::optional<std::filesystem::path> previewFolder_;
    std::optional<std::string> previewKey_;
};

}  // namespace varnholt
