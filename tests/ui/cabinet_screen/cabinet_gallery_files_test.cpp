/*
 * Checks the rules behind the image list without building a widget: which names count as DICOM
 * candidates, which files a search leaves and how a size reads in Russian. The second test chains
 * the first two rules, counting candidates in the list that the search has left. Inputs are
 * literal tables, and one small helper reduces files to their names so that a whole list can be
 * compared.
 */
#include "cabinet_screen/cabinet_gallery_files.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/timestamp_time.h"

namespace varnholt {
namespace {

TEST(CabinetGalleryFiles, dicomCandidatesByExtension) {
    struct Case {
        const char* name;
        bool candidate;
    };
    // Only the last extension decides, in any letter case: "Снимок.JPEG" is refused,
    // "фото.jpg.dcm" passes. A name without a dot, such as "jpg", or with one at its end, such as
    // "серия.pdf.", has no extension to refuse and stays a candidate.
    const Case cases[] = {
        {"срез 1.dcm", true},
        {"Фото рецепта.jpg", false},
        {"Снимок.JPEG", false},
        {"Скан.Png", false},
        {"Выписка.PDF", false},
        {"IMG_0001.heic", false},
        {"IM000012", true},
        {"архив.tar.gz", true},
        {"jpg", true},
        {"точка в конце.", true},
        {"фото.jpg.dcm", true},
        {"серия.pdf.", true},
    };
    for (const Case& test : cases) EXPECT_EQ(isDICOMCandidate(test.name), test.candidate) << test.name;
}

QStringList names(const std::vector<CabinetFile>& files) {
    QStringList shown;
    for (const CabinetFile& file : files) shown << QString::fromStdString(file.name);
    return shown;
}

TEST(CabinetGalleryFiles, searchFiltersOnlyTheAccountsOwnImages) {
    OmbriskImages images;
    for (const char* name : {"КТ срез 1.dcm", "КТ срез 2.dcm", "Выписка.pdf", "Фото рецепта.jpg"})
        images.files.push_back({name, std::string("/f/") + name, std::nullopt, std::nullopt});
    const QLocale locale = platform::russianLocale();
    struct Case {
        const char* name;
        bool personal;
        const char* query;
        QStringList shown;
        int candidates;
    };
    const QStringList all{"КТ срез 1.dcm", "КТ срез 2.dcm", "Выписка.pdf", "Фото рецепта.jpg"};
    // The space in " срез" is part of the search and still matches, because "КТ срез 1.dcm" has a
    // space before that word.
    const Case cases[] = {
        {"own images, no search", true, "", all, 2},
        {"own images, letter case aside", true, "кт СРЕЗ", {"КТ срез 1.dcm", "КТ срез 2.dcm"}, 2},
        {"own images, a photo only", true, "фото", {"Фото рецепта.jpg"}, 0},
        {"own images, nothing trimmed", true, " срез", {"КТ срез 1.dcm", "КТ срез 2.dcm"}, 2},
        {"own images, no match", true, "МРТ", {}, 0},
        {"a chart patient's images ignore the search", false, "фото", all, 2},
    };
    for (const Case& test : cases) {
        const std::vector<CabinetFile> shown =
            visibleGalleryFiles(images, test.personal, QString::fromUtf8(test.query), locale);
        EXPECT_EQ(names(shown), test.shown) << test.name;
        EXPECT_EQ(dicomCandidates(shown).size(), static_cast<std::size_t>(test.candidates)) << test.name;
    }
}

TEST(CabinetGalleryFiles, sizesInDecimalUnitsInRussian) {
    const QLocale locale = platform::russianLocale();
    // The noun follows the Russian plural, so 922 takes the form of 2 but 12 does not. From 1000
    // on, units step by thousands with one decimal: 1 500 000 gives 1,5 МБ.
    EXPECT_EQ(cabinetFileSize(0, locale), QStringLiteral("0 байт"));
    EXPECT_EQ(cabinetFileSize(1, locale), QStringLiteral("1 байт"));
    EXPECT_EQ(cabinetFileSize(3, locale), QStringLiteral("3 байта"));
    EXPECT_EQ(cabinetFileSize(12, locale), QStringLiteral("12 байт"));
    EXPECT_EQ(cabinetFileSize(512, locale), QStringLiteral("512 байт"));
    EXPECT_EQ(cabinetFileSize(922, locale), QStringLiteral("922 байта"));
    EXPECT_EQ(cabinetFileSize(1'000, locale), QStringLiteral("1,0 кБ"));
    EXPECT_EQ(cabinetFileSize(1'500'000, locale), QStringLiteral("1,5 МБ"));
    EXPECT_EQ(cabinetFileSize(2'000'000'000, locale), QStringLiteral("2,0 ГБ"));
}

}  // namespace
}  // namespace varnholt
