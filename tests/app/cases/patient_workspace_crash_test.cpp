// A store killed in the middle of saving: the program vault_saver saves in a loop and is
// killed with SIGKILL at a random moment, a hundred times in all. After every kill the
// vault must open with its key to a whole vault, one that some save wrote completely,
// never older than the one seen after the previous kill; temporary files that a kill left
// behind never take the vault's place, and the next store to open removes them, so that
// at most the last kill's one is ever there. Four folders are worked on side by side, each by its
// own saver, so that the hundred starts of the saver take little time.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cases/case_store_fixture.h"

namespace varnholt {
namespace {

using test::CaseStoreFolder;

constexpr int kFolders = 4;
constexpr int kKillsPerFolder = 25;

/// The number of the save that wrote the vault under `key`, or −1 (with a failure) when
/// the vault does not open or is not one the saver writes.
int64_t savedNumber(const CaseStoreFolder& folder, const QByteArray& key) {
    std::vector<PatientRehearsal> cards;
    try {
        cards = folder.readVault(key);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the vault does not open: " << error.what();
        return -1;
    }
    if (cards.size() != 1) {
        ADD_FAILURE() << "the vault holds " << cards.size() << " cards";
        return -1;
    }
    const int64_t number = std::stoll(cards[0].fullName);
    EXPECT_EQ(cards[0].operationGoal, std::string(static_cast<size_t>(number % 4096), 'x'));
    return number;
}

/// The vault's temporary files in the store's folder.
size_t temporaryFiles(const CaseStoreFolder& folder) {
    const std::string prefix = std::string(kCaseVaultFileName) + ".";
    return static_cast<size_t>(std::ranges::count_if(folder.folderEntries(), [&](const std::string& name) {
        return name.starts_with(prefix) && name.ends_with(".tmp");
    }));
}

/// Starts the saver on `folder` and kills it `kills` times; returns the number of the last
/// vault seen, or −1 after a failure.
int64_t killRepeatedly(const CaseStoreFolder& folder, const QByteArray& key, int kills, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    int64_t last = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess saver;
        saver.start(QStringLiteral(VARNHOLT_VAULT_SAVER),
                    {QString::fromStdString(folder.folder().string()), QString::fromLatin1(key.toHex())});
        if (!saver.waitForStarted(10000) || !saver.waitForReadyRead(10000) || saver.readAll() != "open\n") {
            ADD_FAILURE() << "the saver did not open the vault, round " << kill;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        if (saver.state() != QProcess::Running) {
            ADD_FAILURE() << "the saver stopped by itself with " << saver.exitCode();
            return -1;
        }
        saver.kill();
        if (!saver.waitForFinished(10000)) {
            ADD_FAILURE() << "the saver did not end, round " << kill;
            return -1;
        }
        const int64_t number = savedNumber(folder, key);
        if (number < last) {
            ADD_FAILURE() << "round " << kill << " found save " << number << " after save " << last;
            return -1;
        }
        last = number;
        if (temporaryFiles(folder) > 1) {
            ADD_FAILURE() << "round " << kill << " found " << temporaryFiles(folder) << " temporary files";
            return -1;
        }
    }
    return last;
}

TEST(CaseVaultCrash, AKilledSaveLeavesTheOldOrTheNewVaultNeverABrokenOne) {
    const QByteArray key = test::randomKey();
    std::vector<std::unique_ptr<CaseStoreFolder>> folders;
    for (int i = 0; i < kFolders; ++i) {
        CaseStoreFolder& folder = *folders.emplace_back(std::make_unique<CaseStoreFolder>());
        folder.putKey(key);
        folder.writeVault({PatientRehearsal::make("0", "Правая", "S1", "L5–S1", std::nullopt, std::nullopt, "")}, key);
        std::filesystem::permissions(folder.vault(), std::filesystem::perms(0600));
    }

    std::vector<int64_t> last(kFolders, -1);
    std::vector<std::thread> workers;
    const unsigned seed = std::random_device{}();
    for (int i = 0; i < kFolders; ++i)
        workers.emplace_back([&, i] { last[i] = killRepeatedly(*folders[i], key, kKillsPerFolder, seed + i); });
    for (std::thread& worker : workers) worker.join();

    for (int i = 0; i < kFolders; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(last[i], 0);
        // Whatever temporary files the kills left, a store opens the vault itself.
        struct stat info {};
        ASSERT_EQ(::stat(folders[i]->vault().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        const auto store = folders[i]->open();
        ASSERT_TRUE(store->vaultAvailable());
        ASSERT_EQ(store->records().size(), 1u);
        EXPECT_EQ(store->records()[0].fullName, std::to_string(last[i]));
        EXPECT_EQ(temporaryFiles(*folders[i]), 0u);
    }
}

}  // namespace
}  // namespace varnholt
