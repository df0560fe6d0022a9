#pragma once
// A root model built in a temporary folder: its own resource bundle (a copy of the
// shipped one, changed per test) and its own preferences file, so that a "restart" is
// a second model over the same folder.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "cases/case_store_fixture.h"
#include "shell/lab_model.h"

namespace varnholt::test {

inline QString shippedBundleFolder() { return QStringLiteral(VARNHOLT_TEST_FIXTURES "/../../resources/bundle"); }

inline QString shellFixture(const QString& name) { return QStringLiteral(VARNHOLT_TEST_FIXTURES "/shell/") + name; }

class LabFolder {
public:
    LabFolder() {
        EXPECT_TRUE(root_.isValid());
        QDir().mkpath(bundle());
        for (const QString& name : QDir(shippedBundleFolder()).entryList({QStringLiteral("*.json")}, QDir::Files))
            EXPECT_TRUE(QFile::copy(shippedBundleFolder() + u'/' + name, bundle() + u'/' + name)) << name.toStdString();
    }

    QString bundle() const { return root_.filePath(QStringLiteral("bundle")); }
    QString preferencesFile() const { return root_.filePath(QStringLiteral("preferences.ini")); }
    QString path(const QString& name) const { return root_.filePath(name); }

    /// Replaces the bundle's "<resource>.json" with a fixture file of tests/fixtures/shell.
    void putResource(const QString& resource, const QString& fixture) {
        removeResource(resource);
        EXPECT_TRUE(QFile::copy(shellFixture(fixture), bundle() + u'/' + resource + QStringLiteral(".json")));
    }
    void removeResource(const QString& resource) {
        QFile::remove(bundle() + u'/' + resource + QStringLiteral(".json"));
    }

    std::unique_ptr<QSettings> preferences() const {
        return std::make_unique<QSettings>(preferencesFile(), QSettings::IniFormat);
    }

    /// A model started with `options` after the program name; its case store keeps the
    /// vault in "cases" and the key in `keys`; `media` replaces the program's recording
    /// controller when given; its cabinet reaches the service as `cabinet` says.
    std::unique_ptr<LabModel> start(const QStringList& options = {},
                                    std::unique_ptr<OperativeMediaController> media = nullptr,
                                    CabinetSessionOptions cabinet = {}) const {
        return std::make_unique<LabModel>(QStringList{QStringLiteral("varnholt")} + options, preferences(),
                                          ResourceBundle(bundle()), CaseStorage{path(QStringLiteral("cases")), keys},
                                          std::move(media), AssistantServices{}, std::move(cabinet));
    }

    /// The raw bytes stored under `key`, empty when nothing is stored.
    QByteArray stored(const char* key) const { return preferences()->value(QLatin1String(key)).toByteArray(); }

    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();

private:
    QTemporaryDir root_;
};

/// Adds a card on the simulator's route to the model's case store and selects it.
inline PatientRehearsal addSelectedCard(LabModel& model) {
    const PatientRehearsal card = routeCard();
    std::vector<PatientRehearsal> records = model.patients()->records();
    records.push_back(card);
    model.patients()->setRecords(std::move(records));
    model.patients()->select(card.id);
    return card;
}

inline QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace varnholt::test
