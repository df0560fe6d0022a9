// What the window shows for each section, what a change of section or of the window's
// phase does, and the header subtitles.
#include <gtest/gtest.h>

#include <string>

#include "shell/dashboard_routing.h"

namespace varnholt {
namespace {

using L = DashboardLayout;
using S = LabSection;

struct LayoutCase {
    // Becomes part of the generated test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    S section;
    const char* format;
    L expected;
};
// The format counts in the imaging section alone: "dicom" there gives dicomScreen, while patients
// with "dicom" stays on splitView. The comparison is by exact case, so "DICOM" falls to splitView
// as "nifti" does. The two lesson rows also pass "dicom", to show that it does not win over
// lessonModule.
const LayoutCase kLayouts[] = {
    {"ImagingDicomFillsWindow", S::imaging, "dicom", L::dicomScreen},
    {"ImagingNiftiShowsSplit", S::imaging, "nifti", L::splitView},
    {"ImagingFormatComparedExactly", S::imaging, "DICOM", L::splitView},
    {"ScreenSectionShowsSplit", S::patients, "dicom", L::splitView},
    {"LastScreenSection", S::review, "dicom", L::splitView},
    {"CabinetShowsSplit", S::cabinet, "nifti", L::splitView},
    {"FirstLessonSection", S::mriLesson, "dicom", L::lessonModule},
    {"LastLessonSection", S::lumbosacral, "dicom", L::lessonModule},
};

// Empty, but TEST_P and the instantiation below need this type to tie the test to its rows.
class DashboardLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DashboardLayoutTable, MatchesRow) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(dashboardLayout(c.section, QString::fromLatin1(c.format)), c.expected);
}

// Without the name function GoogleTest would number the rows, and a failure would not say which
// case it was.
INSTANTIATE_TEST_SUITE_P(Table, DashboardLayoutTable, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// One move from `old` to `next`. In the braces of the rows, a memory is previousSection then
// fromLesson, and a change is that memory followed by pauseVideo, pauseDicomPlayback and
// resetImagingFormat.
struct ChangeCase {
    const char* name;
    SectionMemory before;
    S old;
    S next;
    SectionChange expected;
};
const SectionMemory kStart;  // patients, patients
// The two memory fields move independently. Going from practice to imaging turns {patients,
// patients} into {practice, patients} and pauses the video; going from practice to practiceLesson
// gives {patients, practice} and pauses both players. A move that starts in a lesson leaves both
// fields alone, so the screen from before the lesson is not lost. Leaving imaging is what resets
// the format.
const ChangeCase kChanges[] = {
    {"ScreenToLessonRemembersAndPauses", kStart, S::review, S::cells, {{S::patients, S::review}, true, true, false}},
    {"LessonToLessonKeepsFromLesson",
     {S::patients, S::review},
     S::cells,
     S::microbiology,
     {{S::patients, S::review}, false, false, false}},
    {"ScreenToImagingRemembersPrevious",
     kStart,
     S::cabinet,
     S::imaging,
     {{S::cabinet, S::patients}, false, false, false}},
    {"LessonToImagingKeepsOlderPrevious",
     {S::library, S::review},
     S::cells,
     S::imaging,
     {{S::library, S::review}, false, false, false}},
    {"LeavingImagingPausesAndResetsFormat",
     {S::cabinet, S::patients},
     S::imaging,
     S::patients,
     {{S::cabinet, S::patients}, false, true, true}},
    {"ImagingToLessonDoesBoth", kStart, S::imaging, S::mriLesson, {{S::patients, S::imaging}, true, true, true}},
    {"PracticeToSimulatorLesson",
     kStart,
     S::practice,
     S::practiceLesson,
     {{S::patients, S::practice}, true, true, false}},
    {"LeavingPracticePausesVideoOnly", kStart, S::practice, S::review, {kStart, true, false, false}},
    {"PracticeToImaging", kStart, S::practice, S::imaging, {{S::practice, S::patients}, true, false, false}},
    {"LessonToScreenChangesNothing",
     {S::library, S::review},
     S::bodyAtlas,
     S::atlas,
     {{S::library, S::review}, false, false, false}},
};

class SectionChangeTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SectionChangeTable, MatchesRow) {
    const ChangeCase& c = GetParam();
    const SectionChange got = sectionChange(c.before, c.old, c.next);
    // Compared field by field, so that a failure names the part of the result that differs.
    EXPECT_EQ(got.memory.previousSection, c.expected.memory.previousSection);
    EXPECT_EQ(got.memory.fromLesson, c.expected.memory.fromLesson);
    EXPECT_EQ(got.pauseVideo, c.expected.pauseVideo);
    EXPECT_EQ(got.pauseDicomPlayback, c.expected.pauseDicomPlayback);
    EXPECT_EQ(got.resetImagingFormat, c.expected.resetImagingFormat);
}

INSTANTIATE_TEST_SUITE_P(Table, SectionChangeTable, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenePhase, InactiveKeepsTheCabinetSessionBackgroundEndsIt) {
    EXPECT_EQ(phaseChange(ScenePhase::active, true), PhaseChange{});
    EXPECT_EQ(phaseChange(ScenePhase::inactive, true), (PhaseChange{true, true, false}));
    // The third flag needs both the background phase and a true second argument: inactive with
    // true leaves it off, and so does background with false in the next check.
    EXPECT_EQ(phaseChange(ScenePhase::background, true), (PhaseChange{true, true, true}));
    EXPECT_EQ(phaseChange(ScenePhase::background, false), (PhaseChange{true, true, false}));
}

TEST(LessonResearch, AConnectedCabinetDecidesByItsListTheSidebarOtherwise) {
    const struct {
        // `connected` chooses which of the next two flags decides. With {true, false, true} the
        // answer is false although the preference is on; with {false, true, false} it is false
        // although there are projects.
        bool connected, projects, preference, research;
    } cases[] = {
        {false, false, false, false}, {false, true, false, false}, {false, false, true, true},
        {true, true, false, true},    {true, false, true, false},  {true, true, true, true},
    };
    // The rows have no names, so the three inputs are printed on failure to identify the one that
    // broke.
    for (const auto& c : cases)
        EXPECT_EQ(lessonResearch(c.connected, c.projects, c.preference), c.research)
            << c.connected << c.projects << c.preference;
}

TEST(SectionSubtitle, LibraryCountsSourcesWithTheSameWord) {
    EXPECT_EQ(sectionSubtitle(S::library, 0), QStringLiteral("0 источника · доступ, назначение и права использования"));
    // 21 is a number for which Russian grammar would ask for another form; the expected text keeps
    // the one used for 0.
    EXPECT_EQ(sectionSubtitle(S::library, 21),
              QStringLiteral("21 источника · доступ, назначение и права использования"));
    EXPECT_EQ(sectionSubtitle(S::imaging, 0),
              QStringLiteral("Просмотр исследований · серии и срезы · измерения · реконструкции"));
    EXPECT_TRUE(sectionSubtitle(S::bodyAtlas, 3).isEmpty());
    // Comparing the two booleans checks both directions: a lesson section must have no subtitle,
    // and any other section must have one.
    for (LabSection section : kAllLabSections)
        EXPECT_EQ(sectionSubtitle(section, 1).isEmpty(), isLessonSection(section)) << rawValue(section).toStdString();
}

}  // namespace
}  // namespace varnholt
