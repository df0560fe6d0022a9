#pragma once
// The rules by which the dashboard decides what the window shows and what it does when
// the section or the window's phase changes. Pure functions of their inputs, so every
// rule is a row of a table.
#include <QString>
#include <Qt>

#include <cstddef>

#include "platform/scene_phase.h"
#include "shell/lab_section.h"

namespace varnholt {

/// What fills the window.
enum class DashboardLayout {
    dicomScreen,   // the DICOM screen over the whole window
    splitView,     // the sidebar beside the section's screen under a header
    lessonModule,  // a web lesson module over the whole window
};

/// The first seven sections, filled by a lesson module.
bool isLessonSection(LabSection section);

/// The layout rule; the first match wins: the imaging section with the format "dicom"
/// exactly, then any screen section, then the lesson sections.
DashboardLayout dashboardLayout(LabSection section, const QString& imagingFormat);

/// The role a lesson module opens in (true: the researcher): while a cabinet session is
/// connected, whether its current list is the projects; otherwise the role chosen in the
/// sidebar.
bool lessonResearch(bool cabinetConnected, bool cabinetListsProjects, bool offlineResearch);

/// Where the full-window screens go back to.
struct SectionMemory {
    LabSection previousSection = LabSection::patients;  // before the imaging section
    LabSection fromLesson = LabSection::patients;       // before the current lesson run
    friend bool operator==(const SectionMemory&, const SectionMemory&) = default;
};

/// What a change of section from `old` to `next` does.
struct SectionChange {
    SectionMemory memory;
    bool pauseVideo = false;          // pause the operative recording
    bool pauseDicomPlayback = false;  // stop cine and empty both image caches
    bool resetImagingFormat = false;  // the imaging section opens on the DICOM screen again
    friend bool operator==(const SectionChange&, const SectionChange&) = default;
};
SectionChange sectionChange(SectionMemory memory, LabSection old, LabSection next);

/// What a change of the window's phase (scene_phase.h) to `next` does.
struct PhaseChange {
    bool pauseDicomPlayback = false;
    bool pauseVideo = false;
    bool endCabinetSession = false;
    friend bool operator==(const PhaseChange&, const PhaseChange&) = default;
};
PhaseChange phaseChange(ScenePhase next, bool cabinetConnected);

/// The header's subtitle of a screen section (empty for lesson sections). The library's
/// counts its sources.
QString sectionSubtitle(LabSection section, std::size_t sourceCount);

}  // namespace varnholt
