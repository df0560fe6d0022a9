// Where opened files go: the extension table, and what a choice of files and the files
// named at launch do to the model.
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "lab_fixture.h"
#include "lesson/lesson_texts.h"
#include "shell/arriving_files.h"
#include "shell/file_routing.h"
#include "spin_until.h"
#include "test_paths.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

using test::LabFolder;

QString pydicomFile(const char* name) { return QString::fromStdString(pydicomTestFile(name).string()); }

// What follows the last dot decides, so "brain.nii.gz" counts as "gz" and not as a volume.
TEST(FileRoute, ByTheLastExtensionInLowerCase) {
    struct Case {
        const char* path;
        FileRoute route;
    };
    // The dicom route is also the fallback for an unlisted or absent extension, as "study.zip" and
    // "DICOMDIR" show. A slash at the end does not hide the extension of "folder.nii/", but a dot
    // in a parent folder does not count: "/d.nii/IM1" goes to dicom.
    const Case cases[] = {
        {"/d/brain.nii", FileRoute::volume},   {"/d/BRAIN.NII", FileRoute::volume},
        {"/d/brain.Nii", FileRoute::volume},   {"/d/brain.nii.gz", FileRoute::dicom},
        {"/d/notes.json", FileRoute::journal}, {"/d/NOTES.JSON", FileRoute::journal},
        {"/d/op.mov", FileRoute::video},       {"/d/op.MP4", FileRoute::video},
        {"/d/op.m4v", FileRoute::video},       {"/d/IM0001.dcm", FileRoute::dicom},
        {"/d/DICOMDIR", FileRoute::dicom},     {"/d/study.zip", FileRoute::dicom},
        {"/d/study/", FileRoute::dicom},       {"/d/study", FileRoute::dicom},
        {"/d/folder.nii/", FileRoute::volume}, {"/d.nii/IM1", FileRoute::dicom},
    };
    for (const Case& c : cases) EXPECT_EQ(fileRoute(QString::fromUtf8(c.path)), c.route) << c.path;
}

class FileRouting : public testing::Test {
protected:
    void SetUp() override { model = folder.start(); }

    // An import may still be running when openFiles returns, so tests assert this result before
    // they read the error or the series.
    bool waitForImport() {
        return test::spinUntil([&] { return !model->dicom().busy(); });
    }
    QString writeJournal() {
        // A model over a second folder writes the journal, so its bookmark is not one the model
        // under test already holds. The file itself goes into the fixture's folder, because
        // `other` deletes its own folder on return.
        LabFolder other;
        const auto author = other.start();
        author->addBookmark(QStringLiteral("Разрез"));
        const QString path = folder.path(QStringLiteral("notes.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(author->report());
        return path;
    }

    // Declared before the model so that it is destroyed after it: the model works on files in this
    // folder.
    LabFolder folder;
    std::unique_ptr<LabModel> model;
};

TEST_F(FileRouting, SeveralDICOMFilesReachOneImportTogether) {
    openFiles(*model, {pydicomFile("CT_small.dcm"), pydicomFile("MR_small.dcm")});
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    ASSERT_TRUE(waitForImport());
    ASSERT_FALSE(model->dicom().error()) << model->dicom().error()->toStdString();
    // One series from each file shows that the second did not replace the first.
    EXPECT_EQ(model->dicom().series().size(), 2u);
}

TEST_F(FileRouting, AJournalChosenFirstIsImportedAloneAndTheOthersAreIgnored) {
    const QString journal = writeJournal();
    // Opening DICOM files sets the format to "dicom", so starting from "nifti" makes it visible if
    // the second file were opened too.
    model->setImagingFormat(QStringLiteral("nifti"));
    openFiles(*model, {journal, pydicomFile("CT_small.dcm")});
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_EQ(model->bookmarks().size(), 1u);
    EXPECT_FALSE(model->dicom().hasOpened());
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
}

TEST_F(FileRouting, AJournalThatCannotBeReadOnlySaysSo) {
    const QString broken = folder.path(QStringLiteral("broken.json"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not a journal");
    // Closed by hand because `file` lives to the end of the test, and its buffered bytes must be
    // on disk before the import reads them.
    file.close();
    const LabSection before = model->section();
    for (const QString& path : {broken, folder.path(QStringLiteral("missing.json"))}) {
        // Cleared in each round, or the message from the broken file could pass for that of the
        // missing one.
        model->setStatus(QString());
        openFiles(*model, {path});
        EXPECT_EQ(model->status(), QStringLiteral("Не удалось открыть файл разбора"));
        EXPECT_EQ(model->section(), before);
        EXPECT_TRUE(model->bookmarks().empty());
    }
}

TEST_F(FileRouting, VolumesAreImportedAndVideosOnlyChooseTheirSection) {
    openFiles(*model, {QStringLiteral("/d/brain.NII"), pydicomFile("CT_small.dcm")});
    EXPECT_EQ(model->section(), LabSection::imaging);
    // The first file goes to the NIfTI import (here it does not exist), not to the viewer.
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("nifti"));
    // The path does not exist, and this very error shows that the volume import was reached.
    EXPECT_EQ(model->volumeError(), test::text(lesson_text::kNoSuchFile));
    openFiles(*model, {QStringLiteral("/d/op.mp4")});
    EXPECT_EQ(model->section(), LabSection::practice);
    EXPECT_FALSE(model->dicom().hasOpened());
}

TEST_F(FileRouting, NothingChosenChangesNothing) {
    // The spy would also catch a section that was changed and then set back, which comparing
    // before and after would miss.
    QSignalSpy sections(model.get(), &LabModel::sectionChanged);
    openFiles(*model, {});
    EXPECT_EQ(sections.count(), 0);
}

TEST_F(FileRouting, FilesNamedAtLaunchGoWhereTheirTypeSays) {
    // A journal goes to the journal, not to the DICOM viewer.
    const QString journal = writeJournal();
    model->setImagingFormat(QStringLiteral("nifti"));
    // The first argument is the program name and must be skipped. It has no extension, so taken as
    // a file it would go the DICOM way.
    openLaunchFiles(*model, {QStringLiteral("varnholt"), journal}, QDir::current());
    EXPECT_EQ(model->section(), LabSection::review);
    EXPECT_EQ(model->bookmarks().size(), 1u);
    EXPECT_FALSE(model->dicom().hasOpened());

    // Several DICOM files reach the viewer as one import.
    openLaunchFiles(*model,
                    {QStringLiteral("varnholt"), QStringLiteral("--section"), QStringLiteral("review"),
                     pydicomFile("CT_small.dcm"), pydicomFile("MR_small.dcm")},
                    QDir::current());
    // Neither "--section" nor its value "review" may be taken for a file, and the files decide the
    // section in the end.
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    ASSERT_TRUE(waitForImport());
    ASSERT_FALSE(model->dicom().error());
    EXPECT_EQ(model->dicom().series().size(), 2u);
}

}  // namespace
}  // namespace varnholt
