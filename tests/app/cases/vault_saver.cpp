// The case store saving without end, for the test that kills it mid-save: it opens the
// store over the folder given first with the vault key given second (hex) in a memory
// keyring, prints "open" when the store is ready, then keeps saving one card whose name
// is the number of the save and whose aim grows and shrinks with it.
//
// Usage: vault_saver <folder> <key in hex>. Ends with 2 when the store does not open
// and 3 when a save fails.
#include <QByteArray>
#include <QSettings>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

#include "cases/memory_key_store.h"
#include "cases/patient_workspace.h"

int main(int argc, char** argv) {
    using namespace varnholt;
    if (argc != 3) return 1;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    auto keys = std::make_shared<test::MemoryKeyStore>();
    keys->items[{caseVaultKeyService(), kCaseVaultKeyAccount}] = QByteArray::fromHex(argv[2]);
    QSettings preferences(folder + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
    PatientWorkspace store(CaseStorage{folder, keys}, preferences, false);
    if (!store.vaultAvailable()) return 2;
    std::puts("open");
    std::fflush(stdout);

    int64_t saved = 0;
    if (!store.records().empty()) saved = std::stoll(store.records().front().fullName);
    for (;;) {
        ++saved;
        PatientRehearsal card = PatientRehearsal::make(std::to_string(saved), "Правая", "S1", "L5–S1");
        card.operationGoal = std::string(static_cast<size_t>(saved % 4096), 'x');
        store.setRecords({std::move(card)});
        if (!store.save()) return 3;
    }
}
