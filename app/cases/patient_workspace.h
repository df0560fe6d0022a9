#pragma once
// The store of the patient case cards: the single owner of every card with its rehearsal
// versions, doctor reviews, cabinet links and attached studies. It opens the encrypted
// case vault at start, keeps the cards in memory and rewrites the whole vault after every
// change; it remembers the selected card across starts, knows the active version of that
// card, records the simulator session into it and builds the name-free context line for
// the assistant. Everything runs on the UI thread, the keyring calls included.
//
// Three modes, fixed by the constructor: available (the vault opened, or none exists yet),
// unavailable (a vault exists but cannot be opened, or there is no folder for it: every
// write is refused and the file stays as it is), and preview ("--qa-patient": one
// synthetic card in memory; no file, keyring item or preference is read or written).
#include <QObject>
#include <QSettings>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_records.h"
#include "cases/study_transfers.h"
#include "platform/key_store.h"
#include "simulator/anonymous_attempt.h"
#include "simulator/training_session.h"
#include "support/uuid_value.h"

namespace varnholt {

/// The vault file in the store's folder.
inline constexpr char kCaseVaultFileName[] = "patient-cases.aesgcm";
/// The keyring account of the vault key; its service is caseVaultKeyService().
inline constexpr char kCaseVaultKeyAccount[] = "local-aes-256";
/// The preference that holds the selected card's id as upper-case UUID text.
inline constexpr char kSelectedCaseKey[] = "corvasseSelectedCase";

/// The application id followed by ".case-vault".
QString caseVaultKeyService();

/// Where the store keeps its cards.
struct CaseStorage {
    QString folder;                  ///< the vault's folder (the program's support folder); empty: none
    std::shared_ptr<KeyStore> keys;  ///< the keyring that holds the vault key; null: none
};

class PatientWorkspace final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<PatientRehearsal> records READ records WRITE setRecords NOTIFY recordsChanged)
    Q_PROPERTY(std::optional<UUID> selectedID READ selectedID WRITE setSelectedID NOTIFY selectedIDChanged)
    Q_PROPERTY(
        std::optional<UUID> activeAttemptID READ activeAttemptID WRITE setActiveAttemptID NOTIFY activeAttemptIDChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(bool vaultAvailable READ vaultAvailable NOTIFY vaultAvailableChanged)
    Q_PROPERTY(std::optional<UUID> transferID READ transferID NOTIFY transferIDChanged)
    Q_PROPERTY(double transferFraction READ transferFraction NOTIFY transferFractionChanged)

public:
    /// Opens the vault in `storage.folder` with the key of `storage.keys`, or, with
    /// `preview`, builds the synthetic card. A vault that opens (or none yet) has the
    /// temporary copies of saves that were cut short removed from its folder. `preferences` holds the selection and must
    /// outlive the store.
    PatientWorkspace(CaseStorage storage, QSettings& preferences, bool preview);
    /// Cancels a running study transfer and removes the preview archive folder, when one
    /// was made.
    ~PatientWorkspace() override;

    // Observed state. Every setter but setRecords emits only on change.
    /// All cards in the order they were added. Pointers and references into the list are
    /// valid until the next change of the records.
    const std::vector<PatientRehearsal>& records() const { return records_; }
    /// Replaces the cards; always emits recordsChanged.
    void setRecords(std::vector<PatientRehearsal> records);
    std::optional<UUID> selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<UUID> id);
    std::optional<UUID> activeAttemptID() const { return activeAttemptID_; }
    void setActiveAttemptID(std::optional<UUID> id);
    QString status() const { return status_; }
    void setStatus(const QString& status);
    /// False when the vault exists but failed to open: every write is then refused.
    bool vaultAvailable() const { return vaultAvailable_; }
    /// The attachment whose study is being sealed or restored; nothing when none is.
    std::optional<UUID> transferID() const { return transfers_->transferID(); }
    /// The share of the running transfer's files done, 0…1.
    double transferFraction() const { return transfers_->transferFraction(); }

    // Unobserved state.
    /// The vault file; nothing when the store has no folder.
    const std::optional<std::filesystem::path>& location() const { return location_; }
    bool qaMode() const { return qaMode_; }
    /// The preview mode's archive folder, once made; it is removed with the store.
    const std::optional<std::filesystem::path>& temporaryVault() const { return transfers_->previewFolder(); }

    // Derived values, computed on every read.
    /// The card whose id is the selected id; null when none is selected or none matches.
    const PatientRehearsal* selected() const;
    /// The version of the selected card whose id is the active id; null when none.
    const RehearsalAttempt* active() const;
    /// The name-free line about the selected card for the assistant.
    QString modelContext() const;
    /// The name-free record of the selected card's active version.
    std::optional<AnonymousAttempt> anonymous() const;

    /// Selects the card `id` (not checked against the records) with no active version,
    /// and remembers it outside preview mode. The vault is not rewritten.
    void select(const UUID& id);
    /// Makes the next version of the selected card, numbered one above its highest, and
    /// makes it active. False when no card is selected, the vault is unavailable, the card
    /// is not on the one route the simulator runs (the status says so) or the save fails
    /// (the version is taken back).
    bool start(const QString& modelID);
    /// Keeps `session` as the journal of the active version, unless that version has a
    /// review; saves, and keeps the change in memory when the save fails.
    void record(const TrainingSession& session);
    /// Appends a doctor review to the version `attemptID` of the selected card; a comment
    /// of white space only is ignored, any other is kept exactly as given.
    void review(const UUID& attemptID, const QString& comment, bool systemError);
    /// Adds (moved to the end, one copy) or removes `link` on the selected card
    /// `patientID`. False for a card that is not the selected one, an unavailable vault or
    /// a failed save (the links are put back).
    bool setCabinetLink(const CabinetLink& link, const UUID& patientID, bool add);

    /// Rewrites the vault with all cards and remembers the selection. True without
    /// writing in preview mode; false, without touching disk or keyring, when the vault is
    /// unavailable; false with the status saying so when the write fails, in which case the
    /// vault on disk is the one before.
    bool save();

    // Study transfers (study_transfers.h): one at a time in the whole store.
    /// Seals the documents of the open study into the card `attachment.caseID` and
    /// records the attachment in it.
    void attachDICOM(const DICOMAttachment& attachment, std::vector<DICOMDocument> files,
                     const platform::TaskHandle& caller, StudyTransfers::Done done);
    /// Restores a study of the selected card into the viewer.
    void restoreDICOM(const DICOMAttachment& attachment, RestoreViewer viewer, const platform::TaskHandle& caller,
                      StudyTransfers::Done done);

signals:
    void recordsChanged();
    void selectedIDChanged();
    void activeAttemptIDChanged();
    void statusChanged();
    void vaultAvailableChanged();
    void transferIDChanged();
    void transferFractionChanged();

private:
    void openVault(const QString& folder);
    void makeSyntheticCard();
    void restoreSelection();
    void markUnavailable();
    /// The vault key, 32 bytes. With `create`, a missing item is made — but only while no
    /// vault file exists and no key was seen in this process: a vault, or archives sealed
    /// under an earlier key, must never end up under a new one. Throws
    /// VaultError(keychainUnavailable) on every other outcome.
    std::string key(bool create);
    bool vaultFileExists() const;
    PatientRehearsal* selectedCard();
    /// Runs `change`, which changes the cards in place, and emits recordsChanged.
    template <class Change>
    void changeRecords(Change&& change);

    std::shared_ptr<KeyStore> keys_;
    QSettings& preferences_;

    std::vector<PatientRehearsal> records_;
    std::optional<UUID> selectedID_;
    std::optional<UUID> activeAttemptID_;
    QString status_;
    bool vaultAvailable_ = true;
    std::optional<std::filesystem::path> location_;
    bool qaMode_ = false;
    bool keySeen_ = false;  ///< a vault key was read or made by this store

    /// What the transfers see of this store.
    class TransferAccess;
    std::unique_ptr<TransferAccess> transferAccess_;
    /// Last, so that it goes first: a running transfer is cancelled before the store goes.
    std::unique_ptr<StudyTransfers> transfers_;
};

}  // namespace varnholt
