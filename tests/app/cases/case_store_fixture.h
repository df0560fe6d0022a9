#pragma once
// A case store over a folder of its own: the support folder (not made yet), the
// preferences file beside it and an in-memory keyring. Opening a second store over the
// same folder is a restart of the program.
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cases/case_vault.h"
#include "cases/sealed_box.h"
#include "cases/memory_key_store.h"
#include "cases/patient_workspace.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt::test {

/// A card on the one route the simulator runs.
inline PatientRehearsal routeCard(std::string fullName = "Иванов Иван Иванович") {
    return PatientRehearsal::make(std::move(fullName), "Правая", "S1", "L5–S1", "M51.1", "Грыжа диска L5–S1",
                                  "Декомпрессия корешка S1 справа", "spine-decompression");
}

class CaseStoreFolder {
public:
    CaseStoreFolder() : root_(currentTestName()) {}

    /// The store's folder, two levels below the test's folder; missing until a save.
    std::filesystem::path folder() const { return root_ / "share" / "org.varnholt.Lantrel"; }
    std::filesystem::path vault() const { return folder() / kCaseVaultFileName; }
    const std::filesystem::path& root() const { return root_.path(); }

    std::unique_ptr<QSettings> preferences() const {
        return std::make_unique<QSettings>(QString::fromStdString((root_ / "preferences.ini").string()),
                                           QSettings::IniFormat);
    }

    /// A store over this folder with `keyring` (the folder's own memory keyring by default).
    std::unique_ptr<PatientWorkspace> open(bool preview = false, std::shared_ptr<KeyStore> keyring = nullptr) {
        QSettings& settings = *preferences_.emplace_back(preferences());
        return std::make_unique<PatientWorkspace>(
            CaseStorage{QString::fromStdString(folder().string()), keyring ? keyring : keys}, settings, preview);
    }

    /// Puts `key` into the memory keyring as the vault key.
    void putKey(const QByteArray& key) { keys->items[{caseVaultKeyService(), kCaseVaultKeyAccount}] = key; }
    QByteArray storedKey() const {
        const auto found = keys->items.find({caseVaultKeyService(), kCaseVaultKeyAccount});
        return found == keys->items.end() ? QByteArray() : found->second;
    }

    /// Writes `bytes` as the vault file, making its folder.
    void writeVault(const std::string& bytes) const {
        std::filesystem::create_directories(folder());
        std::ofstream(vault(), std::ios::binary) << bytes;
    }
    /// Seals `records` under `key` into the vault file.
    void writeVault(std::vector<PatientRehearsal> records, const QByteArray& key) const {
        CaseVault content;
        content.records = std::move(records);
        writeVault(CaseVaultCodec::seal(content, key.toStdString()));
    }
    /// The cards of the vault file under `key`; throws when it does not open.
    std::vector<PatientRehearsal> readVault(const QByteArray& key) const {
        return CaseVaultCodec::open(readBytes(vault()), key.toStdString()).records;
    }

    /// The names in the store's folder, the vault's own name included.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();

private:
    TestFolder root_;
    std::vector<std::unique_ptr<QSettings>> preferences_;  ///< one per store, living as long as the folder
};

inline QByteArray randomKey() { return QByteArray::fromStdString(secureRandomBytes(kAESKeySize)); }

}  // namespace varnholt::test
