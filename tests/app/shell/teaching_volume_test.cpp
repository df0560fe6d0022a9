// The root model's teaching volumes: lessons from a copy of the built resource bundle,
// imported files, failures that keep the volume on display, and overlapping requests.
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "lab_fixture.h"
#include "lesson/lesson_texts.h"
#include "lzfse/lzfse_decode.h"
#include "nifti/nifti_volume.h"
#include "spin_until.h"
#include "support/file_bytes.h"

namespace varnholt {

namespace {

using test::text;

const char* const kLessonFiles[] = {"mri-lesson.json", "SPIDER29-T2.corvassevolume", "SPIDER29-T1.corvassevolume"};

class TeachingVolume : public ::testing::Test {
protected:
    TeachingVolume() {
        for (const char* name : kLessonFiles)
            EXPECT_TRUE(QFile::copy(QStringLiteral(VARNHOLT_BUNDLE_DIR "/") + name, bundleFile(name))) << name;
        model = folder.start();
    }

    QString bundleFile(const char* name) const { return folder.bundle() + u'/' + QLatin1String(name); }
    std::filesystem::path localFile(const QString& path) const { return QFile::encodeName(path).toStdString(); }

    /// Waits for the model to end its volume requests.
    bool settled() {
        return test::spinUntil([&] { return !model->importingVolume(); });
    }

    QString lessonFailure(std::string_view description) const {
        return text(lesson_text::kLessonFailurePrefix) + text(description);
    }

    /// Rewrites the bundle's lesson file through `change`.
    template <class Change>
    void changeLesson(Change&& change) {
        const auto path = localFile(bundleFile("mri-lesson.json"));
        nlohmann::json lesson = nlohmann::json::parse(readBytes(path));
        change(lesson);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << lesson.dump();
    }

    /// The decompressed T2 volume written as a ".nii" file of the test's folder.
    QString niftiFile() const {
        const std::string packed = readBytes(localFile(bundleFile("SPIDER29-T2.corvassevolume")));
        const auto bytes = decodeLZFSE(std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()),
                                       std::size_t{1} << 30);
        const QString path = folder.path(QStringLiteral("brain.nii"));
        std::ofstream(localFile(path), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    QString sparseFile(const char* name, std::uintmax_t size) const {
        const QString path = folder.path(QLatin1String(name));
        std::ofstream(localFile(path), std::ios::binary).flush();
        std::filesystem::resize_file(localFile(path), size);
        return path;
    }

    test::LabFolder folder;
    std::unique_ptr<LabModel> model;
};

TEST_F(TeachingVolume, LoadsT2ThenT1FromTheBundle) {
    model->loadMRILesson(QStringLiteral("T2"));
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    EXPECT_TRUE(model->importingVolume());
    ASSERT_TRUE(settled());
    ASSERT_FALSE(model->volumeError()) << model->volumeError()->toStdString();
    ASSERT_TRUE(model->volume());
    EXPECT_EQ(model->volume()->dimensions, (std::array<int, 3>{40, 96, 80}));
    EXPECT_EQ(model->volumeProvenance(), QStringLiteral("Открытый учебный случай SPIDER 29 · T2 · CC BY 4.0 · ") +
                                             text(lesson_text::kDatasetCredit));
    const float t2Brightest = model->volume()->range.upper;

    model->loadMRILesson(QStringLiteral("T1"));
    ASSERT_TRUE(settled());
    ASSERT_FALSE(model->volumeError()) << model->volumeError()->toStdString();
    EXPECT_TRUE(model->volumeProvenance().contains(QStringLiteral(" · T1 · ")));
    EXPECT_NE(model->volume()->range.upper, t2Brightest);
}

// The request for an absent sequence, and every failure, leaves the previous volume and
// its origin line on display.
TEST_F(TeachingVolume, FailuresKeepThePreviousVolume) {
    model->loadMRILesson(QStringLiteral("T2"));
    ASSERT_TRUE(settled());
    const auto shown = model->volume();
    const QString provenance = model->volumeProvenance();
    ASSERT_TRUE(shown);

    const auto expectKept = [&](const QString& expectedError) {
        ASSERT_TRUE(settled());
        EXPECT_EQ(model->volumeError(), expectedError);
        EXPECT_EQ(model->volume(), shown);
        EXPECT_EQ(model->volumeProvenance(), provenance);
        EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    };

    model->loadMRILesson(QStringLiteral("T3"));
    expectKept(lessonFailure(lesson_text::kNoSuchFile));

    // One changed byte of the packed volume: damaged, before it is decompressed.
    {
        const auto packed = localFile(bundleFile("SPIDER29-T1.corvassevolume"));
        std::string bytes = readBytes(packed);
        bytes[0] ^= 0x20;
        std::ofstream(packed, std::ios::binary | std::ios::trunc) << bytes;
    }
    model->loadMRILesson(QStringLiteral("T1"));
    expectKept(lessonFailure(lesson_text::kFileDamaged));

    // A digest written in upper case never matches, though the T2 data are intact.
    changeLesson([](nlohmann::json& lesson) {
        std::string& digest = lesson["volumes"][0]["packedSHA256"].get_ref<std::string&>();
        for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    model->loadMRILesson(QStringLiteral("T2"));
    expectKept(lessonFailure(lesson_text::kFileDamaged));

    changeLesson([](nlohmann::json& lesson) { lesson.erase("finding"); });
    model->loadMRILesson(QStringLiteral("T2"));
    expectKept(lessonFailure(lesson_text::kDataMissing));

    QFile::remove(bundleFile("mri-lesson.json"));
    model->loadMRILesson(QStringLiteral("T2"));
    expectKept(lessonFailure(lesson_text::kNoSuchFile));

    model->importVolume(sparseFile("over.nii", 300'000'001));
    expectKept(text(lesson_text::kImportTooLarge));

    model->importVolume(QStringLiteral("/dev/zero"));
    expectKept(text(lesson_text::kNotRegularFile));
}

// Asking for T2 and then T1 before either has ended: only the later request publishes,
// and the model stays busy until it has.
TEST_F(TeachingVolume, OnlyTheLatestOfOverlappingLoadsIsShown) {
    QSignalSpy volumes(model.get(), &LabModel::volumeChanged);
    QStringList busy;
    QObject::connect(model.get(), &LabModel::importingVolumeChanged, [&] {
        busy << (model->importingVolume() ? QStringLiteral("busy")
                                          : QStringLiteral("idle ") + model->volumeProvenance());
    });
    model->loadMRILesson(QStringLiteral("T2"));
    model->loadMRILesson(QStringLiteral("T1"));
    ASSERT_TRUE(settled());
    test::spinUntil([] { return false; }, 300);  // a late result of the first request would arrive now
    EXPECT_EQ(volumes.count(), 1);
    EXPECT_TRUE(model->volumeProvenance().contains(QStringLiteral(" · T1 · ")));
    ASSERT_EQ(busy.size(), 2) << busy.join(u'|').toStdString();
    EXPECT_TRUE(busy[1].contains(QStringLiteral(" · T1 · ")));
}

TEST_F(TeachingVolume, ImportsAFileAndTriesOneOfExactlyTheLimit) {
    model->importVolume(niftiFile());
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    ASSERT_TRUE(settled());
    ASSERT_FALSE(model->volumeError()) << model->volumeError()->toStdString();
    EXPECT_EQ(model->volumeProvenance(), text(lesson_text::kImportProvenance));
    EXPECT_EQ(model->volume()->dimensions, (std::array<int, 3>{40, 96, 80}));

    // 300 000 000 bytes are read and handed to the NIfTI reader, which refuses zeros.
    model->importVolume(sparseFile("limit.nii", 300'000'000));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(model->volumeError());
    EXPECT_TRUE(model->volumeError()->startsWith(QStringLiteral("Поддерживается только несжатый NIfTI-1")))
        << model->volumeError()->toStdString();
    EXPECT_EQ(model->volumeProvenance(), text(lesson_text::kImportProvenance));
}

TEST_F(TeachingVolume, AFIFOIsRefusedWithoutWaitingForAWriter) {
    const QString fifo = folder.path(QStringLiteral("pipe.nii"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    model->importVolume(fifo);
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->volumeError(), text(lesson_text::kNotRegularFile));
}

}  // namespace

}  // namespace varnholt
