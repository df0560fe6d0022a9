// Resolving a DICOMDIR's Referenced File IDs: case-insensitive lookup on a
// case-sensitive file system, confinement to the medium, and refusal of links.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "import_media.h"
#include "support/cancelled.h"
#include "support/file_url.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

using namespace importmedia;

DICOMDocument directoryAt(const fs::path& dicomdir, std::vector<std::string> references) {
    DICOMDocument document;
    document.url = fileURL(dicomdir);
    document.path = absoluteFilePath(dicomdir);
    document.references = std::move(references);
    return document;
}

std::string errorOf(const DICOMDocument& document) {
    try {
        DICOMImport::referencedFiles(document);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

std::string joined(int parts, const std::string& part) {
    std::string text = part;
    for (int i = 1; i < parts; ++i) text += "\\" + part;
    return text;
}

struct ImportReferencesMedium : ::testing::Test {
    TestFolder medium{"references"};
    fs::path dicomdir = medium / "DICOMDIR";

    std::vector<fs::path> resolve(std::vector<std::string> references) {
        return DICOMImport::referencedFiles(directoryAt(dicomdir, std::move(references)));
    }
};

TEST_F(ImportReferencesMedium, ResolvesNamesCaseInsensitivelyWhenTheMatchIsUnique) {
    fs::create_directories(medium / "images");
    for (const char* name : {"im1", "IM2", "Dup", "DUP"}) writeBytes(medium / "images" / name, "x");
    fs::create_directories(medium / "ÄRZTE");
    writeBytes(medium / "ÄRZTE" / "bild", "x");

    struct Case {
        const char* reference;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"IMAGES\\IM1", medium / "images" / "im1"},
        {"images/IM1", medium / "images" / "im1"},
        {"IMAGES\\IM2", medium / "images" / "IM2"},
        {"images\\Dup", medium / "images" / "Dup"},          // exact name wins
        {"images\\dup", medium / "images" / "dup"},          // two matches: kept as written
        {"IMAGES\\MISSING", medium / "images" / "MISSING"},  // not an error; the scan counts it
        {"ärzte\\BILD", medium / "ÄRZTE" / "bild"},          // lower-cased beyond ASCII
    };
    for (const auto& c : cases) {
        const auto files = resolve({c.reference});
        ASSERT_EQ(files.size(), 1u) << c.reference;
        EXPECT_EQ(files[0], c.expected) << c.reference;
    }
}

TEST_F(ImportReferencesMedium, RefusesInvalidPaths) {
    const std::vector<std::string> invalid = {
        "",
        "..\\ETC",
        "A\\..\\B",
        "A\\\\B",
        "\\A",
        "A\\",
        ".",
        "A\\.\\B",
        "C:\\A",
        "A:B",
        std::string("A\0B", 3),
        joined(65, "A"),
        std::string(4096, 'A'),
    };
    for (const auto& reference : invalid)
        EXPECT_EQ(errorOf(directoryAt(dicomdir, {"OK", reference})), "DICOMDIR содержит недопустимый путь")
            << reference.substr(0, 40);

    const std::vector<std::string> valid = {joined(64, "A"), std::string(4095, 'A'), "A B\\c-d_e.f"};
    for (const auto& reference : valid)
        EXPECT_EQ(errorOf(directoryAt(dicomdir, {reference})), "") << reference.substr(0, 40);
}

TEST_F(ImportReferencesMedium, RefusesSymbolicLinksOnTheReferencePath) {
    TestFolder outside("references-outside");
    writeBytes(outside / "IM1", "x");
    fs::create_directories(medium / "REAL");
    writeBytes(medium / "REAL" / "IM1", "x");
    fs::create_directory_symlink(medium / "REAL", medium / "INSIDE");
    fs::create_directory_symlink(outside.path(), medium / "OUTSIDE");
    fs::create_directory_symlink("..", medium / "UP");
    fs::create_symlink(medium / "REAL" / "IM1", medium / "REAL" / "FILELINK");
    fs::create_symlink(medium / "REAL" / "GONE", medium / "REAL" / "dangling");

    for (const char* reference : {"INSIDE\\IM1", "OUTSIDE\\IM1", "outside\\IM1", "UP\\IM1", "REAL\\FILELINK",
                                  "REAL\\filelink", "REAL\\DANGLING", "REAL\\dangling"})
        EXPECT_EQ(errorOf(directoryAt(dicomdir, {"REAL\\IM1", reference})), "Символическая ссылка в пути DICOMDIR")
            << reference;
}

TEST_F(ImportReferencesMedium, ResolvesUnderTheRealFolderOfALinkedDICOMDIR) {
    TestFolder links("references-links");
    fs::create_directories(medium / "A");
    writeBytes(medium / "A" / "IM1", "x");
    fs::create_directory_symlink(medium.path(), links / "medium");
    const auto files = DICOMImport::referencedFiles(directoryAt(links / "medium" / "DICOMDIR", {"A\\IM1"}));
    EXPECT_THAT(files, ::testing::ElementsAre(medium / "A" / "IM1"));
}

TEST_F(ImportReferencesMedium, LimitsTheNumberOfReferences) {
    EXPECT_EQ(errorOf(directoryAt(dicomdir, std::vector<std::string>(50'001, "A"))), "В DICOMDIR больше 50 000 файлов");
    EXPECT_EQ(resolve(std::vector<std::string>(50'000, "A")).size(), 50'000u);
}

TEST_F(ImportReferencesMedium, StopsWhenCancelled) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(DICOMImport::referencedFiles(directoryAt(dicomdir, {"A"}), stop.get_token()), Cancelled);
    EXPECT_NO_THROW(DICOMImport::referencedFiles(directoryAt(dicomdir, {}), stop.get_token()));
}

TEST(ImportReferences, PydicomMedia) {
    struct Case {
        const char* dicomdir;
        size_t count;
        const char* first;
    };
    const std::vector<Case> cases = {
        {"dicomdirtests/DICOMDIR", 31, "77654033/CR1/6154"},
        {"dicomdirtests/DICOMDIR-nopatient", 31, "77654033/CR1/6154"},
        {"dicomdirtests/TINY_ALPHA/DICOMDIR", 50, "PT000000/ST000000/SE000000/IM000000"},
    };
    for (const auto& c : cases) {
        const auto path = pydicomTestFile(c.dicomdir);
        const auto files = DICOMImport::referencedFiles(DICOMDocument::read(path));
        ASSERT_EQ(files.size(), c.count) << c.dicomdir;
        const auto base = fs::canonical(path.parent_path());
        EXPECT_EQ(files.front(), base / c.first) << c.dicomdir;
        for (const auto& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
}

}  // namespace

}  // namespace varnholt
