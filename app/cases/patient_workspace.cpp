/*
 * Keeps the patient cards in memory, stores them as one sealed file and tracks the selected card
 * and its active version. Operations change a card through changeRecords, which announces the
 * change, and then call save(), which seals all the records again. start and setCabinetLink undo
 * their change when saving fails; record and review keep theirs in memory. A vault that does not
 * open turns vaultAvailable_ off, and save() then refuses to write, so the existing file stays as
 * it was. StudyTransfers works on the same state through TransferAccess.
 */
#include "cases/patient_workspace.h"

#include <QVariant>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <system_error>
#include <utility>

#include "cases/attempt_assessment.h"
#include "cases/case_vault.h"
#include "cases/sealed_box.h"
#include "cases/vault_error.h"
#include "platform/app_paths.h"
#include "simulator/complication.h"
#include "support/private_files.h"
#include "support/small_file_read.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

const QString kStoredLocally = QStringLiteral("Карточки хранятся локально в зашифрованном файле.");
const QString kVaultNotOpened =
    QStringLiteral("Локальное хранилище не открыто. Исходный файл сохранён; новая запись заблокирована.");
const QString kSyntheticExample =
    QStringLiteral("СИНТЕТИЧЕСКИЙ UI-ПРИМЕР. Карточка существует только в памяти; файл и Keychain не используются.");
const QString kSaveFailed = QStringLiteral("Не удалось сохранить карточки в локальном хранилище.");
const QString kRouteNotBuilt = QStringLiteral(
    "Сейчас исполняется только учебный маршрут M51.1, L5–S1, S1 справа. Для выбранного диагноза "
    "сохранена карточка; сценарий этого вмешательства ещё не реализован.");

constexpr char kSyntheticModelID[] = "TEST ONLY — модель не запущена";

/// The one route the simulator runs: M51.1 at L5–S1, the right S1 root, decompression,
/// with an aim written down (present and not empty; spaces count).
bool onBuiltRoute(const PatientRehearsal& card) {
    // The texts must match exactly: "L5–S1" is written with an en dash, so a card with a plain
    // hyphen is not on the route.
    return card.level == "L5–S1" && card.side == "Правая" && card.root == "S1" && card.diagnosisCode == "M51.1" &&
           card.directionID == "spine-decompression" && card.operationGoal && !card.operationGoal->empty();
}

/// One above the highest version number of `card`, 1 for a card without versions.
int64_t nextVersionNumber(const PatientRehearsal& card) {
    // Takes the highest number, not the count, so gaps never lead to a number in use: versions 1,
    // 2 and 5 give 6, not 4.
    int64_t highest = 0;
    for (const RehearsalAttempt& attempt : card.attempts) highest = std::max(highest, attempt.number);
    return highest + 1;
}

/// The version of `card` with the id `id`, if there is one (const as the card is).
template <class Card>
auto findAttempt(Card& card, const UUID& id) -> decltype(&card.attempts.front()) {
    // The pointer returned leads into card.attempts and goes stale once a version is added or
    // removed.
    const auto found = std::find_if(card.attempts.begin(), card.attempts.end(),
                                    [&](const RehearsalAttempt& attempt) { return attempt.id == id; });
    return found == card.attempts.end() ? nullptr : &*found;
}

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// Only an absent text gets the placeholder; one that is present but empty stays empty.
QString orPlaceholder(const std::optional<std::string>& text, const char* placeholder) {
    return text ? utf8(*text) : QString::fromUtf8(placeholder);
}

}  // namespace

QString caseVaultKeyService() { return QString::fromLatin1(kApplicationID) + QStringLiteral(".case-vault"); }

// Gives StudyTransfers access to the workspace's private state through the StudyTransferStore
// interface. As a nested class it may use private members; it holds only a reference, and the
// workspace owns it.
class PatientWorkspace::TransferAccess final : public StudyTransferStore {
public:
    explicit TransferAccess(PatientWorkspace& store) : store_(store) {}

    // The pointer leads into records_, so it must not be kept across a change of the records.
    const PatientRehearsal* card(const UUID& id) const override {
        for (const PatientRehearsal& card : store_.records_)
            if (card.id == id) return &card;
        return nullptr;
    }
    // Changes memory and notifies, but writes nothing; save() is a separate call. False means that
    // no card has this id, and then nothing is emitted.
    bool setStudies(const UUID& caseID, std::optional<std::vector<DICOMAttachment>> studies) override {
        for (PatientRehearsal& card : store_.records_) {
            if (card.id != caseID) continue;
            store_.changeRecords([&] { card.studies = std::move(studies); });
            return true;
        }
        return false;
    }
    std::optional<UUID> selectedID() const override { return store_.selectedID_; }
    bool save() override { return store_.save(); }
    bool vaultAvailable() const override { return store_.vaultAvailable_; }
    std::optional<std::filesystem::path> location() const override { return store_.location_; }
    bool qaMode() const override { return store_.qaMode_; }
    // Asks only for an existing key: a transfer never creates one, and key() throws a VaultError
    // when none can be had.
    std::string vaultKey() override { return store_.key(false); }
    void setStatus(const QString& status) override { store_.setStatus(status); }

private:
    PatientWorkspace& store_;
};

// StudyTransfers takes a reference to *transferAccess_, so that member must be declared before
// transfers_. TransferAccess may be given *this this early because its constructor only stores the
// reference.
PatientWorkspace::PatientWorkspace(CaseStorage storage, QSettings& preferences, bool preview)
    : keys_(std::move(storage.keys)),
      preferences_(preferences),
      status_(kStoredLocally),
      transferAccess_(std::make_unique<TransferAccess>(*this)),
      transfers_(std::make_unique<StudyTransfers>(*transferAccess_)) {
    connect(transfers_.get(), &StudyTransfers::transferIDChanged, this, &PatientWorkspace::transferIDChanged);
    connect(transfers_.get(), &StudyTransfers::transferFractionChanged, this,
            &PatientWorkspace::transferFractionChanged);
    if (preview)
        makeSyntheticCard();
    else
        openVault(storage.folder);
}

// Defined here because destroying the unique_ptr needs the complete TransferAccess, which is known
// only in this file.
PatientWorkspace::~PatientWorkspace() = default;

// Three outcomes: an empty folder path or a vault that fails to open marks the store unavailable;
// no file yet leaves it available with no cards, so the first save creates the file; a vault that
// opens fills the records.
void PatientWorkspace::openVault(const QString& folder) {
    if (folder.isEmpty()) {
        markUnavailable();
        return;
    }
    location_ = std::filesystem::path(localPath(folder)) / kCaseVaultFileName;
    // Before the first save nothing exists: nothing is read and the keyring is not asked.
    if (vaultFileExists()) {
        try {
            const auto bytes = readSmallFile(*location_, 0, std::numeric_limits<std::uintmax_t>::max());
            if (!bytes) throw VaultError(VaultError::invalidData);
            // A file exists, so a missing key has to be an error: a newly made one could not open
            // it.
            const std::string vaultKey = key(false);
            CaseVault vault = CaseVaultCodec::open(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), vaultKey);
            setRecords(std::move(vault.records));
        } catch (const std::exception&) {
            // setRecords is the last step above, so when reading, the key or decoding fails no
            // cards have been taken over. The return also skips the clean-up and the stored
            // selection.
            markUnavailable();
            return;
        }
    }
    // Saves that were cut short left their temporary copies; no other process writes here
    // while this one holds the single-instance lock. A vault that does not open keeps them.
    removeLeftoverTemporaries(*location_);
    restoreSelection();
}

// The flag falls before the status changes, so a slot of either signal already sees the store as
// unavailable.
void PatientWorkspace::markUnavailable() {
    if (vaultAvailable_) {
        vaultAvailable_ = false;
        emit vaultAvailableChanged();
    }
    setStatus(kVaultNotOpened);
}

void PatientWorkspace::restoreSelection() {
    const QVariant stored = preferences_.value(QLatin1String(kSelectedCaseKey));
    if (!stored.isValid()) return;
    // The id is not checked against the cards: if its card is gone, selected() simply returns
    // nullptr.
    setSelectedID(UUID::parse(stored.toString().toStdString()));
}

void PatientWorkspace::makeSyntheticCard() {
    // Set before anything else: from here on save() reports success without writing, and select()
    // leaves the preferences alone.
    qaMode_ = true;
    PatientRehearsal card = PatientRehearsal::make("Учебный пациент · синтетический пример", "Правая", "S1", "L5–S1",
                                                   "M51.1", "Учебная карточка радикулопатии",
                                                   "Учебный разбор декомпрессии S1 справа", "spine-decompression");
    RehearsalAttempt first = RehearsalAttempt::make(1, kSyntheticModelID);
    first.session.inject(Complication::obscuredView);
    first.session.finishForReview();
    first.reviews.push_back(
        AttemptReview::make("Синтетический пример записи разбора. Не результат клинической проверки.", true));
    RehearsalAttempt second = RehearsalAttempt::make(2, kSyntheticModelID);
    second.session.inject(Complication::duralTear);
    second.session.finishForReview();
    RehearsalAttempt third = RehearsalAttempt::make(3, kSyntheticModelID);
    // Both ids are copied before the version and the card are moved from.
    const UUID cardID = card.id;
    const UUID activeID = third.id;
    card.attempts = {std::move(first), std::move(second), std::move(third)};

    // The records come first, then the card, then the version, so slots of the later signals can
    // already find what the ids name.
    setRecords({std::move(card)});
    setSelectedID(cardID);
    setActiveAttemptID(activeID);
    setStatus(kSyntheticExample);
}

// Observed state.

void PatientWorkspace::setRecords(std::vector<PatientRehearsal> records) {
    // Replaces the whole vector, which makes pointers from selected() and active() stale.
    records_ = std::move(records);
    emit recordsChanged();
}

// Runs the change first, then emits once, so directly connected slots see the finished state.
// Those slots run before this returns; callers that go on using a card pointer rely on them not
// adding or removing cards.
template <class Change>
void PatientWorkspace::changeRecords(Change&& change) {
    change();
    emit recordsChanged();
}

void PatientWorkspace::setSelectedID(std::optional<UUID> id) {
    if (selectedID_ == id) return;
    selectedID_ = id;
    emit selectedIDChanged();
}

void PatientWorkspace::setActiveAttemptID(std::optional<UUID> id) {
    if (activeAttemptID_ == id) return;
    activeAttemptID_ = id;
    emit activeAttemptIDChanged();
}

void PatientWorkspace::setStatus(const QString& status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

void PatientWorkspace::attachDICOM(const DICOMAttachment& attachment, std::vector<DICOMDocument> files,
                                   const platform::TaskHandle& caller, StudyTransfers::Done done) {
    transfers_->attach(attachment, std::move(files), caller, std::move(done));
}

void PatientWorkspace::restoreDICOM(const DICOMAttachment& attachment, RestoreViewer viewer,
                                    const platform::TaskHandle& caller, StudyTransfers::Done done) {
    transfers_->restore(attachment, std::move(viewer), caller, std::move(done));
}

// Derived values.

const PatientRehearsal* PatientWorkspace::selected() const {
    // The card is looked up by id on each call rather than kept as a pointer, so a replaced vector
    // cannot leave the selection dangling.
    if (!selectedID_) return nullptr;
    const auto found = std::find_if(records_.begin(), records_.end(),
                                    [&](const PatientRehearsal& card) { return card.id == *selectedID_; });
    return found == records_.end() ? nullptr : &*found;
}

PatientRehearsal* PatientWorkspace::selectedCard() {
    // The cast is sound because this method is not const, so the records it reaches are not const
    // either.
    return const_cast<PatientRehearsal*>(std::as_const(*this).selected());
}

// Looks only inside the selected card: an active id that belongs to another card gives nullptr.
const RehearsalAttempt* PatientWorkspace::active() const {
    const PatientRehearsal* card = selected();
    if (!card || !activeAttemptID_) return nullptr;
    return findAttempt(*card, *activeAttemptID_);
}

// Describes the selected card for a model by its pseudonym and the fields listed here; whatever is
// added to this text reaches the model too. Without an active version the number is 0, and an
// absent code reads "не задан".
QString PatientWorkspace::modelContext() const {
    const PatientRehearsal* card = selected();
    if (!card) return QStringLiteral("Учебная сессия без карточки пациента");
    const RehearsalAttempt* version = active();
    return QStringLiteral("Псевдоним случая: ") + utf8(card->pseudonym()) + QStringLiteral("; МКБ-10 ") +
           orPlaceholder(card->diagnosisCode, "не задан") + QStringLiteral("; цель ") +
           orPlaceholder(card->operationGoal, "не задана") + QStringLiteral("; направление ") +
           orPlaceholder(card->directionID, "не выбрано") + QStringLiteral("; уровень ") + utf8(card->level) +
           QStringLiteral("; сторона ") + utf8(card->side) + QStringLiteral("; корешок ") + utf8(card->root) +
           QStringLiteral("; версия ") + QString::number(version ? version->number : 0) +
           QStringLiteral(". ФИО исключено из контекста.");
}

std::optional<AnonymousAttempt> PatientWorkspace::anonymous() const {
    const PatientRehearsal* card = selected();
    const RehearsalAttempt* version = active();
    if (!card || !version) return std::nullopt;
    return anonymousAttempt(*card, *version);
}

// Operations.

void PatientWorkspace::select(const UUID& id) {
    // For the moment between these two calls the old version id is still set, but active()
    // searches the new card and does not find it. Choosing the same card again also clears the
    // active version.
    setSelectedID(id);
    setActiveAttemptID(std::nullopt);
    if (qaMode_) return;
    preferences_.setValue(QLatin1String(kSelectedCaseKey), QString::fromStdString(id.text()));
    preferences_.sync();
}

// Adds a version, makes it active and saves. False means no selected card, an unavailable vault, a
// card off the built route, or a failed save; in the last case the card gets back its earlier
// versions.
bool PatientWorkspace::start(const QString& modelID) {
    PatientRehearsal* card = selectedCard();
    if (!card || !vaultAvailable_) return false;
    if (!onBuiltRoute(*card)) {
        setStatus(kRouteNotBuilt);
        return false;
    }
    RehearsalAttempt attempt = RehearsalAttempt::make(nextVersionNumber(*card), modelID.toStdString());
    std::vector<UUID> studyIDs;
    if (card->studies)
        for (const DICOMAttachment& study : *card->studies)
            if (study.caseID == card->id) studyIDs.push_back(study.id);
    attempt.studyIDs = std::move(studyIDs);
    attempt.cabinetLinks = card->cabinetLinks;
    // Copied out now, because the version is moved into the card below.
    const UUID attemptID = attempt.id;
    const int64_t number = attempt.number;

    changeRecords([&] { card->attempts.push_back(std::move(attempt)); });
    setActiveAttemptID(attemptID);
    if (save()) {
        setStatus(QStringLiteral("Создана версия %1 учебной репетиции").arg(number));
        return true;
    }
    // The new version was put at the end, so pop_back removes exactly that one. Afterwards no
    // version is active, even if one was before; the status text is left to save().
    changeRecords([&] { card->attempts.pop_back(); });
    setActiveAttemptID(std::nullopt);
    return false;
}

// Overwrites the active version's session, or does nothing without a card or a version. If saving
// fails the new session stays in memory, and the next successful save writes it along with the
// rest.
void PatientWorkspace::record(const TrainingSession& session) {
    PatientRehearsal* card = selectedCard();
    if (!card || !activeAttemptID_) return;
    RehearsalAttempt* version = findAttempt(*card, *activeAttemptID_);
    // A reviewed version is frozen: later sessions never overwrite what was debriefed.
    if (!version || !version->reviews.empty()) return;
    changeRecords([&] {
        version->session = session;
        version->updatedAt = Timestamp::now();
    });
    save();
}

// Debriefs any version of the selected card, active or not. The first debrief also closes that
// version to record().
void PatientWorkspace::review(const UUID& attemptID, const QString& comment, bool systemError) {
    PatientRehearsal* card = selectedCard();
    if (!card) return;
    RehearsalAttempt* version = findAttempt(*card, attemptID);
    if (!version) return;
    std::string text = comment.toStdString();
    // Trimming serves only this check: a comment of blanks is dropped, while " ok " is stored with
    // its spaces.
    if (trimmedUnicode(text).empty()) return;
    const int64_t number = version->number;
    changeRecords([&] { version->reviews.push_back(AttemptReview::make(std::move(text), systemError)); });
    if (save()) setStatus(QStringLiteral("Разбор врача сохранён в версии %1").arg(number));
}

// Refuses when the selection is no longer on `patientID`, so a link meant for one card cannot land
// on another.
bool PatientWorkspace::setCabinetLink(const CabinetLink& link, const UUID& patientID, bool add) {
    if (selectedID_ != patientID) return false;
    PatientRehearsal* card = selectedCard();
    if (!card || !vaultAvailable_) return false;
    // Kept as an optional, so undoing restores an absent list as absent, not as an empty one.
    std::optional<std::vector<CabinetLink>> previous = card->cabinetLinks;
    std::vector<CabinetLink> links = previous.value_or(std::vector<CabinetLink>{});
    // Removing before adding keeps a link from appearing twice: adding A to [A, B] gives [B, A].
    // With `add` false the link is just removed.
    std::erase(links, link);
    if (add) links.push_back(link);
    changeRecords([&] { card->cabinetLinks = std::move(links); });
    if (save()) return true;
    changeRecords([&] { card->cabinetLinks = std::move(previous); });
    return false;
}

// Writes all cards and then the selected id. False means that nothing may be written or that a
// step failed; only a failed step sets the status here.
bool PatientWorkspace::save() {
    if (qaMode_) return true;
    if (!vaultAvailable_ || !location_) return false;
    // The folder is opened before the key is asked for, so a folder that fails leaves no new key
    // behind. Only the opening matters, hence the immediate close.
    try {
        ::close(openOwnFolder(location_->parent_path(), LooseFolder::tighten, "cannot open the case vault folder"));
        // May create the key, which happens on the first save, when neither a key nor a file
        // exists.
        const std::string vaultKey = key(true);
        const std::string sealed = CaseVaultCodec::seal(CaseVault{std::string(kCaseVaultFormat), records_}, vaultKey);
        replaceWithPrivateFile(*location_, sealed, "cannot write the case vault");
    } catch (const std::exception&) {
        setStatus(kSaveFailed);
        return false;
    }
    // Reached only once the file is written, so a failed save leaves the stored selection alone.
    if (selectedID_)
        preferences_.setValue(QLatin1String(kSelectedCaseKey), QString::fromStdString(selectedID_->text()));
    else
        preferences_.remove(QLatin1String(kSelectedCaseKey));
    preferences_.sync();
    return true;
}

// The vault key.

bool PatientWorkspace::vaultFileExists() const {
    // Needs location_ to be set. symlink_status does not follow links, so a link whose target is
    // gone still counts as a file in place.
    std::error_code error;
    const std::filesystem::file_status found = std::filesystem::symlink_status(*location_, error);
    // A name that cannot even be looked at counts as present: it is never written over.
    if (error) return error != std::errc::no_such_file_or_directory;
    return found.type() != std::filesystem::file_type::not_found;
}

// Returns the stored key, or makes one when `create` allows it and nothing suggests that an
// earlier key existed. A missing key store, a failed read or a failed write ends in
// VaultError::keychainUnavailable.
std::string PatientWorkspace::key(bool create) {
    if (!keys_) throw VaultError(VaultError::keychainUnavailable);
    const QString service = caseVaultKeyService();
    const QString account = QString::fromLatin1(kCaseVaultKeyAccount);
    const KeyStore::Reading reading = keys_->read(service, account);
    if (reading.outcome == KeyStore::Outcome::found) {
        // A stored key of the wrong length is an error and is not replaced.
        if (static_cast<std::size_t>(reading.secret.size()) != kAESKeySize)
            throw VaultError(VaultError::keychainUnavailable);
        keySeen_ = true;
        return reading.secret.toStdString();
    }
    // A new key could not open what an older one sealed, so a key seen earlier in this run, or an
    // existing file, forbids making one. With `create` false the check stops before
    // vaultFileExists(), so such calls do not need location_.
    if (reading.outcome != KeyStore::Outcome::notFound || !create || keySeen_ || vaultFileExists())
        throw VaultError(VaultError::keychainUnavailable);
    std::string made;
    try {
        made = secureRandomBytes(kAESKeySize);
    } catch (const VaultError&) {
        throw VaultError(VaultError::keychainUnavailable);
    }
    // Stored before it is returned, so nothing gets sealed with a key the key store did not
    // accept.
    if (!keys_->add(service, account, QByteArray::fromStdString(made)))
        throw VaultError(VaultError::keychainUnavailable);
    keySeen_ = true;
    return made;
}

}  // namespace varnholt
