/*
 * Holds the dashboard's decisions as functions that take the current state and return what to do,
 * leaving the doing to the caller. dashboardLayout picks what fills the window; sectionChange and
 * phaseChange say what to pause, reset or end. SectionMemory is the only state carried between
 * calls: the caller passes it in and must keep the one returned.
 */
#include "shell/dashboard_routing.h"

namespace varnholt {

bool isLessonSection(LabSection section) { return lantrelTopic(section).has_value(); }

DashboardLayout dashboardLayout(LabSection section, const QString& imagingFormat) {
    // Another imaging format, such as "nifti", falls through to the split view.
    if (section == LabSection::imaging && imagingFormat == QLatin1String("dicom")) return DashboardLayout::dicomScreen;
    if (!isLessonSection(section)) return DashboardLayout::splitView;
    return DashboardLayout::lessonModule;
}

bool lessonResearch(bool cabinetConnected, bool cabinetListsProjects, bool offlineResearch) {
    return cabinetConnected ? cabinetListsProjects : offlineResearch;
}

SectionChange sectionChange(SectionMemory memory, LabSection old, LabSection next) {
    SectionChange change;
    // From a lesson into imaging the earlier previousSection stands, so leaving the DICOM screen
    // does not lead back into the lesson.
    if (next == LabSection::imaging && !isLessonSection(old)) memory.previousSection = old;
    // Moving between lessons keeps the section before the first: patients, mriLesson, cells leaves
    // fromLesson at patients.
    if (isLessonSection(next) && !isLessonSection(old)) {
        memory.fromLesson = old;
        change.pauseVideo = true;
        change.pauseDicomPlayback = true;
    }
    // Leaving imaging for a lesson meets this block and the one above: both pauses, fromLesson =
    // imaging and the format reset.
    if (old == LabSection::imaging) {
        change.pauseDicomPlayback = true;
        change.resetImagingFormat = true;
    }
    if (old == LabSection::practice) change.pauseVideo = true;
    change.memory = memory;
    return change;
}

PhaseChange phaseChange(ScenePhase next, bool cabinetConnected) {
    PhaseChange change;
    // Any phase but active pauses both; only background also ends a connected cabinet session.
    if (next != ScenePhase::active) change.pauseDicomPlayback = change.pauseVideo = true;
    if (next == ScenePhase::background && cabinetConnected) change.endCabinetSession = true;
    return change;
}

QString sectionSubtitle(LabSection section, std::size_t sourceCount) {
    switch (section) {
        case LabSection::cabinet:
            return QStringLiteral("Кабинет врача · исследовательские проекты · карты боли");
        case LabSection::patients:
            return QStringLiteral("Карточка пациента · версии репетиции · проверка и разбор врача");
        case LabSection::practice:
            return QStringLiteral("Реальные операционные записи · инструменты · разбор по времени");
        case LabSection::course:
            return QStringLiteral("18 модулей · проект программы · с преподавателем");
        case LabSection::presentations:
            return QStringLiteral("Авторские русские слайды · 18 учебных модулей · связанные источники");
        case LabSection::atlas:
            return QStringLiteral("Исходная 3D-геометрия · латинская терминология · ракурсы");
        case LabSection::library:
            return QString::number(static_cast<qulonglong>(sourceCount)) +
                   QStringLiteral(" источника · доступ, назначение и права использования");
        case LabSection::imaging:
            return QStringLiteral("Просмотр исследований · серии и срезы · измерения · реконструкции");
        case LabSection::instruments:
            return QStringLiteral("Выбор инструмента и рабочей части");
        case LabSection::specialties:
            return QStringLiteral("Диагноз · цель операции · компактные модули нейрохирургии");
        case LabSection::assistant:
            return QStringLiteral("Ваша модель · голосовые комментарии · очередь обратной связи");
        case LabSection::review:
            return QStringLiteral("Хронология действий и событий · учебная оценка");
        // Listed without a default, so a compiler that checks enum switches can point out a
        // section added later.
        case LabSection::mriLesson:
        case LabSection::courseLesson:
        case LabSection::practiceLesson:
        case LabSection::bodyAtlas:
        case LabSection::cells:
        case LabSection::microbiology:
        case LabSection::lumbosacral:
            break;
    }
    return {};
}

}  // namespace varnholt
