// The header scan over chosen files, folders and DICOMDIR media: which files become
// candidates, how they are counted, progress, limits, links and cancellation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "import_media.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/file_url.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

using namespace importmedia;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

DICOMImportResult scanPaths(const std::vector<fs::path>& paths, std::stop_token stop = {}) {
    return DICOMImport::scan(paths, {}, stop);
}

std::string scanErrorAt(const std::vector<fs::path>& paths) {
    try {
        DICOMImport::scan(paths, {});
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

// The documents' paths relative to `root`, in result order. Each document's path is the
// file its URL names.
std::vector<std::string> documentNames(const DICOMImportResult& result, const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& document : result.documents) {
        EXPECT_EQ(fileURL(document->path), document->url);
        EXPECT_TRUE(document->path.is_absolute()) << document->path;
        names.push_back(document->path.lexically_relative(root).string());
    }
    return names;
}

struct Counts {
    int examined, rejected, nonImage, missingReferences;
    size_t documents;
    friend bool operator==(const Counts&, const Counts&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Counts& c) {
        return out << "examined " << c.examined << ", rejected " << c.rejected << ", nonImage " << c.nonImage
                   << ", missing " << c.missingReferences << ", documents " << c.documents;
    }
};

Counts countsOf(const DICOMImportResult& result) {
    return {result.examined, result.rejected, result.nonImage, result.missingReferences, result.documents.size()};
}

// A medium: IMAGES/IM1…IM3 referenced by a DICOMDIR, plus EXTRA that it does not name.
struct ImportScanMedium : ::testing::Test {
    TestFolder medium{"scan-medium"};

    void SetUp() override {
        fs::create_directories(medium / "IMAGES");
        for (int i = 1; i <= 3; ++i) writeImage(medium / "IMAGES" / ("IM" + std::to_string(i)), i);
        writeDICOMDIR(medium / "DICOMDIR", {"IMAGES\\IM1", "IMAGES\\IM2", "IMAGES\\IM3"});
        writeImage(medium / "EXTRA", 4);
    }
};

TEST(ImportScan, NothingChosenGivesAnEmptyResultWithoutProgress) {
    int reports = 0;
    const auto result = DICOMImport::scan({}, [&](int, int) { ++reports; });
    EXPECT_EQ(countsOf(result), (Counts{0, 0, 0, 0, 0}));
    EXPECT_EQ(reports, 0);
}

TEST(ImportScan, RefusesWhatIsNotAnAbsolutePath) {
    for (const char* location : {"a.dcm", "study/IM1", "./x", ""})
        EXPECT_EQ(scanErrorAt({location}), "Для импорта нужен локальный файл или папка") << location;
}

// Whatever the scan throws, as the user would read it.
std::string anyScanErrorAt(const std::vector<fs::path>& paths) {
    try {
        scanPaths(paths);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

bool hasLatinLetters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

TEST(ImportScan, AChosenLocationThatCannotBeReadFailsWithASentence) {
    TestFolder folder("scan-unreadable");
    writeImage(folder / "IM1", 1);
    writeBytes(folder / "file", "x");
    fs::create_directories(folder / "vanished");
    fs::remove(folder / "vanished");
    fs::create_symlink(folder / "gone", folder / "dangling");
    fs::create_directories(folder / "closed");
    writeImage(folder / "closed" / "IM2", 2);
    fs::permissions(folder / "closed", fs::perms::none);
    struct Case {
        const char* chosen;
        const char* message;
        bool permissionsOnly;  // root reads it anyway
    };
    const char* unreadable = "Не удалось прочитать выбранную папку";
    const Case cases[] = {
        {"missing.dcm", unreadable, false},
        {"vanished", unreadable, false},
        {"vanished/DICOMDIR", unreadable, false},
        {"file/below", unreadable, false},
        {"dangling", "Выберите исходную папку или файл, а не ссылку", false},
        {"closed", unreadable, true},
    };
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases) {
        if (c.permissionsOnly && root) continue;
        // Alone, and after a location that reads well: the scan fails as a whole.
        for (const auto& chosen : {std::vector<fs::path>{folder / c.chosen}, {folder / "IM1", folder / c.chosen}}) {
            const std::string message = anyScanErrorAt(chosen);
            EXPECT_EQ(message, c.message) << c.chosen;
            EXPECT_FALSE(hasLatinLetters(message)) << c.chosen << ": " << message;
        }
    }
    fs::permissions(folder / "closed", fs::perms::owner_all);
}

TEST(ImportScan, RefusesAChosenSymbolicLink) {
    TestFolder folder("scan-chosen-link");
    writeImage(folder / "IM1", 1);
    fs::create_symlink(folder / "IM1", folder / "file-link");
    fs::create_directory_symlink(folder.path(), folder / "folder-link");
    fs::create_symlink(folder / "gone", folder / "dangling");
    for (const char* link : {"file-link", "folder-link", "dangling"})
        EXPECT_EQ(scanErrorAt({folder / "IM1", folder / link}), "Выберите исходную папку или файл, а не ссылку")
            << link;
}

TEST(ImportScan, CountsEveryKindOfFile) {
    TestFolder folder("scan-counts");
    writeImage(folder / "image", 1);
    writeBytes(folder / "empty", "");
    writeBytes(folder / "text", "plain text, not DICOM at all");
    writeBytes(folder / "sniffed-only", std::string("\x08\x00\x05\x00garbage", 11));
    DicomTestDataSet report;
    report.set(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.88.11").set(0x0008, 0x0060, "CS", "SR");
    writeDataSet(folder / "report", report, 2, "1.2.840.10008.5.1.4.1.1.88.11");
    // Frame counts around 128 000 000 pixels, told by the header alone.
    for (const auto& [name, frames] : {std::pair{"frames-488", 488}, std::pair{"frames-489", 489}}) {
        DicomTestDataSet image = imageDataSet(3);
        image.set(0x0028, 0x0010, "US", le16(512)).set(0x0028, 0x0011, "US", le16(512));
        image.set(0x0028, 0x0008, "IS", std::to_string(frames)).erase(0x7FE0, 0x0010);
        writeDataSet(folder / name, image, 3);
    }
    // A readable header in a file above 1 024 000 000 bytes (sparse, so no disk is used).
    writeImage(folder / "huge", 5);
    fs::resize_file(folder / "huge", 1'024'000'001);

    const auto result = scanPaths({folder.path()});
    EXPECT_EQ(countsOf(result), (Counts{8, 4, 2, 0, 2}));
    EXPECT_THAT(documentNames(result, folder.path()), ElementsAre("frames-488", "image"));
    EXPECT_EQ(result.series().size(), 1u);
}

// A file's size is judged as it was when the file was found, however it was found: by the
// walk, chosen alone, or named by a chosen DICOMDIR. Empty files and files above
// 1 024 000 000 bytes are refused unread; one of exactly that size is read.
TEST(ImportScan, JudgesEachFileByTheSizeItWasFoundWith) {
    TestFolder folder("scan-sizes");
    fs::create_directory(folder / "IMAGES");
    writeBytes(folder / "IMAGES" / "EMPTY", "");
    writeImage(folder / "IMAGES" / "LIMIT", 1);
    fs::resize_file(folder / "IMAGES" / "LIMIT", 1'024'000'000);  // sparse: no disk is used
    writeImage(folder / "IMAGES" / "OVER", 2);
    fs::resize_file(folder / "IMAGES" / "OVER", 1'024'000'001);
    writeDICOMDIR(folder / "DICOMDIR", {"IMAGES\\EMPTY", "IMAGES\\LIMIT", "IMAGES\\OVER"});
    const struct {
        const char* what;
        std::vector<fs::path> chosen;
        Counts expected;
    } cases[] = {
        {"walked", {folder / "IMAGES"}, {3, 2, 0, 0, 1}},
        {"chosen alone",
         {folder / "IMAGES" / "EMPTY", folder / "IMAGES" / "LIMIT", folder / "IMAGES" / "OVER"},
         {3, 2, 0, 0, 1}},
        {"named by the DICOMDIR", {folder / "DICOMDIR"}, {3, 2, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = scanPaths(c.chosen);
        EXPECT_EQ(countsOf(result), c.expected);
        EXPECT_THAT(documentNames(result, folder.path()), ElementsAre("IMAGES/LIMIT"));
    }
}

TEST(ImportScan, WalksFoldersWithoutHiddenEntriesLinksOrDICOMDIRFiles) {
    TestFolder folder("scan-walk");
    TestFolder outside("scan-walk-outside");
    writeImage(outside / "OUT", 9);
    fs::create_directories(folder / "a" / "b");
    fs::create_directories(folder / ".hidden");
    writeImage(folder / "top", 1);
    writeImage(folder / "a" / "b" / "deep", 2);
    writeImage(folder / ".dotfile", 3);
    writeImage(folder / ".hidden" / "inside", 4);
    writeDICOMDIR(folder / "a" / "dicomdir", {"b\\deep"});
    fs::create_symlink(folder / "top", folder / "a" / "file-link");
    fs::create_directory_symlink(outside.path(), folder / "a" / "folder-link");
    fs::create_symlink(folder / "gone", folder / "a" / "dangling");

    const auto result = scanPaths({folder.path()});
    EXPECT_EQ(countsOf(result), (Counts{2, 0, 0, 0, 2}));
    EXPECT_THAT(documentNames(result, folder.path()), ElementsAre("a/b/deep", "top"));
}

TEST(ImportScan, SortsPathsByTheirCanonicalForm) {
    TestFolder folder("scan-order");
    // Decomposed "é" + "a", precomposed "é" + "b": byte order would put the decomposed
    // one before "f" and the precomposed one after it.
    const std::vector<std::string> names = {"f",
                                            "\xC3\xA9"
                                            "b",
                                            "e\xCC\x81"
                                            "a",
                                            "b"};
    for (size_t i = 0; i < names.size(); ++i) writeImage(folder / names[i], static_cast<int>(i));
    const auto result = scanPaths({folder.path()});
    EXPECT_THAT(documentNames(result, folder.path()), ElementsAre("b", "f",
                                                                  "e\xCC\x81"
                                                                  "a",
                                                                  "\xC3\xA9"
                                                                  "b"));
}

TEST_F(ImportScanMedium, ADICOMDIRThatAccountsForItsFolderSparesTheWalk) {
    const auto result = scanPaths({medium.path()});
    EXPECT_EQ(countsOf(result), (Counts{3, 0, 0, 0, 3}));
    EXPECT_THAT(documentNames(result, medium.path()), ElementsAre("IMAGES/IM1", "IMAGES/IM2", "IMAGES/IM3"));
}

TEST_F(ImportScanMedium, ALowerCaseCopyOfTheMediumResolvesTheSameFiles) {
    fs::rename(medium / "IMAGES", medium / "images");
    for (int i = 1; i <= 3; ++i)
        fs::rename(medium / "images" / ("IM" + std::to_string(i)), medium / "images" / ("im" + std::to_string(i)));
    fs::rename(medium / "DICOMDIR", medium / "dicomdir");
    const auto result = scanPaths({medium.path()});
    EXPECT_EQ(countsOf(result), (Counts{3, 0, 0, 0, 3}));
    EXPECT_THAT(documentNames(result, medium.path()), ElementsAre("images/im1", "images/im2", "images/im3"));
}

TEST_F(ImportScanMedium, AMissingReferenceMakesTheWholeFolderWalked) {
    fs::remove(medium / "IMAGES" / "IM2");
    writeBytes(medium / "IMAGES" / ".hidden", "x");
    const auto result = scanPaths({medium.path()});
    EXPECT_EQ(countsOf(result), (Counts{3, 0, 0, 1, 3}));
    EXPECT_THAT(documentNames(result, medium.path()), ElementsAre("EXTRA", "IMAGES/IM1", "IMAGES/IM3"));
}

TEST_F(ImportScanMedium, AnAmbiguousNameStaysAsWrittenAndIsMissing) {
    writeDICOMDIR(medium / "DICOMDIR", {"IMAGES\\IM1", "IMAGES\\Im2"});
    fs::rename(medium / "IMAGES" / "IM2", medium / "IMAGES" / "im2");
    writeImage(medium / "IMAGES" / "IM2", 5);
    const auto result = scanPaths({medium / "DICOMDIR"});
    EXPECT_EQ(countsOf(result), (Counts{1, 0, 0, 1, 1}));
}

TEST_F(ImportScanMedium, AFolderDICOMDIRThatFailsOnlyCausesAWalk) {
    TestFolder outside("scan-medium-outside");
    writeImage(outside / "IM9", 9);
    fs::create_directory_symlink(outside.path(), medium / "LINKED");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* directError;  // the same DICOMDIR chosen directly
    };
    const std::vector<Case> cases = {
        {"plain text", [&] { writeBytes(medium / "DICOMDIR", "not a directory at all"); },
         "Не удалось прочитать DICOMDIR"},
        {"empty file", [&] { writeBytes(medium / "DICOMDIR", ""); }, "Не удалось прочитать DICOMDIR"},
        {"parent reference",
         [&] {
             writeDICOMDIR(medium / "DICOMDIR", {"IMAGES\\IM1", "..\\IM9"});
         },
         "DICOMDIR содержит недопустимый путь"},
        {"linked folder",
         [&] {
             writeDICOMDIR(medium / "DICOMDIR", {"IMAGES\\IM1", "LINKED\\IM9"});
         },
         "Символическая ссылка в пути DICOMDIR"},
    };
    for (const auto& c : cases) {
        c.prepare();
        const auto result = scanPaths({medium.path()});
        EXPECT_EQ(countsOf(result), (Counts{4, 0, 0, 0, 4})) << c.name;
        EXPECT_EQ(scanErrorAt({medium / "DICOMDIR"}), c.directError) << c.name;
    }
    // No references at all: walked too.
    writeDICOMDIR(medium / "DICOMDIR", {});
    EXPECT_EQ(countsOf(scanPaths({medium.path()})), (Counts{4, 0, 0, 0, 4}));
    // A DICOMDIR that is a link is not used, and the walk passes over it.
    TestFolder elsewhere("scan-medium-dicomdir");
    writeDICOMDIR(elsewhere / "DICOMDIR", {"IMAGES\\IM1"});
    fs::remove(medium / "DICOMDIR");
    fs::create_symlink(elsewhere / "DICOMDIR", medium / "DICOMDIR");
    EXPECT_EQ(countsOf(scanPaths({medium.path()})), (Counts{4, 0, 0, 0, 4}));
}

TEST_F(ImportScanMedium, CountsAFileReachedSeveralWaysOnce) {
    TestFolder links("scan-medium-links");
    fs::create_directory_symlink(medium.path(), links / "medium");
    const auto result =
        scanPaths({medium / "IMAGES" / "IM1", medium / "DICOMDIR", medium / "IMAGES", links / "medium" / "DICOMDIR",
                   links / "medium" / "IMAGES" / "IM2", medium / "IMAGES" / ".." / "IMAGES" / "IM3"});
    EXPECT_EQ(countsOf(result), (Counts{3, 0, 0, 0, 3}));
    // Recorded by the real path, not the one chosen.
    EXPECT_THAT(documentNames(result, medium.path()), ElementsAre("IMAGES/IM1", "IMAGES/IM2", "IMAGES/IM3"));
}

TEST(ImportScan, MediaWrittenByDcmtk) {
    TestFolder medium("scan-dcmtk");
    fs::create_directories(medium / "IMAGES" / "SUB");
    writeImage(medium / "IMAGES" / "IM1", 1);
    writeImage(medium / "IMAGES" / "IM2", 2);
    writeImage(medium / "IMAGES" / "SUB" / "IM3", 3);
    ASSERT_TRUE(makeDICOMDIRWithDcmtk(medium.path(), "IMAGES"));
    writeImage(medium / "NOTLISTED", 4);
    EXPECT_EQ(countsOf(scanPaths({medium.path()})), (Counts{3, 0, 0, 0, 3}));

    // The same medium copied by a system that lower-cases names.
    fs::rename(medium / "IMAGES" / "SUB" / "IM3", medium / "IMAGES" / "SUB" / "im3");
    fs::rename(medium / "IMAGES" / "SUB", medium / "IMAGES" / "sub");
    fs::rename(medium / "IMAGES", medium / "images");
    const auto lower = scanPaths({medium.path()});
    EXPECT_EQ(countsOf(lower), (Counts{3, 0, 0, 0, 3}));
    EXPECT_THAT(documentNames(lower, medium.path()), ElementsAre("images/IM1", "images/IM2", "images/sub/im3"));

    // One file lost: the folder is walked and the unlisted file joins.
    fs::remove(medium / "images" / "IM2");
    EXPECT_EQ(countsOf(scanPaths({medium.path()})), (Counts{3, 0, 0, 1, 3}));
}

TEST(ImportScan, PydicomMedia) {
    struct Case {
        const char* chosen;
        Counts counts;
    };
    const std::vector<Case> cases = {
        {"dicomdirtests", {31, 0, 0, 0, 31}},
        {"dicomdirtests/DICOMDIR", {31, 0, 0, 0, 31}},
        {"dicomdirtests/98892003", {17, 0, 0, 0, 17}},
        {"dicomdirtests/TINY_ALPHA", {50, 0, 50, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(countsOf(scanPaths({pydicomTestFile(c.chosen)})), c.counts) << c.chosen;
}

TEST(ImportScan, ReportsProgressEveryTwentyFilesAndAtTheEnd) {
    struct Case {
        int files;
        std::vector<int> done;
    };
    const std::vector<Case> cases = {
        {0, {}}, {1, {1}}, {20, {1, 20}}, {21, {1, 21}}, {22, {1, 21, 22}}, {41, {1, 21, 41}},
    };
    for (const auto& c : cases) {
        TestFolder folder("scan-progress");
        makeEmptyFiles(folder.path(), c.files);
        std::vector<int> done;
        const auto result = DICOMImport::scan({folder.path()}, [&](int d, int total) {
            EXPECT_EQ(total, c.files);
            done.push_back(d);
        });
        EXPECT_THAT(done, ElementsAreArray(c.done)) << c.files << " files";
        EXPECT_EQ(result.rejected, c.files);
    }
}

// Headers are read by several codec workers at once; what they give is still counted
// and reported in sorted order, on the scanning thread.
TEST(ImportScan, ReadsSideBySideAndDeliversInSortedOrder) {
    TestFolder folder("scan-order");
    std::vector<std::string> images;
    for (int i = 0; i < 90; ++i) {
        const std::string name = "file-" + std::to_string(100 + i);
        if (i % 3 == 0) {
            writeImage(folder / name, i + 1);
            images.push_back(name);
        } else if (i % 3 == 1) {
            writeBytes(folder / name, "");
        } else {
            DicomTestDataSet report;
            report.set(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.88.11").set(0x0008, 0x0060, "CS", "SR");
            writeDataSet(folder / name, report, i + 1, "1.2.840.10008.5.1.4.1.1.88.11");
        }
    }
    const std::thread::id scanning = std::this_thread::get_id();
    std::vector<int> done;
    const auto result = DICOMImport::scan({folder.path()}, [&](int d, int total) {
        EXPECT_EQ(std::this_thread::get_id(), scanning);
        EXPECT_EQ(total, 90);
        done.push_back(d);
    });
    EXPECT_EQ(countsOf(result), (Counts{90, 30, 30, 0, 30}));
    EXPECT_THAT(documentNames(result, folder.path()), ElementsAreArray(images));
    EXPECT_THAT(done, ElementsAre(1, 21, 41, 61, 81, 90));
}

// The headers travel to the workers in batches; every file still comes out as one read
// of its own gives it (the byte test, then DICOMDocument::read), in order, with cut,
// foreign and merely DICOM-looking files between the good ones in every batch.
TEST(ImportScan, BatchedReadsGiveWhatOneReadPerFileGives) {
    TestFolder folder("scan-batches");
    const char* const real[] = {"CT_small.dcm", "MR_small.dcm", "JPEG2000.dcm", "rtdose.dcm", "MR_small_RLE.dcm"};
    const std::string cut = readBytes(pydicomTestFile("CT_small.dcm")).substr(0, 1000);
    // One of each in turn: a real file, a cut one, text, a written image, a DICOM-looking start.
    const std::function<void(const fs::path&, int)> writers[] = {
        [&](const fs::path& file, int i) { fs::copy_file(pydicomTestFile(real[(i / 5) % 5]), file); },
        [&](const fs::path& file, int) { writeBytes(file, cut); },
        [](const fs::path& file, int) { writeBytes(file, "plain text, not DICOM at all"); },
        [](const fs::path& file, int i) { writeImage(file, i + 1); },
        [](const fs::path& file, int) { writeBytes(file, std::string("\x08\x00\x05\x00garbage", 11)); },
    };
    std::vector<fs::path> files;
    for (int i = 0; i < 150; ++i) {
        files.push_back(folder / ("file-" + std::to_string(100 + i)));
        writers[i % 5](files.back(), i);
    }
    Counts expected{150, 0, 0, 0, 0};
    std::vector<DICOMDocument> documents;
    for (const fs::path& file : files) {
        try {
            if (!DICOMImport::looksLikeDICOM(file)) throw DICOMError("not DICOM");
            DICOMDocument document = DICOMDocument::read(file);
            if (document.isImage())
                documents.push_back(std::move(document));
            else
                ++expected.nonImage;
        } catch (const DICOMError&) {
            ++expected.rejected;
        }
    }
    expected.documents = documents.size();
    ASSERT_GT(expected.documents, 30u);

    const auto result = scanPaths({folder.path()});
    EXPECT_EQ(countsOf(result), expected);
    ASSERT_EQ(result.documents.size(), documents.size());
    for (size_t i = 0; i < documents.size(); ++i) EXPECT_EQ(*result.documents[i], documents[i]) << documents[i].url;
}

TEST(ImportScan, StopsWhenCancelled) {
    TestFolder folder("scan-cancel");
    makeEmptyFiles(folder.path(), 45);
    std::stop_source before;
    before.request_stop();
    EXPECT_THROW(DICOMImport::scan({folder.path()}, {}, before.get_token()), Cancelled);
    EXPECT_THROW(DICOMImport::scan({}, {}, before.get_token()), Cancelled);

    std::stop_source during;
    std::vector<int> done;
    EXPECT_THROW(DICOMImport::scan(
                     {folder.path()},
                     [&](int d, int) {
                         done.push_back(d);
                         if (d == 21) during.request_stop();
                     },
                     during.get_token()),
                 Cancelled);
    EXPECT_THAT(done, ElementsAre(1, 21));
}

TEST(ImportScan, AcceptsFiftyThousandFilesAndRefusesOneMore) {
    TestFolder folder("scan-limit");
    makeEmptyFiles(folder.path(), 50'000);
    const auto result = scanPaths({folder.path()});
    EXPECT_EQ(countsOf(result), (Counts{50'000, 50'000, 0, 0, 0}));

    writeBytes(folder / "one-more", "");
    EXPECT_EQ(scanErrorAt({folder.path()}), "Выбрано больше 50 000 файлов. Откройте папку конкретного исследования");
    // The limit holds over everything chosen together, not per location.
    fs::remove(folder / "one-more");
    TestFolder second("scan-limit-second");
    writeBytes(second / "one-more", "");
    EXPECT_EQ(scanErrorAt({folder.path(), second / "one-more"}),
              "Выбрано больше 50 000 файлов. Откройте папку конкретного исследования");
}

}  // namespace

}  // namespace varnholt
