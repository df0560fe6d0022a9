/*
 * Answers what a section is called, which icon it has and which lesson topic fills it, all from
 * one constant table. Going from section to data is a direct index by the enumerator's value,
 * which compile-time checks on the table's size and order make possible. The way back, from a
 * title to a section, searches the same table, so both directions agree. Nothing here changes at
 * run time, and the functions can be called in any order.
 */
#include "shell/lab_section.h"

#include <algorithm>

namespace varnholt {

namespace {

// The title is UTF-16, so it can be compared with a QStringView without conversion, while the icon
// name is plain Latin-1. A new section needs its enumerator, its entry in kAllLabSections and its
// row here, all at the same position.
struct SectionRow {
    LabSection section;
    const char16_t* title;
    const char* icon;
    std::optional<LantrelTopic> topic;
};

// One row per section, in declaration order. `imaging` and `specialties` share an icon.
constexpr SectionRow kRows[] = {
    {LabSection::mriLesson, u"Учебная МРТ", "viewfinder.circle", LantrelTopic::mri},
    {LabSection::courseLesson, u"Учебный курс", "books.vertical.fill", LantrelTopic::course},
    {LabSection::practiceLesson, u"Симулятор L5–S1", "waveform.path.ecg.rectangle", LantrelTopic::practice},
    {LabSection::bodyAtlas, u"Атлас человека", "figure.arms.open", LantrelTopic::body},
    {LabSection::cells, u"Клетка и терапия", "atom", LantrelTopic::cells},
    {LabSection::microbiology, u"Микробиология", "microbe", LantrelTopic::micro},
    {LabSection::lumbosacral, u"Атлас L5–S1", "figure.stand.line.dotted.figure.stand", LantrelTopic::spine},
    {LabSection::cabinet, u"Кабинеты Ombrisk", "lock.shield", std::nullopt},
    {LabSection::patients, u"Операции", "person.text.rectangle", std::nullopt},
    {LabSection::practice, u"Операционная", "viewfinder", std::nullopt},
    {LabSection::course, u"Курс", "graduationcap", std::nullopt},
    {LabSection::presentations, u"Презентации", "rectangle.on.rectangle", std::nullopt},
    {LabSection::atlas, u"Каталог анатомии", "figure.stand", std::nullopt},
    {LabSection::library, u"Библиотека", "books.vertical", std::nullopt},
    {LabSection::imaging, u"DICOM и МРТ", "square.stack.3d.up", std::nullopt},
    {LabSection::instruments, u"Инструменты", "case", std::nullopt},
    {LabSection::specialties, u"Направления", "square.stack.3d.up", std::nullopt},
    {LabSection::assistant, u"Модель и голос", "waveform.circle", std::nullopt},
    {LabSection::review, u"Разбор", "chart.bar.doc.horizontal", std::nullopt},
};
static_assert(std::size(kRows) == kAllLabSections.size());
// Compares row by row with kAllLabSections, which must itself follow the enum. Swapping the rows
// of `cells` (4) and `microbiology` (5) would stop the build instead of exchanging their titles.
constexpr bool rowsFollowDeclarationOrder() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].section != kAllLabSections[i]) return false;
    return true;
}
static_assert(rowsFollowDeclarationOrder(), "rowOf() indexes the table by the enumerator's value");

// Expects a declared enumerator, since the index is not checked: `imaging` has value 14 and reads
// the fifteenth row.
const SectionRow& rowOf(LabSection section) { return kRows[static_cast<int>(section)]; }

}  // namespace

QString rawValue(LabSection section) { return QString::fromUtf16(rowOf(section).title); }

QString icon(LabSection section) { return QString::fromLatin1(rowOf(section).icon); }

std::optional<LantrelTopic> lantrelTopic(LabSection section) { return rowOf(section).topic; }

// The titles are all different, so at most one row matches: "Курс" gives `course`, never
// `courseLesson`. An empty or partial title finds nothing. Changing a title in the table also
// changes what is accepted here.
std::optional<LabSection> labSectionFromRawValue(QStringView title) {
    const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                   [&](const SectionRow& r) { return title == QStringView(r.title); });
    if (row == std::end(kRows)) return std::nullopt;
    return row->section;
}

}  // namespace varnholt
