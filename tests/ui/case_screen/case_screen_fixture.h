#pragma once
// The case screens over a fake of the root model: a real case store on an in-memory
// keyring, the diagnosis catalogues read from a bundle written at test time, and the
// section switch and the browser replaced by recorders.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "case_screen/case_screen_model.h"
#include "cases/case_store_fixture.h"
#include "cases/diagnosis_workspace.h"
#include "cases/patient_workspace.h"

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
                          {QStringLiteral("titles"), QJsonObject{{QStringLiteral("M51.1"), QStringLiteral("Грыжа")},
                                                                 {QStringLiteral("C71"), QStringLiteral("Опухоль")}}}});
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
    explicit FakeCaseScreenModel(const std::optional<std::vector<TestDirection>>& directions)
        : bundle_(directions), store_(folder_.open()), diagnoses_(bundle_.resources()) {}

    PatientWorkspace& patients() override { return *store_; }
    DiagnosisWorkspace& diagnoses() override { return diagnoses_; }
    void showPatients() override { statusOnShow.push_back(store_->status()); }
    void openInBrowser(const QUrl& address) override { opened.push_back(address); }

    /// The store's status line at each call of showPatients().
    std::vector<QString> statusOnShow;
    std::vector<QUrl> opened;

private:
    DiagnosisBundle bundle_;
    CaseStoreFolder folder_;
    std::unique_ptr<PatientWorkspace> store_;
    DiagnosisWorkspace diagnoses_;
};

}  // namespace varnholt::test
