#pragma once
// The case screens over a fake of the root model: a real case store on an in-memory
// keyring, the diagnosis catalogues read from a bundle written at test time, a real
// assistant and DICOM viewer, and the section switches, the cabinet block and the browser
// replaced by recorders.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "assistant/corvasse_assistant.h"
#include "case_screen/case_screen_model.h"
#include "cases/case_store_fixture.h"
#include "cases/diagnosis_workspace.h"
#include "cases/patient_workspace.h"
#include "workspace/dicom_workspace.h"

namespace varnholt::test {

/// One direction of a registry written at test time.
struct TestDirection {
    QString id;
    QString title;
    QStringList prefixes;
    QStringList sources;
    qint64 budgetMiB = 1024;
};

/// A resource bundle holding a small ICD-10 catalogue and, unless left out, a registry.
class DiagnosisBundle {
public:
    explicit DiagnosisBundle(const std::optional<std::vector<TestDirection>>& directions) {
        EXPECT_TRUE(folder_.isValid());
        write(QStringLiteral("icd10-ru.json"),
              QJsonObject{{QStringLiteral("source"), QStringLiteral("тестовая выборка")},
                          {QStringLiteral("document"), QStringLiteral("МКБ-10")},
                          {QStringLiteral("sha256"), QStringLiteral("0")},
                          {QStringLiteral("titles"),
                           QJsonObject{{QStringLiteral("M51.1"), QStringLiteral("Грыжа")},
                                       {QStringLiteral("C71"), QStringLiteral("Опухоль")},
                                       {QStringLiteral("G56.0"), QStringLiteral("Синдром запястного канала")}}}});
        if (!directions) return;
        QJsonArray listed;
        for (const TestDirection& direction : *directions)
            listed.append(QJsonObject{
                {QStringLiteral("id"), direction.id},
                {QStringLiteral("title"), direction.title},
                {QStringLiteral("goalHint"), QStringLiteral("Цель: ") + direction.title},
                {QStringLiteral("icdPrefixes"), QJsonArray::fromStringList(direction.prefixes)},
                {QStringLiteral("keywords"), QJsonArray()},
                {QStringLiteral("sourceURLs"), QJsonArray::fromStringList(direction.sources)},
                {QStringLiteral("adapterBudgetMiB"), direction.budgetMiB},
                {QStringLiteral("status"), QStringLiteral("не обучена")},
            });
        write(QStringLiteral("compact-models.json"),
              QJsonObject{{QStringLiteral("schema"), QStringLiteral("test")},
                          {QStringLiteral("referenceModel"), QStringLiteral("нет")},
                          {QStringLiteral("referenceRevision"), QStringLiteral("нет")},
                          {QStringLiteral("referenceArchitecture"), QStringLiteral("нет")},
                          {QStringLiteral("referenceModelURL"), QStringLiteral("https://example.org/m")},
                          {QStringLiteral("sharedServerBase"), false},
                          {QStringLiteral("referenceWeightsInstalled"), false},
                          {QStringLiteral("referenceRuntimeQualified"), false},
                          {QStringLiteral("specialistsTrained"), false},
                          {QStringLiteral("directions"), listed}});
    }

    ResourceBundle resources() const { return ResourceBundle(folder_.path()); }

private:
    void write(const QString& name, const QJsonObject& document) {
        QFile file(QDir(folder_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(document).toJson());
    }

    QTemporaryDir folder_;
};

/// The root model as the case screens see it, with what they ask of the window recorded.
class FakeCaseScreenModel final : public CaseScreenModel {
public:
    explicit FakeCaseScreenModel(const std::optional<std::vector<TestDirection>>& directions, bool preview = false)
        : bundle_(directions),
          store_(folder_.open(preview)),
          diagnoses_(bundle_.resources()),
          assistantPreferences_(QString::fromStdString((folder_.root() / "assistant.ini").string()),
                                QSettings::IniFormat),
          assistant_(assistantPreferences_) {}

    PatientWorkspace& patients() override { return *store_; }
    DiagnosisWorkspace& diagnoses() override { return diagnoses_; }
    CorvasseAssistant& assistant() override { return assistant_; }
    DICOMWorkspace& viewer() override { return viewer_; }
    /// The real viewer; the window's side is recorded: restoring switches `section` to
    /// "imaging", and the restore sees the case screen while `section` is "patients".
    RestoreViewer restoreViewer() override {
        RestoreViewer viewer;
        viewer.scratchFolder = folder_.root() / "scratch";
        std::filesystem::create_directories(viewer.scratchFolder);
        viewer.busy = [this] { return viewer_.busy(); };
        viewer.stopCine = [this] { viewer_.stopCine(); };
        viewer.showsPatients = [this] { return section == QLatin1String("patients"); };
        viewer.openRestored = [this](const std::filesystem::path& directory, std::optional<std::string> series,
                                     std::function<void()> opened) {
            section = QStringLiteral("imaging");
            viewer_.openRestored(directory, std::move(series), [opened = std::move(opened)](std::optional<QUuid>) {
                if (opened) opened();
            });
        };
        return viewer;
    }
    void startPatientAttempt() override {
        ++attemptsStarted;
        if (store_->start(assistant_.modelID())) section = QStringLiteral("practice");
    }
    void showPatients() override {
        statusOnShow.push_back(store_->status());
        section = QStringLiteral("patients");
    }
    void showLibrary() override { section = QStringLiteral("library"); }
    void showDICOM() override { section = QStringLiteral("imaging"); }
    void showSpecialties() override { section = QStringLiteral("specialties"); }
    QWidget* makeCabinetBlock(const PatientRehearsal& patient, QWidget* parent) override {
        auto* block = new QWidget(parent);
        block->setObjectName(QStringLiteral("cabinetBlock"));
        block->setAccessibleName(QString::fromStdString(patient.pseudonym()));
        block->setFixedHeight(30);
        return block;
    }
    void openInBrowser(const QUrl& address) override { opened.push_back(address); }

    /// The folder of the store, its keyring and preferences.
    CaseStoreFolder& folder() { return folder_; }
    /// Opens the store again over the same folder, as the next start of the program would
    /// (e.g. after writing a vault that does not open). Screens made before it hold the
    /// store that goes, so make them afterwards.
    void restartStore() {
        store_.reset();
        store_ = folder_.open();
    }

    /// The section the window would show: "patients" (where the screens live), "library",
    /// "imaging", "specialties" or "practice".
    QString section = QStringLiteral("patients");
    /// The store's status line at each call of showPatients().
    std::vector<QString> statusOnShow;
    std::vector<QUrl> opened;
    int attemptsStarted = 0;

private:
    DiagnosisBundle bundle_;
    CaseStoreFolder folder_;
    std::unique_ptr<PatientWorkspace> store_;
    DiagnosisWorkspace diagnoses_;
    QSettings assistantPreferences_;
    CorvasseAssistant assistant_;
    DICOMWorkspace viewer_;
};

}  // namespace varnholt::test
