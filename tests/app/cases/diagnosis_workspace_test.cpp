// The diagnosis workspace over a bundle written at test time: what it keeps of each
// loading outcome, and the search as the case form calls it with the typed text.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases/diagnosis_workspace.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

/// A cholera code, a range heading, and sixteen codes under M51 (more than one search
/// gives), of which two titles name a hernia.
QJsonObject catalogueTitles() {
    QJsonObject titles{
        {QStringLiteral("A00"), QStringLiteral("Холера")},
        {QStringLiteral("M50-M54"), QStringLiteral("Другие дорсопатии, грыжа диска")},
        {QStringLiteral("M51"), QStringLiteral("Поражение межпозвоночных дисков других отделов")},
        {QStringLiteral("M51.1"), QStringLiteral("Грыжа диска с радикулопатией")},
        {QStringLiteral("M51.4"), QStringLiteral("Узлы [грыжи] Шморля")},
    };
    for (const int n : {0, 2, 3, 5, 6, 7, 8, 9})
        titles.insert(QStringLiteral("M51.%1").arg(n), QStringLiteral("Рубрика поясничного отдела %1").arg(n));
    for (int n = 10; n <= 14; ++n)
        titles.insert(QStringLiteral("M51.%1").arg(n), QStringLiteral("Уточнённая рубрика %1").arg(n));
    return titles;
}

/// A resource bundle in a temporary folder holding the catalogues asked for: the
/// catalogue above and a copy of the program's registry.
class WorkspaceBundle {
public:
    WorkspaceBundle(bool withCatalogue, bool withRegistry) {
        EXPECT_TRUE(folder_.isValid());
        if (withCatalogue) {
            QFile file(folder_.filePath(QStringLiteral("icd10-ru.json")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("source"), QStringLiteral("тест")},
                                                 {QStringLiteral("document"), QStringLiteral("тест")},
                                                 {QStringLiteral("sha256"), QStringLiteral("0")},
                                                 {QStringLiteral("titles"), catalogueTitles()}})
                           .toJson());
        }
        if (withRegistry)
            EXPECT_TRUE(
                QFile::copy(QDir(QStringLiteral(VARNHOLT_BUNDLE_DIR)).filePath(QStringLiteral("compact-models.json")),
                            folder_.filePath(QStringLiteral("compact-models.json"))));
    }

    ResourceBundle resources() const { return ResourceBundle(folder_.path()); }

private:
    QTemporaryDir folder_;
};

struct LoadCase {
    const char* name;
    bool withCatalogue;
    bool withRegistry;
    bool catalogKept;
    bool modelsKept;
    bool errorSet;
};

const LoadCase kLoadCases[] = {
    {"BothLoad", true, true, true, true, false},
    {"RegistryMissingKeepsTheCatalogue", true, false, true, false, true},
    // The registry lies in the bundle but is not read without a catalogue.
    {"CatalogueMissingLoadsNothing", false, true, false, false, true},
};

class DiagnosisWorkspaceLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(DiagnosisWorkspaceLoading, KeepsWhatLoadedAndTheFirstFailure) {
    const LoadCase& c = GetParam();
    const WorkspaceBundle bundle(c.withCatalogue, c.withRegistry);
    const DiagnosisWorkspace workspace(bundle.resources());
    EXPECT_EQ(workspace.catalog().has_value(), c.catalogKept);
    EXPECT_EQ(workspace.models().has_value(), c.modelsKept);
    EXPECT_EQ(workspace.error(), c.errorSet ? std::optional(text(file_text::kNoSuchFile)) : std::nullopt);
    // The search answers exactly when the catalogue loaded.
    EXPECT_EQ(workspace.search(QStringLiteral("m51.1")).empty(), !c.catalogKept);
}

INSTANTIATE_TEST_SUITE_P(Table, DiagnosisWorkspaceLoading, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct QueryCase {
    const char* name;
    QString query;
    std::vector<std::string> codes;
};

std::vector<std::string> m51Codes(std::vector<std::string> after) {
    after.insert(after.begin(), "M51");
    return after;
}

const std::vector<std::string> kM51Tail = {"M51.0", "M51.1", "M51.10", "M51.11", "M51.12", "M51.13", "M51.14",
                                           "M51.2", "M51.3", "M51.4",  "M51.5",  "M51.6",  "M51.7",  "M51.8"};

QueryCase blanksCase() {
    // The fifteen smallest valid codes: the range heading never counts.
    std::vector<std::string> codes = {"A00", "M51"};
    codes.insert(codes.end(), kM51Tail.begin(), kM51Tail.end() - 1);
    return {"BlanksGiveTheSmallestCodes", QStringLiteral("  "), codes};
}

const QueryCase kQueryCases[] = {
    {"EmptyQueryGivesNothing", QString(), {}},
    blanksCase(),
    {"LowerCaseCodePutsItFirstAndCutsToFifteen", QStringLiteral("m51"), m51Codes(kM51Tail)},
    {"CyrillicCapitalsMatchTitles", QStringLiteral("ГРЫЖ"), {"M51.1", "M51.4"}},
};

class DiagnosisWorkspaceSearch : public ::testing::TestWithParam<QueryCase> {};

TEST_P(DiagnosisWorkspaceSearch, AnswersTheTypedText) {
    const WorkspaceBundle bundle(true, false);
    const DiagnosisWorkspace workspace(bundle.resources());
    std::vector<std::string> codes;
    for (const DiagnosisChoice& choice : workspace.search(GetParam().query)) codes.push_back(choice.code);
    EXPECT_EQ(codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Table, DiagnosisWorkspaceSearch, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace varnholt
