// The study transfers of the case store: the progress throttle, sealing a study into a
// card and restoring it into the viewer with every refusal and give-up, one transfer at a
// time, cancellation, and the preview mode's temporary archives.
#include "cases/study_transfers.h"

#include <sys/stat.h>

#include <QThreadPool>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cases/vault_error.h"
#include "dicom/dicom_error.h"
#include "spin_until.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;
using platform::TaskHandle;

constexpr char kSaveFailedStatus[] = "Не удалось сохранить карточки в локальном хранилище.";

// ---- the progress throttle ----

std::vector<int64_t> passedUpdates(int64_t count) {
    // Offers the throttle each file number from 1 to `count`, in order, and keeps the ones it lets
    // through. Counting starts at 1 because the number stands for files already done.
    std::vector<int64_t> passed;
    for (int64_t done = 1; done <= count; ++done)
        if (passesTransferProgress(done, count)) passed.push_back(done);
    return passed;
}

// The multiples of `step` up to `last`. The end itself is included only when it is a multiple:
// everyStep(10, 1005) would stop at 1000.
std::vector<int64_t> everyStep(int64_t step, int64_t last) {
    std::vector<int64_t> numbers;
    for (int64_t done = step; done <= last; done += step) numbers.push_back(done);
    return numbers;
}

TEST(TransferProgressThrottle, PassesEveryStepAndTheLastFile) {
    struct Case {
        int64_t count;
        std::vector<int64_t> passed;
    };
    // 1005 is not a multiple of 10, so the regular steps end at 1000. The last file must still
    // pass, or the progress would stop short of the full count.
    std::vector<int64_t> ofOneThousandAndFive = everyStep(10, 1000);
    ofOneThousandAndFive.push_back(1005);
    // The expected lists fit a step of count / 100 in whole division, but at least 1: 99 and 199
    // give 1, 200 and 250 give 2, 1005 gives 10. The pairs 99/100 and 199/200 sit on either side
    // of a boundary.
    const Case cases[] = {
        {1, {1}},
        {99, everyStep(1, 99)},
        {100, everyStep(1, 100)},
        {199, everyStep(1, 199)},
        {200, everyStep(2, 200)},
        {250, everyStep(2, 250)},
        {1000, everyStep(10, 1000)},
        {1005, ofOneThousandAndFive},
    };
    for (const Case& c : cases) EXPECT_EQ(passedUpdates(c.count), c.passed) << c.count;
    // 199 is the worst case, since its step is still 1 and all 199 files pass. With a step of 2, a
    // count of 299 gives 149 even numbers plus the last file, 150 in all.
    for (const int64_t count : {199, 299, 50'000, 19'999}) EXPECT_LE(passedUpdates(count).size(), 199u) << count;
}

// ---- the store, the viewer and a study ----

class FakeStore final : public StudyTransferStore {
public:
    // The pointer leads into `cards`, so erasing a card or assigning the vector anew makes it
    // invalid. An unknown id gives null.
    const PatientRehearsal* card(const UUID& id) const override {
        for (const PatientRehearsal& c : cards)
            if (c.id == id) return &c;
        return nullptr;
    }
    // Replaces the whole list rather than adding to it, and nullopt takes the list away. False
    // means that the card no longer exists, which the tests bring about by erasing it in the
    // middle of a transfer.
    bool setStudies(const UUID& caseID, std::optional<std::vector<DICOMAttachment>> studies) override {
        for (PatientRehearsal& c : cards)
            if (c.id == caseID) {
                c.studies = std::move(studies);
                return true;
            }
        return false;
    }
    std::optional<UUID> selectedID() const override { return selected; }
    // The attempt is counted before its result is decided, so `saves` also shows saves that
    // failed. A failure writes the store's own status, while a success leaves the status as it
    // was.
    bool save() override {
        ++saves;
        if (!saveWorks) status = kSaveFailedStatus;
        return saveWorks;
    }
    bool vaultAvailable() const override { return available; }
    std::optional<fs::path> location() const override { return vaultFile; }
    bool qaMode() const override { return preview; }
    // The read is counted before the throw, so `keyReads` staying unchanged proves that the key
    // was not even asked for.
    std::string vaultKey() override {
        ++keyReads;
        if (!key) throw VaultError(VaultError::keychainUnavailable);
        return *key;
    }
    void setStatus(const QString& text) override { status = text; }

    std::vector<PatientRehearsal> cards;
    std::optional<UUID> selected;
    bool saveWorks = true;
    bool available = true;
    bool preview = false;
    std::optional<fs::path> vaultFile;
    // Resetting this makes vaultKey() throw keychainUnavailable. The parentheses matter: they ask
    // for 32 copies of one byte, where braces would make a two-character string.
    std::optional<std::string> key = std::string(32, '\x42');
    QString status;
    int saves = 0;
    int keyReads = 0;
};

struct FakeViewer {
    // The callbacks capture `this` and read the fields when they are called, so a test can change
    // `busy` or `patients` while a restore is under way and the restore will see it. The
    // FakeViewer must therefore outlive the restore.
    RestoreViewer viewer() {
        return {scratch, [this] { return busy; }, [this] { ++cineStops; }, [this] { return patients; },
                [this](const fs::path& directory, std::optional<std::string> series, std::function<void()> opened) {
                    openedFolder = directory;
                    openedSeries = std::move(series);
                    // Reports the folder as opened within the same call, after both fields are
                    // recorded, so a restore needs no further event from the viewer to finish.
                    opened();
                }};
    }

    fs::path scratch;
    bool busy = false;
    bool patients = true;
    int cineStops = 0;
    std::optional<fs::path> openedFolder;
    std::optional<std::string> openedSeries;
};

/// Holds the sealing job at its first file until released.
struct Gate {
    // Set from the header reader when sealing reaches its first file; the test waits for it before
    // it changes anything.
    std::promise<void> entered;
    std::promise<void> release;
    // Must stay below `release`, because members are initialised in declaration order and this one
    // takes its future from that promise. Once the promise is set, further waits return at once,
    // so the files after the first are not held.
    std::shared_future<void> released = release.get_future().share();
    // The reader runs once per document, but setting a promise a second time throws, so only the
    // first call may set `entered`.
    std::once_flag once;
};

/// How an operation ended, as one comparable line.
std::string describe(std::exception_ptr error) {
    // A null pointer is how attach and restore report success. Otherwise the error has to be
    // rethrown, since an exception_ptr does not reveal its type in any other way.
    if (!error) return "done";
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return "cancelled";
    } catch (const VaultError& e) {
        // Any VaultError other than invalidData is named keychainUnavailable here, so a new kind
        // of error would need its own branch to be told apart.
        return e.which() == VaultError::invalidData ? "invalidData" : "keychainUnavailable";
    } catch (const DICOMError& e) {
        // Gives the message itself, so that tests can compare the outcome directly with the
        // message constants.
        return e.what();
    } catch (const fs::filesystem_error&) {
        return "file system";
    } catch (...) {
        return "other";
    }
}

unsigned mode(const fs::path& path) {
    // lstat does not follow a symbolic link, so a link put in place of the folder would show its
    // own mode. If the call fails, the expectation is recorded and the zeroed struct gives 0.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // Drops the file type but keeps the setuid, setgid and sticky bits, so a comparison with 0700
    // also requires those three to be clear.
    return info.st_mode & 07777;
}

// The directory check must come first: fs::is_empty throws for a missing path, while this way a
// missing folder simply gives false.
bool isEmptyFolder(const fs::path& folder) { return fs::is_directory(folder) && fs::is_empty(folder); }

class StudyTransfersTest : public testing::Test {
protected:
    StudyTransfersTest() {
        // `studies` is deliberately not made here: attaching has to create it, and the tests check
        // its mode and whether it exists after a refusal.
        fs::create_directory(folder_ / "vault");
        fs::create_directory(folder_ / "scratch");
        store_.vaultFile = folder_ / "vault" / "patient-cases.aesgcm";
        viewer_.scratch = folder_ / "scratch";
        store_.cards = {PatientRehearsal::make("Пациент Один", "left", "L5", "L4–L5"),
                        PatientRehearsal::make("Пациент Два", "right", "S1", "L5–S1")};
        caseID_ = store_.cards[0].id;
        store_.selected = caseID_;
        // Has to follow the assignment of `caseID_`, which makeStudy() puts into the attachment.
        makeStudy(3);
    }

    fs::path studies() const { return folder_ / "vault" / "studies"; }
    fs::path archiveOf(const DICOMAttachment& attachment) const { return studies() / attachment.id.text(); }
    const PatientRehearsal& card(std::size_t index) const { return store_.cards[index]; }

    /// `count` source files of one study and patient, and their attachment to the first card.
    void makeStudy(int count, const std::string& preferredSeries = "1.2.840.1.7") {
        // The constructor has already made a study of three files, so a test asking for another
        // count must start from empty lists.
        documents_.clear();
        contents_.clear();
        for (int index = 0; index < count; ++index) {
            const fs::path path = folder_ / ("source-" + std::to_string(index));
            contents_.push_back("DICOM bytes of file " + std::to_string(index));
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before a transfer can read it.
            std::ofstream(path, std::ios::binary) << contents_.back();
            DICOMDocument document;
            document.path = path;
            document.tags = {
                {"0020000d", "1.2.840.1"}, {"00100020", "PID-1"}, {"00080018", "1.2.840.1.1." + std::to_string(index)}};
            documents_.push_back(document);
        }
        // The study UID and patient ID repeat the values in the documents' tags, and the count
        // equals the number of documents. Sealing refuses documents of a different study, so these
        // must change together.
        attachment_ = DICOMAttachment::make(caseID_, "МРТ", count, "1.2.840.1", "PID-1", preferredSeries);
    }

    /// Gives each document's loaded header; another study's when `foreign`, and waits at the
    /// first file while a gate is set.
    DICOMArchive::HeaderReader reader() {
        // `gate_` and `foreign_` are looked up when a header is read, not when the reader is made,
        // so a test may set them after the transfers exist. The wait blocks the sealing job's
        // thread while the test thread goes on.
        return [this](const DICOMDocument& document) {
            if (gate_) {
                std::call_once(gate_->once, [this] { gate_->entered.set_value(); });
                gate_->released.wait();
            }
            DICOMTags tags = document.tags;
            if (foreign_) tags["0020000d"] = "1.2.840.999";
            return tags;
        };
    }

    // Made on first use and then kept, so a test can arrange `store_` beforehand, and an attach
    // and a later restore share one object along with its preview folder and key.
    StudyTransfers& transfers() {
        if (!transfers_) transfers_ = std::make_unique<StudyTransfers>(store_, reader());
        return *transfers_;
    }

    /// Starts an attach; `ended_` and `error_` tell how it ended.
    void startAttach(const DICOMAttachment& attachment, const TaskHandle& caller = TaskHandle::make()) {
        // Cleared before the call, not after it, because a refusal runs the callback inside
        // attach() and a later reset would wipe out its result.
        ended_ = false;
        transfers().attach(attachment, documents_, caller, [this](std::exception_ptr error) {
            ended_ = true;
            error_ = error;
        });
    }
    void startRestore(const DICOMAttachment& attachment, const TaskHandle& caller = TaskHandle::make()) {
        ended_ = false;
        transfers().restore(attachment, viewer_.viewer(), caller, [this](std::exception_ptr error) {
            ended_ = true;
            error_ = error;
        });
    }
    std::string outcome() {
        // The end of a job arrives through this thread's event loop, so the test has to spin
        // instead of blocking. A timeout becomes a text that matches no expected outcome.
        if (!test::spinUntil([this] { return ended_; })) return "never ended";
        return describe(error_);
    }
    /// An attach of the current study that must succeed.
    void attachStudy() {
        startAttach(attachment_);
        // A fatal assertion leaves only this helper; the calling test is marked as failed but
        // continues with its next line.
        ASSERT_EQ(outcome(), "done");
    }
    // Call before startAttach(), because the reader passes straight through while no gate is set.
    // The future is stored because a promise hands it out only once.
    void holdSealing() {
        gate_ = std::make_shared<Gate>();
        gateEntered_ = gate_->entered.get_future();
    }
    void waitUntilHeld() { gateEntered_.wait(); }
    void releaseSealing() { gate_->release.set_value(); }
    void expectIdle() {
        EXPECT_EQ(transfers().transferID(), std::nullopt);
        EXPECT_EQ(transfers().transferFraction(), 0.0);
    }

    TestFolder folder_{currentTestName()};
    FakeStore store_;
    FakeViewer viewer_;
    UUID caseID_;
    std::vector<DICOMDocument> documents_;
    std::vector<std::string> contents_;
    DICOMAttachment attachment_;
    bool foreign_ = false;
    std::shared_ptr<Gate> gate_;
    std::future<void> gateEntered_;
    // Declared after `store_` and `folder_`, so it is destroyed before them, while the store it
    // works on and the folders it uses still exist.
    std::unique_ptr<StudyTransfers> transfers_;
    bool ended_ = false;
    std::exception_ptr error_;
};

// ---- attaching ----

TEST_F(StudyTransfersTest, AttachSealsIntoStudiesAndAppendsToTheCard) {
    const DICOMAttachment earlier = DICOMAttachment::make(caseID_, "КТ", 1, "1.2.3", "PID-1", std::nullopt);
    store_.cards[0].studies = std::vector<DICOMAttachment>{earlier};
    attachStudy();

    ASSERT_TRUE(card(0).studies.has_value());
    ASSERT_EQ(card(0).studies->size(), 2u);
    EXPECT_EQ(card(0).studies->front().id, earlier.id);
    EXPECT_EQ(card(0).studies->back().id, attachment_.id);
    EXPECT_EQ(mode(studies()), 0700u);
    // One entry for each of the three source files and nothing besides them, so no temporary file
    // is left in the archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(archiveOf(attachment_)), fs::directory_iterator()), 3);
    EXPECT_EQ(store_.saves, 1);
    EXPECT_EQ(store_.status, kAttachedStatus);
    expectIdle();
}

TEST_F(StudyTransfersTest, AttachToACardThatIsNotSelectedStartsItsStudyList) {
    // The attachment's `caseID` chooses the card, not the selection, so the study must land in the
    // first card while the second one is selected.
    store_.selected = store_.cards[1].id;
    attachStudy();
    ASSERT_TRUE(card(0).studies.has_value());
    ASSERT_EQ(card(0).studies->size(), 1u);
    EXPECT_EQ(card(0).studies->front().id, attachment_.id);
    EXPECT_FALSE(card(1).studies.has_value());
}

TEST_F(StudyTransfersTest, ProgressOnlyGrowsAndEndsAtZero) {
    makeStudy(4);
    std::vector<double> fractions;
    std::vector<std::optional<UUID>> ids;
    QObject::connect(&transfers(), &StudyTransfers::transferFractionChanged,
                     [&] { fractions.push_back(transfers().transferFraction()); });
    QObject::connect(&transfers(), &StudyTransfers::transferIDChanged,
                     [&] { ids.push_back(transfers().transferID()); });
    attachStudy();
    // Four files are below the point where the throttle skips any, so each reports done / 4. The
    // final 0.0 is the reset when the transfer ends.
    EXPECT_EQ(fractions, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 0.0}));
    EXPECT_EQ(ids, (std::vector<std::optional<UUID>>{attachment_.id, std::nullopt}));

    // Nothing of the finished transfer is left to arrive.
    QCoreApplication::processEvents();
    expectIdle();
}

// One way for an attach to fail. `arrange` spoils a single input of an otherwise valid attach, and
// `expected` is the text describe() gives for the error.
struct AttachRefusal {
    const char* name;
    void (*arrange)(FakeStore& store, const fs::path& vaultFolder, DICOMAttachment& attachment, bool& foreign);
    std::string expected;
    // True where the failure comes after the `studies` folder has been created. The folder then
    // stays but must be empty.
    bool studiesFolderMade;
};

TEST_F(StudyTransfersTest, AttachFailuresLeaveNoArchiveAndNoCardEntry) {
    const AttachRefusal refusals[] = {
        {"card missing", [](FakeStore&, const fs::path&, DICOMAttachment& a, bool&) { a.caseID = UUID::random(); },
         "invalidData", false},
        {"vault unavailable", [](FakeStore& s, const fs::path&, DICOMAttachment&, bool&) { s.available = false; },
         "keychainUnavailable", false},
        {"no vault location", [](FakeStore& s, const fs::path&, DICOMAttachment&, bool&) { s.vaultFile.reset(); },
         "keychainUnavailable", false},
        {"vault key missing", [](FakeStore& s, const fs::path&, DICOMAttachment&, bool&) { s.key.reset(); },
         "keychainUnavailable", false},
        {"studies is a file",
         [](FakeStore&, const fs::path& vault, DICOMAttachment&, bool&) { std::ofstream(vault / "studies") << "x"; },
         "file system", false},
        {"documents of another study", [](FakeStore&, const fs::path&, DICOMAttachment&, bool& f) { f = true; },
         std::string(kArchiveIdentityMessage), true},
        {"save fails", [](FakeStore& s, const fs::path&, DICOMAttachment&, bool&) { s.saveWorks = false; },
         kAttachSaveFailedMessage, true},
    };
    for (const AttachRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A new vault and store for each case, so that neither a folder nor a status left by one
        // case can decide the next.
        TestFolder vault{"transfer-vault"};
        FakeStore store;
        store.cards = store_.cards;
        store.vaultFile = vault / "patient-cases.aesgcm";
        DICOMAttachment attachment = attachment_;
        foreign_ = false;
        // Runs after `foreign_` is cleared, since one of the cases sets it again through the
        // reference.
        refusal.arrange(store, vault.path(), attachment, foreign_);
        StudyTransfers transfers(store, reader());

        bool ended = false;
        std::exception_ptr error;
        transfers.attach(attachment, documents_, TaskHandle::make(), [&](std::exception_ptr e) {
            ended = true;
            error = e;
        });
        ASSERT_TRUE(test::spinUntil([&] { return ended; }));
        EXPECT_EQ(describe(error), refusal.expected);
        EXPECT_FALSE(store.cards[0].studies.has_value());
        EXPECT_EQ(fs::is_directory(vault / "studies"), refusal.studiesFolderMade);
        if (refusal.studiesFolderMade) EXPECT_TRUE(isEmptyFolder(vault / "studies"));
        EXPECT_EQ(transfers.transferID(), std::nullopt);
        // Only the failing save gets as far as save(), and the status the store wrote then must
        // not be overwritten. The other failures reach the caller through the callback alone and
        // leave the status empty.
        EXPECT_EQ(store.status, store.saves > 0 ? QString(kSaveFailedStatus) : QString());
    }
}

TEST_F(StudyTransfersTest, FailedSaveKeepsTheEarlierStudiesOfTheCard) {
    const DICOMAttachment earlier = DICOMAttachment::make(caseID_, "КТ", 1, "1.2.3", "PID-1", std::nullopt);
    store_.cards[0].studies = std::vector<DICOMAttachment>{earlier};
    store_.saveWorks = false;
    startAttach(attachment_);
    // The caller gets the transfer's own message, while the store's status line keeps the text of
    // the failed save. The card must be back to its earlier list, without the new entry.
    EXPECT_EQ(outcome(), kAttachSaveFailedMessage);
    ASSERT_TRUE(card(0).studies.has_value());
    ASSERT_EQ(card(0).studies->size(), 1u);
    EXPECT_EQ(card(0).studies->front().id, earlier.id);
    EXPECT_FALSE(fs::exists(archiveOf(attachment_)));
    EXPECT_EQ(store_.status, kSaveFailedStatus);
}

TEST_F(StudyTransfersTest, OneTransferAtATime) {
    holdSealing();
    startAttach(attachment_);
    waitUntilHeld();
    EXPECT_EQ(transfers().transferID(), attachment_.id);

    const DICOMAttachment second = DICOMAttachment::make(caseID_, "КТ", 3, "1.2.840.1", "PID-1", std::nullopt);
    bool secondEnded = false;
    std::exception_ptr secondError;
    const auto note = [&](std::exception_ptr e) {
        secondEnded = true;
        secondError = e;
    };
    transfers().attach(second, documents_, TaskHandle::make(), note);
    // Checked without spinning: the refusal has to come within the attach() call, while the first
    // job is still held.
    ASSERT_TRUE(secondEnded);
    EXPECT_EQ(describe(secondError), "invalidData");

    // Puts the second study into the selected card, so that the running transfer is the only
    // reason left for refusing its restore.
    store_.cards[0].studies = std::vector<DICOMAttachment>{second};
    secondEnded = false;
    transfers().restore(second, viewer_.viewer(), TaskHandle::make(), note);
    ASSERT_TRUE(secondEnded);
    EXPECT_EQ(describe(secondError), kRestoreRefusedMessage);
    // Clears the planted entry before the first attach finishes; otherwise the card would end up
    // with two studies instead of one.
    store_.cards[0].studies.reset();

    releaseSealing();
    EXPECT_EQ(outcome(), "done");
    EXPECT_FALSE(fs::exists(archiveOf(second)));
    EXPECT_EQ(card(0).studies->size(), 1u);
}

TEST_F(StudyTransfersTest, CardRemovedDuringSealingTakesTheArchiveAway) {
    holdSealing();
    startAttach(attachment_);
    waitUntilHeld();
    // The card existed when the attach began, so this tests the second lookup, made after sealing.
    // The finished archive would belong to no card and must go, without any save.
    store_.cards.erase(store_.cards.begin());
    releaseSealing();
    EXPECT_EQ(outcome(), "invalidData");
    EXPECT_TRUE(isEmptyFolder(studies()));
    EXPECT_EQ(store_.saves, 0);
}

TEST_F(StudyTransfersTest, CancelledSealingRemovesItsPartialArchive) {
    const TaskHandle caller = TaskHandle::make();
    holdSealing();
    startAttach(attachment_, caller);
    waitUntilHeld();
    // Cancelled while the job is held at its first file, so the request is certain to be in place
    // before the remaining files are sealed.
    caller.cancel();
    releaseSealing();
    EXPECT_EQ(outcome(), "cancelled");
    EXPECT_TRUE(isEmptyFolder(studies()));
    EXPECT_FALSE(card(0).studies.has_value());
    expectIdle();
}

TEST_F(StudyTransfersTest, CancelledAfterSealingBeforeTheSaveRemovesTheArchive) {
    const TaskHandle caller = TaskHandle::make();
    startAttach(attachment_, caller);
    // The job has sealed everything; its end waits on this thread's event loop.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_FALSE(ended_);
    // Sealing succeeded, but a cancellation that arrives before the end is handled must still win:
    // the complete archive is removed and the card is neither changed nor saved.
    caller.cancel();
    EXPECT_EQ(outcome(), "cancelled");
    EXPECT_TRUE(isEmptyFolder(studies()));
    EXPECT_FALSE(card(0).studies.has_value());
    EXPECT_EQ(store_.saves, 0);
}

// ---- preview mode ----

TEST_F(StudyTransfersTest, PreviewArchivesLiveInATemporaryFolderUntilTheTransfersEnd) {
    store_.preview = true;
    // With no key, any read would throw, so the attach can succeed only on a key that does not
    // come from the store.
    store_.key.reset();
    attachStudy();
    EXPECT_EQ(store_.status, kAttachedPreviewStatus);
    EXPECT_EQ(store_.keyReads, 0);
    // Not even a `studies` folder may appear beside the vault file in preview mode.
    EXPECT_TRUE(isEmptyFolder(folder_ / "vault"));

    const std::optional<fs::path> preview = transfers().previewFolder();
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(preview->filename().string().starts_with(kPreviewArchivePrefix));
    // What follows the prefix must parse as a UUID, which keeps the folders of separate sessions
    // apart.
    EXPECT_TRUE(UUID::parse(preview->filename().string().substr(std::string_view(kPreviewArchivePrefix).size())));
    EXPECT_EQ(mode(*preview), 0700u);
    EXPECT_TRUE(fs::is_directory(*preview / attachment_.id.text()));

    // The same folder and key serve the whole session: the study restores.
    startRestore(attachment_);
    EXPECT_EQ(outcome(), "done");
    EXPECT_EQ(transfers().previewFolder(), preview);

    // Destroying the transfers removes the preview folder with the archives in it. `preview` is a
    // copy of the path, so it can still be checked afterwards.
    transfers_.reset();
    EXPECT_FALSE(fs::exists(*preview));
}

// ---- restoring ----

TEST_F(StudyTransfersTest, RestoreHandsTheStudyToTheViewer) {
    attachStudy();
    startRestore(attachment_);
    EXPECT_EQ(outcome(), "done");
    ASSERT_TRUE(viewer_.openedFolder.has_value());
    EXPECT_EQ(viewer_.openedFolder->parent_path(), viewer_.scratch);
    EXPECT_TRUE(UUID::parse(viewer_.openedFolder->filename().string()));
    // Restored files are named by their position in the document list, 0.dcm to 2.dcm here, and
    // must hold the source bytes unchanged.
    for (std::size_t index = 0; index < contents_.size(); ++index)
        EXPECT_EQ(readBytes(*viewer_.openedFolder / (std::to_string(index) + ".dcm")), contents_[index]) << index;
    EXPECT_EQ(viewer_.openedSeries, attachment_.preferredSeriesUID);
    EXPECT_EQ(viewer_.cineStops, 1);
    expectIdle();
}

TEST_F(StudyTransfersTest, RestoreIsRefusedUnlessItsCardIsSelectedAndTheViewerIdle) {
    attachStudy();
    const std::vector<PatientRehearsal> cards = store_.cards;
    // Has the attached study's id but the second card's `caseID`. Finding the id in the selected
    // card must not be enough; the owner has to match too.
    DICOMAttachment sameIdOtherCase = attachment_;
    sameIdOtherCase.caseID = store_.cards[1].id;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"viewer busy", [&] { viewer_.busy = true; }},
        {"another card selected", [&] { store_.selected = store_.cards[1].id; }},
        {"no card selected", [&] { store_.selected.reset(); }},
        {"selected card gone", [&] { store_.cards.erase(store_.cards.begin()); }},
        {"study not in the card", [&] { store_.cards[0].studies.reset(); }},
        {"study of another card under the same id",
         [&] { store_.cards[0].studies = std::vector<DICOMAttachment>{sameIdOtherCase}; }},
    };
    // The attach has already read the key, so the refusals are measured against this count and not
    // against zero.
    const int keyReads = store_.keyReads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases erase the card or its study list, so the state from just after the attach is
        // put back before each one.
        store_.cards = cards;
        store_.selected = caseID_;
        viewer_.busy = false;
        c.arrange();
        startRestore(attachment_);
        // A refusal ends inside restore(), before the key is read, a scratch folder is made or the
        // cine is stopped.
        ASSERT_TRUE(ended_);
        EXPECT_EQ(describe(error_), kRestoreRefusedMessage);
        EXPECT_EQ(store_.keyReads, keyReads);
        EXPECT_TRUE(isEmptyFolder(viewer_.scratch));
        EXPECT_EQ(viewer_.cineStops, 0);
        expectIdle();
    }
}

TEST_F(StudyTransfersTest, RestoreIsGivenUpWhenTheWindowMovedOnMeanwhile) {
    attachStudy();
    struct Case {
        const char* name;
        std::function<void(const TaskHandle& caller)> meanwhile;
    };
    const Case cases[] = {
        {"cancelled", [](const TaskHandle& caller) { caller.cancel(); }},
        {"another card chosen", [&](const TaskHandle&) { store_.selected = store_.cards[1].id; }},
        {"an import started", [&](const TaskHandle&) { viewer_.busy = true; }},
        {"another section shown", [&](const TaskHandle&) { viewer_.patients = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.selected = caseID_;
        viewer_.busy = false;
        viewer_.patients = true;
        const TaskHandle caller = TaskHandle::make();
        startRestore(attachment_, caller);
        QThreadPool::globalInstance()->waitForDone();  // restored; the end waits on this thread
        ASSERT_FALSE(ended_);
        c.meanwhile(caller);
        // Being given up counts as a cancellation, not a failure, so all four causes end alike.
        // The files already restored must be deleted and the viewer must not be asked to open
        // them.
        EXPECT_EQ(outcome(), "cancelled");
        EXPECT_TRUE(isEmptyFolder(viewer_.scratch));
        EXPECT_EQ(viewer_.openedFolder, std::nullopt);
        expectIdle();
    }
}

TEST_F(StudyTransfersTest, CancelledRestoreLeavesNoFolder) {
    attachStudy();
    const TaskHandle caller = TaskHandle::make();
    startRestore(attachment_, caller);
    // Nothing is waited for here, so the job may not have started, may be running or may be
    // finished. The result has to be the same in each case.
    caller.cancel();
    EXPECT_EQ(outcome(), "cancelled");
    EXPECT_TRUE(isEmptyFolder(viewer_.scratch));
    EXPECT_EQ(viewer_.openedFolder, std::nullopt);
    expectIdle();
}

}  // namespace
}  // namespace varnholt
