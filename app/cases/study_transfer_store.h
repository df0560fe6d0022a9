#pragma once
// What the study transfers need of the case store that owns them. Every call comes on the
// UI thread, the store's thread.
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_records.h"
#include "support/uuid_value.h"

namespace varnholt {

class StudyTransferStore {
public:
    virtual ~StudyTransferStore() = default;

    /// The card with this id; null when there is none.
    virtual const PatientRehearsal* card(const UUID& id) const = 0;
    /// Replaces the studies of the card `caseID` in memory (and tells the store's
    /// observers); false when the card is gone. The vault is not rewritten.
    virtual bool setStudies(const UUID& caseID, std::optional<std::vector<DICOMAttachment>> studies) = 0;
    virtual std::optional<UUID> selectedID() const = 0;
    /// Rewrites the vault with all cards; false (with the status saying so) when it fails.
    virtual bool save() = 0;
    /// False when the vault exists but could not be opened.
    virtual bool vaultAvailable() const = 0;
    /// The vault file; nothing when the store has no folder.
    virtual std::optional<std::filesystem::path> location() const = 0;
    /// Preview mode ("--qa-patient"): nothing is read from or written to the vault, its
    /// folder or the keyring.
    virtual bool qaMode() const = 0;
    /// The 32-byte vault key, read without creating it. Throws
    /// VaultError(keychainUnavailable) when it cannot be read or there is none.
    virtual std::string vaultKey() = 0;
    virtual void setStatus(const QString& status) = 0;
};

}  // namespace varnholt
