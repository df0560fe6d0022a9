// The case store's vault on disk and its key in the keyring: what a start finds, what the
// first save makes, and that a vault that cannot be opened, or a save that fails, never
// changes the file on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "cases/case_store_fixture.h"

namespace varnholt {
namespace {

using test::CaseStoreFolder;
using test::FailingKeyStore;
using test::randomKey;
using test::routeCard;

// Each test builds its own CaseStoreFolder, arranges the vault file, the keyring and the
// remembered selection in it, and then opens a PatientWorkspace on that state. The order matters:
// what is arranged before open() tests the start, what is changed after it tests how a running
// store copes. Results are read back past the store, from the file, the keyring's call counts and
// the preferences, because the store's own answers would not show a stray write. Two tables run
// one test body over many kinds of damage, one for vaults that do not open and one for saves that
// fail.
const QString kStoredLocally = QStringLiteral("Карточки хранятся локально в зашифрованном файле.");
const QString kVaultNotOpened =
    QStringLiteral("Локальное хранилище не открыто. Исходный файл сохранён; новая запись заблокирована.");
const QString kSaveFailed = QStringLiteral("Не удалось сохранить карточки в локальном хранилище.");

// Uses lstat, so a symbolic link at the path would be judged itself and not its target. The zeroed
// struct makes a failed call return 0, which then also misses the mode the caller expects. The
// mask drops the file type bits, so a regular file of mode 0600 gives just 0600.
mode_t permissions(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

/// What lies at `path`: the bytes of a file, a mark for a folder, nothing when absent.
std::string snapshot(const std::filesystem::path& path) {
    // Folders are asked about first because exists() is true for them too and readBytes() is meant
    // for a file. What lies inside a folder is not compared.
    if (std::filesystem::is_directory(path)) return "<folder>";
    if (!std::filesystem::exists(path)) return "<absent>";
    return readBytes(path);
}

// Counts anything beside the vault's own name, whatever its pattern, so a leftover is noticed even
// if temporary files come to be named differently. A folder standing in the vault's place has the
// vault's name and does not count.
bool holdsTemporaryFile(const CaseStoreFolder& folder) {
    const auto names = folder.folderEntries();
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name != kCaseVaultFileName; });
}

// Writes the preference directly, without a store, so it has to run before open() to be found by
// the start.
void rememberSelection(const CaseStoreFolder& folder, const UUID& id) {
    folder.preferences()->setValue(QLatin1String(kSelectedCaseKey), QString::fromStdString(id.text()));
}

// An absent vault is a normal first start, not a failure: the store is available and empty. The
// last check holds opening to making no folder; that is left to the first save.
TEST(CaseVaultStart, WithoutAVaultNothingIsReadAndTheKeyringIsNotAsked) {
    CaseStoreFolder folder;
    const UUID remembered = UUID::random();
    rememberSelection(folder, remembered);
    const auto store = folder.open();

    EXPECT_TRUE(store->vaultAvailable());
    EXPECT_TRUE(store->records().empty());
    EXPECT_EQ(store->status(), kStoredLocally);
    EXPECT_EQ(store->selectedID(), remembered);  // kept, though it names no card
    EXPECT_EQ(store->selected(), nullptr);
    EXPECT_EQ(store->activeAttemptID(), std::nullopt);
    EXPECT_EQ(store->location(), folder.vault());
    EXPECT_EQ(folder.keys->reads + folder.keys->adds, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.folder()));
}

// The second card is the remembered one, so a store that simply selected the first card would fail
// here. No version becomes active on a restart, even with a card selected.
TEST(CaseVaultStart, AVaultWithItsKeyGivesItsCardsAndTheRememberedSelection) {
    CaseStoreFolder folder;
    const QByteArray key = randomKey();
    folder.putKey(key);
    const PatientRehearsal first = routeCard("Первый Пациент"), second = routeCard("Второй Пациент");
    folder.writeVault({first, second}, key);
    rememberSelection(folder, second.id);
    const auto store = folder.open();

    EXPECT_TRUE(store->vaultAvailable());
    EXPECT_EQ(store->status(), kStoredLocally);
    ASSERT_EQ(store->records().size(), 2u);
    EXPECT_EQ(store->records()[0].fullName, "Первый Пациент");
    ASSERT_NE(store->selected(), nullptr);
    EXPECT_EQ(store->selected()->fullName, "Второй Пациент");
    EXPECT_EQ(store->activeAttemptID(), std::nullopt);
    EXPECT_EQ(folder.keys->adds, 0);
}

TEST(CaseVaultStart, ARememberedSelectionThatIsNoUUIDSelectsNothing) {
    CaseStoreFolder folder;
    folder.preferences()->setValue(QLatin1String(kSelectedCaseKey), QStringLiteral("{not-a-card}"));
    const auto store = folder.open();
    EXPECT_EQ(store->selectedID(), std::nullopt);
    // With no card selected start() refuses silently, so the status keeps the text of a normal
    // opening.
    EXPECT_FALSE(store->start(QStringLiteral("model")));
    EXPECT_EQ(store->status(), kStoredLocally);
}

// A save cut short between its temporary copy and the rename leaves the copy behind. The
// next store to open the vault removes it; a vault that does not open keeps it, since
// nothing of that folder is touched then.
TEST(CaseVaultStart, TheTemporaryCopyOfACutSaveGoesOnlyWhenTheVaultOpens) {
    // The three rows separate the reasons: without a vault the key does not matter, and with one
    // only the right key lets the copy go.
    const struct {
        const char* name;
        bool sealed;    ///< a vault exists
        bool rightKey;  ///< the keyring holds its key
        bool removed;
    } rows[] = {
        {"no vault yet", false, false, true},
        {"vault that opens", true, true, true},
        {"vault under another key", true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CaseStoreFolder folder;
        const QByteArray key = randomKey();
        // In the first row nothing else has made the folder yet, and the stream below cannot
        // create a file in a folder that is absent.
        std::filesystem::create_directories(folder.folder());
        if (row.sealed) folder.writeVault({routeCard()}, key);
        folder.putKey(row.rightKey ? key : randomKey());
        // Built as the vault's name, a dot, a UUID and ".tmp", a name the store must recognise as
        // its own leftover.
        const std::filesystem::path copy =
            folder.folder() / (std::string(kCaseVaultFileName) + "." + UUID::random().text() + ".tmp");
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before the store opens.
        std::ofstream(copy) << "cut short";

        const auto store = folder.open();
        // Available when there is no vault or when its key is right. For "no vault yet" that is
        // !false || false, so true although the keyring holds an unrelated key.
        EXPECT_EQ(store->vaultAvailable(), !row.sealed || row.rightKey);
        EXPECT_EQ(std::filesystem::exists(copy), !row.removed);
    }
}

// Every way a present vault can fail to open: the store is unavailable with the one
// message, shows no card, restores no selection, makes no key, and the file stays as it
// is through every write that is tried afterwards.
struct UnopenableVault {
    const char* name;
    // Runs before the store is opened and puts the folder, and the keyring where needed, into the
    // state under test.
    std::function<void(CaseStoreFolder&)> arrange;
    std::function<std::shared_ptr<KeyStore>()> keyring;  ///< null: the folder's memory keyring
};

// GoogleTest finds this overload by argument type and prints the row's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const UnopenableVault& row, std::ostream* out) { *out << row.name; }

class CaseVaultUnopenable : public ::testing::TestWithParam<UnopenableVault> {};

// Both snapshots are taken after arrange() and before open(), so they hold the damaged state and
// also catch a change made by the opening itself.
TEST_P(CaseVaultUnopenable, LeavesTheStoreUnavailableAndTheFileUntouched) {
    CaseStoreFolder folder;
    const PatientRehearsal card = routeCard();
    GetParam().arrange(folder);
    rememberSelection(folder, card.id);
    const std::string before = snapshot(folder.vault());
    const QByteArray keyBefore = folder.storedKey();
    const auto store = folder.open(false, GetParam().keyring ? GetParam().keyring() : nullptr);

    EXPECT_FALSE(store->vaultAvailable());
    EXPECT_EQ(store->status(), kVaultNotOpened);
    EXPECT_TRUE(store->records().empty());
    EXPECT_EQ(store->selectedID(), std::nullopt);

    // Cards can still be put in memory and selected. Without this the refusals below would prove
    // little, since start() also returns false when no card is selected.
    store->setRecords({card});
    store->select(card.id);
    EXPECT_FALSE(store->save());
    EXPECT_FALSE(store->start(QStringLiteral("model")));
    EXPECT_FALSE(store->setCabinetLink({"account", CabinetKind::charts, "7"}, card.id, true));
    store->record(TrainingSession{});
    EXPECT_FALSE(store->save());
    // The message about the unopened vault must survive the failed saves and not give way to the
    // one for an ordinary failed save.
    EXPECT_EQ(store->status(), kVaultNotOpened);
    EXPECT_TRUE(store->selected()->attempts.empty());

    EXPECT_EQ(snapshot(folder.vault()), before);
    // This counts calls on the folder's memory keyring. In the row with its own failing keyring
    // the store never holds that one, so there the file comparison carries the test.
    EXPECT_EQ(folder.keys->adds, 0);
    EXPECT_EQ(folder.storedKey(), keyBefore);
    EXPECT_FALSE(holdsTemporaryFile(folder));
}

// A good vault with its matching key. The rows start from it and then spoil one thing, so the
// refusal has a single cause; one row uses it unchanged and replaces the keyring instead.
void sealedVault(CaseStoreFolder& folder) {
    const QByteArray key = randomKey();
    folder.putKey(key);
    folder.writeVault({routeCard()}, key);
}

const UnopenableVault kUnopenable[] = {
    {"VaultIsAFolder",
     [](CaseStoreFolder& folder) {
         folder.putKey(randomKey());
         // Creating the inner folder also makes the vault's path a folder, and one that is not
         // empty, so a plain remove could not clear it away.
         std::filesystem::create_directories(folder.vault() / "inside");
     },
     nullptr},
    {"KeyItemMissing",
     [](CaseStoreFolder& folder) {
         sealedVault(folder);
         folder.keys->items.clear();
     },
     nullptr},
    {"KeyringFails", sealedVault, [] { return std::make_shared<FailingKeyStore>(); }},
    {"KeyOfWrongLength",
     [](CaseStoreFolder& folder) {
         sealedVault(folder);
         // A prefix of the right key, 31 bytes long, where a first save stores 32.
         folder.putKey(folder.storedKey().left(31));
     },
     nullptr},
    {"AnotherKey",
     [](CaseStoreFolder& folder) {
         sealedVault(folder);
         folder.putKey(randomKey());
     },
     nullptr},
    {"OneByteChanged",
     [](CaseStoreFolder& folder) {
         sealedVault(folder);
         std::string bytes = readBytes(folder.vault());
         // Flips the lowest bit of the middle byte. The length stays the same, so a check of the
         // size alone would not notice.
         bytes[bytes.size() / 2] ^= 0x01;
         folder.writeVault(bytes);
     },
     nullptr},
    {"CutShort",
     [](CaseStoreFolder& folder) {
         sealedVault(folder);
         folder.writeVault(readBytes(folder.vault()).substr(0, 20));
     },
     nullptr},
    {"AnotherFormat",
     [](CaseStoreFolder& folder) {
         const QByteArray key = randomKey();
         folder.putKey(key);
         CaseVault foreign;
         // The box is sealed under the key in the keyring, so it opens; only the format name
         // inside is left to refuse.
         foreign.format = "ombrisk.corvasse.private-cases/v2";
         folder.writeVault(CaseVaultCodec::seal(foreign, key.toStdString()));
     },
     nullptr},
    {"NotJSONInside",
     [](CaseStoreFolder& folder) {
         const QByteArray key = randomKey();
         folder.putKey(key);
         // Sealed under the right key as well, but the text breaks off after the colon, so the
         // failure comes from parsing and not from the key.
         folder.writeVault(sealBox(key.toStdString(), "{\"format\":", ""));
     },
     nullptr},
    {"EmptyFile",
     [](CaseStoreFolder& folder) {
         folder.putKey(randomKey());
         // A file of zero length exists and therefore counts as a vault that does not open, unlike
         // an absent one, which is a normal first start.
         folder.writeVault(std::string());
     },
     nullptr},
};

// The row names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CaseVaultUnopenable, ::testing::ValuesIn(kUnopenable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaseVaultStart, WithoutAFolderTheStoreIsUnavailableAndTouchesNothing) {
    CaseStoreFolder folder;
    QSettings preferences(QString::fromStdString((folder.root() / "preferences.ini").string()), QSettings::IniFormat);
    // Built directly, because the null folder path is what is tested here. The preferences are
    // declared before the store and so outlive it.
    PatientWorkspace store(CaseStorage{QString(), folder.keys}, preferences, false);
    EXPECT_FALSE(store.vaultAvailable());
    EXPECT_EQ(store.location(), std::nullopt);
    EXPECT_EQ(store.status(), kVaultNotOpened);
    store.setRecords({routeCard()});
    EXPECT_FALSE(store.save());
    EXPECT_EQ(folder.keys->reads + folder.keys->adds, 0);
}

TEST(CaseVaultSave, TheFirstSaveMakesAPrivateFolderAKeyAndAPrivateFile) {
    CaseStoreFolder folder;
    const auto store = folder.open();
    const PatientRehearsal card = routeCard();
    store->setRecords({card});
    store->select(card.id);
    ASSERT_TRUE(store->save());

    EXPECT_EQ(permissions(folder.folder()), 0700u);
    // The parent folder is made by the save too and has to be just as private as the one holding
    // the vault.
    EXPECT_EQ(permissions(folder.folder().parent_path()), 0700u);
    EXPECT_EQ(permissions(folder.vault()), 0600u);
    EXPECT_EQ(folder.keys->adds, 1);
    ASSERT_EQ(folder.storedKey().size(), 32);
    ASSERT_EQ(folder.readVault(folder.storedKey()).size(), 1u);
    EXPECT_EQ(folder.readVault(folder.storedKey())[0].fullName, card.fullName);
    EXPECT_EQ(folder.folderEntries(), std::vector<std::string>{kCaseVaultFileName});
    EXPECT_EQ(store->status(), kStoredLocally);

    // A restart reads the same key and makes no other.
    const auto again = folder.open();
    ASSERT_NE(again->selected(), nullptr);
    EXPECT_EQ(again->selected()->id, card.id);
    // The second store saves under the key it found; the count staying at 1 shows that no further
    // key was added.
    ASSERT_TRUE(again->save());
    EXPECT_EQ(folder.keys->adds, 1);
}

TEST(CaseVaultSave, AnExistingFolderOpenToOthersIsMadePrivate) {
    CaseStoreFolder folder;
    std::filesystem::create_directories(folder.folder());
    std::filesystem::permissions(folder.folder(), std::filesystem::perms(0755));
    const auto store = folder.open();
    // Even a save without cards writes a vault and tightens the folder from 0755 to 0700.
    ASSERT_TRUE(store->save());
    EXPECT_EQ(permissions(folder.folder()), 0700u);
}

// A failed save: the status says so, false comes back, the vault on disk is byte for byte
// the one before and no temporary file is left.
struct FailedSave {
    const char* name;
    // Runs once the store has opened the vault and read its key, so each row breaks something that
    // worked a moment before.
    std::function<void(CaseStoreFolder&)> breakIt;
};

void PrintTo(const FailedSave& row, std::ostream* out) { *out << row.name; }

class CaseVaultFailedSave : public ::testing::TestWithParam<FailedSave> {};

TEST_P(CaseVaultFailedSave, KeepsThePreviousVault) {
    CaseStoreFolder folder;
    const QByteArray key = randomKey();
    folder.putKey(key);
    folder.writeVault({routeCard("Прежний Пациент")}, key);
    const auto store = folder.open();
    ASSERT_TRUE(store->vaultAvailable());
    GetParam().breakIt(folder);
    // Taken after breakIt(), since one row replaces the vault by a folder and the save must leave
    // that as it finds it.
    const std::string before = snapshot(folder.vault());
    const int adds = folder.keys->adds;

    std::vector<PatientRehearsal> records = store->records();
    records.push_back(routeCard("Новый Пациент"));
    store->setRecords(records);
    EXPECT_FALSE(store->save());
    EXPECT_EQ(store->status(), kSaveFailed);
    EXPECT_EQ(snapshot(folder.vault()), before);
    EXPECT_EQ(folder.keys->adds, adds);
    EXPECT_FALSE(holdsTemporaryFile(folder));
    // The one card from the vault plus the one added, 1 + 1 = 2: a failed save does not roll the
    // records back.
    EXPECT_EQ(store->records().size(), 2u);  // memory keeps the change
}

const FailedSave kFailedSaves[] = {
    {"KeyringStopsAnswering", [](CaseStoreFolder& folder) { folder.keys->failing = true; }},
    // Once a key was read, a missing item is never replaced by a new key.
    {"KeyItemVanishes", [](CaseStoreFolder& folder) { folder.keys->items.clear(); }},
    {"KeyItemShrinks", [](CaseStoreFolder& folder) { folder.putKey(folder.storedKey().left(16)); }},
    // The new vault is written and then cannot be moved into place.
    {"VaultBecameAFolder",
     [](CaseStoreFolder& folder) {
         // The file has to go first, because a folder cannot be created on a path that a file
         // occupies.
         std::filesystem::remove(folder.vault());
         std::filesystem::create_directories(folder.vault() / "inside");
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, CaseVaultFailedSave, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing key item is made only for the very first vault: never while a vault file
// exists and never after this store has seen a key.
TEST(CaseVaultKey, NoNewKeyWhileAVaultExistsOrAfterAKeyWasSeen) {
    struct Case {
        const char* name;
        // When false, the store has seen neither a key nor a vault, and the file that turns up
        // later is the only reason to refuse.
        bool savedBefore;  ///< the store made the first vault and its key
        std::function<void(CaseStoreFolder&)> afterwards;
    };
    const Case cases[] = {
        {"a vault appeared after the start", false, [](CaseStoreFolder& folder) { folder.writeVault("not ours"); }},
        {"the first key and vault vanished", true,
         [](CaseStoreFolder& folder) {
             // With both gone the disk and the keyring look like a first start again. Only the
             // store's memory of having had a key stops it from making another.
             folder.keys->items.clear();
             std::filesystem::remove(folder.vault());
         }},
    };
    for (const Case& c : cases) {
        CaseStoreFolder folder;
        const auto store = folder.open();
        if (c.savedBefore) {
            ASSERT_TRUE(store->save()) << c.name;
        }
        c.afterwards(folder);
        const int adds = folder.keys->adds;
        // In the second row this is "<absent>", so the comparison below also demands that the
        // refused save creates no file.
        const std::string before = snapshot(folder.vault());

        store->setRecords({routeCard()});
        EXPECT_FALSE(store->save()) << c.name;
        EXPECT_EQ(folder.keys->adds, adds) << c.name;
        EXPECT_EQ(snapshot(folder.vault()), before) << c.name;
        EXPECT_EQ(store->status(), kSaveFailed) << c.name;
    }
}

TEST(CaseVaultSelection, SelectAndSaveWriteTheSelectionAndASaveWithoutOneRemovesIt) {
    CaseStoreFolder folder;
    const auto store = folder.open();
    const PatientRehearsal card = routeCard();
    store->setRecords({card});

    store->select(card.id);
    EXPECT_EQ(folder.preferences()->value(QLatin1String(kSelectedCaseKey)).toString().toStdString(), card.id.text());
    EXPECT_EQ(folder.keys->reads + folder.keys->adds, 0);  // selecting does not rewrite the vault
    EXPECT_FALSE(std::filesystem::exists(folder.vault()));

    // Changes only memory; the preference is removed by the save that follows. select(), by
    // contrast, has written it at once.
    store->setSelectedID(std::nullopt);
    ASSERT_TRUE(store->save());
    EXPECT_FALSE(folder.preferences()->contains(QLatin1String(kSelectedCaseKey)));

    store->setSelectedID(card.id);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(folder.preferences()->value(QLatin1String(kSelectedCaseKey)).toString().toStdString(), card.id.text());
}

// The preference follows the vault: when the vault cannot be written, the remembered selection
// stays as it was, though memory already holds none.
TEST(CaseVaultSelection, AFailedSaveLeavesTheRememberedSelection) {
    CaseStoreFolder folder;
    const auto store = folder.open();
    const PatientRehearsal card = routeCard();
    store->setRecords({card});
    store->select(card.id);
    folder.keys->failing = true;
    store->setSelectedID(std::nullopt);
    EXPECT_FALSE(store->save());
    EXPECT_TRUE(folder.preferences()->contains(QLatin1String(kSelectedCaseKey)));
}

}  // namespace
}  // namespace varnholt
