// Loading the two diagnosis catalogues from a resource bundle: the bundled stand-ins, and
// the first failure kept as the platform words it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cases/diagnosis_catalogues.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

TEST(DiagnosisCatalogues, LoadFromTheProgramsBundle) {
    const DiagnosisCatalogues loaded = loadDiagnosisCatalogues(ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR)));
    // The loader's own error text is printed on failure, since the bare check would not tell which
    // problem occurred.
    EXPECT_FALSE(loaded.error.has_value()) << loaded.error.value_or(QString()).toStdString();
    // These two assertions stop the test before the optionals below are dereferenced.
    ASSERT_TRUE(loaded.catalog.has_value());
    ASSERT_TRUE(loaded.models.has_value());
    EXPECT_TRUE(loaded.catalog->isDiagnosisCode("M51.1"));
    EXPECT_FALSE(loaded.models->directions.empty());
}

/// A bundle holding copies of the bundled catalogues, with one of them replaced or removed.
class DiagnosisBundle : public ::testing::Test {
protected:
    // Each test gets a new folder with its own copies, so damaging one touches neither the
    // program's bundle nor another test. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"icd10-ru.json", "compact-models.json"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VARNHOLT_BUNDLE_DIR)).filePath(QString::fromLatin1(name)),
                                    folder.filePath(QString::fromLatin1(name))));
    }
    // Truncating drops the old content, and the file is closed when the helper returns, so the
    // bytes are on disk before load() reads them.
    void replace(const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void remove(const char* name) { ASSERT_TRUE(QFile::remove(folder.filePath(QString::fromLatin1(name)))); }
    DiagnosisCatalogues load() const { return loadDiagnosisCatalogues(ResourceBundle(folder.path())); }

    QTemporaryDir folder;
};

// The registry is still in the folder, yet it is not loaded: the catalogue comes first and its
// failure ends the loading.
TEST_F(DiagnosisBundle, MissingCatalogueLoadsNeitherFile) {
    remove("icd10-ru.json");
    const DiagnosisCatalogues loaded = load();
    EXPECT_FALSE(loaded.catalog.has_value());
    EXPECT_FALSE(loaded.models.has_value());
    EXPECT_EQ(loaded.error, text(file_text::kNoSuchFile));
}

TEST_F(DiagnosisBundle, DamagedCatalogueLoadsNeitherFile) {
    // This is valid JSON without the titles, so the error is about missing data, not malformed
    // text.
    replace("icd10-ru.json", R"({"source": "s", "document": "d", "sha256": "x"})");
    const DiagnosisCatalogues loaded = load();
    EXPECT_FALSE(loaded.catalog.has_value());
    EXPECT_FALSE(loaded.models.has_value());
    EXPECT_EQ(loaded.error, text(file_text::kDataMissing));
}

// The catalogue has already been read when the registry fails, so it is kept beside the error.
TEST_F(DiagnosisBundle, MissingRegistryKeepsTheCatalogue) {
    remove("compact-models.json");
    const DiagnosisCatalogues loaded = load();
    EXPECT_TRUE(loaded.catalog.has_value());
    EXPECT_FALSE(loaded.models.has_value());
    EXPECT_EQ(loaded.error, text(file_text::kNoSuchFile));
}

TEST_F(DiagnosisBundle, RegistryThatIsNotJSONKeepsTheCatalogue) {
    // The text breaks off after the colon, so parsing itself fails.
    replace("compact-models.json", "{\"schema\": ");
    const DiagnosisCatalogues loaded = load();
    EXPECT_TRUE(loaded.catalog.has_value());
    EXPECT_FALSE(loaded.models.has_value());
    EXPECT_EQ(loaded.error, text(file_text::kDataMalformed));
}

TEST_F(DiagnosisBundle, FolderInPlaceOfTheCatalogueIsNoFile) {
    // The file has to go first, because a folder cannot be made under a name that is taken.
    remove("icd10-ru.json");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("icd10-ru.json")));
    EXPECT_EQ(load().error, text(file_text::kNoSuchFile));
}

}  // namespace

}  // namespace varnholt
