// The practice model on the root model: reads and writes reach the root model, its
// change signals come through as the practice model's, open() shows a section only when
// it is not shown already, and a journal bookmark leads to its moment of the recording.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "lab_fixture.h"
#include "shell/practice_binding.h"

namespace varnholt {
namespace {

// All rows run on one pair of models, so each change has to differ from the current value: an
// equal write to the root model emits nothing and the count would be 0.
TEST(LabPracticeModel, PassesTheRootModelsChangesOn) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabPracticeModel practice(lab.get());
    struct Case {
        const char* name;
        std::function<void()> change;
        // A pointer to the signal, so that each row can name the one it expects. The optics,
        // labels and instructor rows all share opticsChanged.
        void (PracticeModel::*signal)();
    };
    const Case cases[] = {
        {"session",
         [&] {
             TrainingSession s;
             s.microscope = true;
             lab->setSession(s);
         },
         &PracticeModel::sessionChanged},
        {"status", [&] { lab->setStatus(QStringLiteral("новый")); }, &PracticeModel::statusChanged},
        {"load error", [&] { lab->setModelLoadError(QStringLiteral("нет")); }, &PracticeModel::modelLoadErrorChanged},
        {"zoom", [&] { lab->setZoom(2.5); }, &PracticeModel::opticsChanged},
        {"light", [&] { lab->setLight(0.5); }, &PracticeModel::opticsChanged},
        {"focus x", [&] { lab->setFocusX(0.01); }, &PracticeModel::opticsChanged},
        {"focus y", [&] { lab->setFocusY(-0.01); }, &PracticeModel::opticsChanged},
        {"labels", [&] { lab->setShowLabels(false); }, &PracticeModel::opticsChanged},
        {"instructor", [&] { lab->setShowInstructor(true); }, &PracticeModel::opticsChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each row, so the count covers that row's change alone.
        QSignalSpy spy(&practice, c.signal);
        c.change();
        EXPECT_EQ(spy.count(), 1);
    }
    // The values set on the root model during the loop are read back through the practice model.
    EXPECT_TRUE(practice.session().microscope);
    EXPECT_EQ(practice.status(), QStringLiteral("новый"));
    EXPECT_EQ(practice.zoom(), 2.5);
    EXPECT_TRUE(practice.showInstructor());

    practice.setZoom(1.2);  // writes go straight through
    EXPECT_EQ(lab->zoom(), 1.2);
}

TEST(LabPracticeModel, OpenShowsTheSectionOnlyWhenItIsNotShown) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabPracticeModel practice(lab.get());
    // Set before the spy is made, so this change is not in its count.
    lab->setSection(LabSection::practice);
    QSignalSpy spy(lab.get(), &LabModel::sectionChanged);
    practice.open(PracticeSection::review);
    EXPECT_EQ(lab->section(), LabSection::review);
    // The section is already shown: the count stays at 1, and reaches 2 only with the move back to
    // practice.
    practice.open(PracticeSection::review);
    EXPECT_EQ(spy.count(), 1);
    practice.open(PracticeSection::practice);
    EXPECT_EQ(lab->section(), LabSection::practice);
    EXPECT_EQ(spy.count(), 2);
}

// The rows start from another section and from the operating room itself, since the seek must also
// happen when no section change is needed.
TEST(LabPracticeModel, AJournalBookmarkOpensTheOperatingRoomAtItsMomentClampedToTheRecording) {
    test::LabFolder folder;
    const auto lab = folder.start();
    LabPracticeModel practice(lab.get());
    struct Case {
        LabSection from;
        double seconds;
        double time;
    };
    // Taken from the recording itself, so the row past the end works for whatever length it has:
    // length + 300 must land on length, and -4 on 0.
    const double length = lab->media()->duration();
    const Case cases[] = {
        {LabSection::review, 65.5, 65.5},
        {LabSection::practice, 12, 12},
        {LabSection::review, length + 300, length},
        {LabSection::review, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        lab->setSection(c.from);
        practice.seekVideo(c.seconds);
        EXPECT_EQ(lab->section(), LabSection::practice);
        // Exact comparison is meant: a time within the recording is kept as it is, and one outside
        // becomes the limit itself.
        EXPECT_EQ(lab->media()->time(), c.time);
    }
}

}  // namespace
}  // namespace varnholt
