// The snapshot the link sheet takes of the open study, on studies written at test time:
// which documents it seals, when it refuses, and the title, dates and teaching flag the
// card and the attachment get.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "case_screen/link_source.h"
#include "dicom/dicom_error.h"
#include "link_study.h"

namespace varnholt {
namespace {

using test::StudySeries;

// Checks how LinkSource::make turns the viewer's series and the active one into a snapshot, or
// refuses with a DICOMError, and how LinkSource::date formats a stored date. Most cases are rows
// of one table: a row describes a study, names the active series and says either which refusal or
// which fields to expect. A single loop writes each study to a temporary folder, reads it back,
// applies any late change and calls `make`. The generated teaching study and the date formats have
// tests of their own.
constexpr char kStudy[] = "1.2.826.0.1.3680043.10.3";
constexpr char kOtherStudy[] = "1.2.826.0.1.3680043.10.9";

// A row sets either `refusal` or `check`. With a refusal `check` is never called; with neither,
// calling the empty function would throw. Rows use designated initialisers, so they must name the
// fields in the order declared here.
struct SnapshotCase {
    const char* name;
    std::vector<StudySeries> study;
    /// The Series Instance UID of the active series; none: no series is shown.
    std::optional<std::string> active;
    /// Changes made to the documents after reading (the reader trims blanks off the ends).
    std::function<void(std::vector<DICOMSeries>&)> afterReading = {};
    /// Thrown instead of a snapshot.
    const char* refusal = nullptr;
    std::function<void(const LinkSource&)> check = {};
};

/// The same document with one attribute set.
void setTag(DICOMSeries& series, size_t index, const std::string& key, const std::string& value) {
    // Documents are shared and const, so a changed copy replaces the pointer in this series while
    // other holders keep the original. An index out of range throws here, before the unchecked
    // access below.
    DICOMDocument changed = *series.documents.at(index);
    changed.tags[key] = value;
    series.documents[index] = std::make_shared<const DICOMDocument>(std::move(changed));
}

test::TestSeries twoFiles(std::string seriesUID) {
    test::TestSeries series = test::oneFileSeries(std::move(seriesUID));
    series.files = 2;
    return series;
}

/// 200 letters "е" with a combining acute: 400 UTF-16 units, 200 characters.
std::string accentedDescription(int letters) {
    // Each letter adds two code points that are shown as one character, so counting characters and
    // counting UTF-16 units give different results.
    std::string text;
    for (int i = 0; i < letters; ++i) text += "е\u0301";
    return text;
}

// The refusal rows each differ in one small point: a trailing blank, an issuer in one file of two,
// a birth date in another series. Together they require the patient fields to match exactly across
// the whole study, not only within the active series.
std::vector<SnapshotCase> snapshotCases() {
    using namespace test;
    return {
        {.name = "no active series",
         .study = {{oneFileSeries("1.1")}},
         .active = std::nullopt,
         .refusal = kNoStudyUIDMessage},
        {.name = "the active series has an empty Study Instance UID while another carries one",
         .study = {{oneFileSeries("1.1", "MR", "")}, {oneFileSeries("1.2", "CT", kStudy)}},
         .active = "1.1",
         .refusal = kNoStudyUIDMessage},
        {.name = "one file's Patient Name has a trailing blank",
         .study = {{twoFiles("1.1")}},
         .active = "1.1",
         .afterReading = [](std::vector<DICOMSeries>& series) { setTag(series[0], 1, "00100010", "Petrov^Ivan "); },
         .refusal = kMixedPatientMessage},
        {.name = "Issuer of Patient ID in one file only",
         .study = {{twoFiles("1.1"), {patientID("P-1")}, {issuer("Городская больница")}}},
         .active = "1.1",
         .refusal = kMixedPatientMessage},
        {.name = "another birth date in another series of the study",
         .study = {{oneFileSeries("1.1"), {birthDate("19700102")}}, {oneFileSeries("1.2"), {birthDate("19700103")}}},
         .active = "1.1",
         .refusal = kMixedPatientMessage},
        {.name = "MR and CT series of one study, a third series of another study",
         .study = {{twoFiles("1.1"), {patientID("P-1"), studyDescription("Поясничный отдел")}},
                   {oneFileSeries("1.2", "CT"), {patientID("P-1")}},
                   {oneFileSeries("2.1", "MR", kOtherStudy, "Sidorov^Petr")}},
         .active = "1.1",
         .check =
             [](const LinkSource& source) {
                 // Modalities are listed as CT + MR although the active series is the MR one. The
                 // series of the other study is left out, giving 2 series and 2 + 1 = 3 documents,
                 // and its different patient name causes no refusal.
                 EXPECT_EQ(source.title, QStringLiteral("CT + MR · Поясничный отдел · 15.04.2023"));
                 EXPECT_EQ(source.seriesCount, 2);
                 ASSERT_EQ(source.documents.size(), 3u);
                 for (const DICOMDocument& document : source.documents) EXPECT_EQ(document.studyID(), kStudy);
                 EXPECT_EQ(source.studyUID, kStudy);
                 EXPECT_EQ(source.seriesUID, "1.1");
                 EXPECT_EQ(source.patientID, "P-1");
                 // The caret that separates name parts in DICOM becomes a blank.
                 EXPECT_EQ(source.name, QStringLiteral("Petrov Ivan"));
                 EXPECT_FALSE(source.teaching);
             }},
        {.name = "the reference document is the active series' first, not the study's first",
         .study = {{oneFileSeries("1.1", "CT")}, {oneFileSeries("1.2", "MR")}},
         .active = "1.2",
         .check = [](const LinkSource& source) { EXPECT_EQ(source.seriesUID, "1.2"); }},
        {.name = "a description of 200 characters is cut to 120",
         .study = {{oneFileSeries("1.1"), {studyDescription(accentedDescription(200))}}},
         .active = "1.1",
         .check =
             [](const LinkSource& source) {
                 // The cut counts whole characters: 120 accented letters are 240 UTF-16 units.
                 // Cutting at 120 units would leave only 60 of them.
                 EXPECT_EQ(source.title, QStringLiteral("MR · ") + QString::fromStdString(accentedDescription(120)) +
                                             QStringLiteral(" · 15.04.2023"));
             }},
        {.name = "a birth date of eight digits, no study date",
         .study = {{oneFileSeries("1.1"), {birthDate("19700102"), noStudyDate()}}},
         .active = "1.1",
         .check =
             [](const LinkSource& source) {
                 EXPECT_EQ(source.birthDate, QStringLiteral("02.01.1970"));
                 EXPECT_EQ(source.studyDate, QStringLiteral("нет данных"));
                 // A missing study date still takes its place in the title as "нет данных",
                 // whereas a missing description is dropped together with its separator.
                 EXPECT_EQ(source.title, QStringLiteral("MR · нет данных"));
                 EXPECT_EQ(source.patientID, "");
             }},
        {.name = "a birth date with hyphens is shown as stored",
         .study = {{oneFileSeries("1.1"), {birthDate("1970-01-02")}}},
         .active = "1.1",
         .check = [](const LinkSource& source) { EXPECT_EQ(source.birthDate, QStringLiteral("1970-01-02")); }},
        {.name = "SPIDER-029 from the program's maker is the teaching conversion",
         .study = {{oneFileSeries("1.1"),
                    {patientID("SPIDER-029"), manufacturer("Ombrisk Corvasse"), studyDescription("Другое описание")}}},
         .active = "1.1",
         .check =
             [](const LinkSource& source) {
                 // A teaching study gets a fixed title, so neither its own description nor its
                 // date appears. It takes both the patient ID and the maker to be recognised, as
                 // the next row shows.
                 EXPECT_TRUE(source.teaching);
                 EXPECT_EQ(source.title, QStringLiteral("MR · SPIDER 29 · учебная конвертация"));
             }},
        {.name = "SPIDER-029 from another maker is an ordinary study",
         .study = {{oneFileSeries("1.1"),
                    {patientID("SPIDER-029"), manufacturer("Ombrisk"), studyDescription("Другое описание")}}},
         .active = "1.1",
         .check =
             [](const LinkSource& source) {
                 // The manufacturer is only the beginning of the one in the row above, so a match
                 // on a prefix must not count as the teaching conversion.
                 EXPECT_FALSE(source.teaching);
                 EXPECT_EQ(source.title, QStringLiteral("MR · Другое описание · 15.04.2023"));
             }},
    };
}

TEST(LinkSourceSnapshot, TakesTheActiveSeriesStudyOrRefusesIt) {
    for (const SnapshotCase& entry : snapshotCases()) {
        SCOPED_TRACE(entry.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        std::vector<DICOMSeries> series = test::writeLinkStudy(folder.path().toStdString(), entry.study);
        // Late changes come before the active series is looked up, because the lookup returns a
        // copy: done afterwards, they would be missing from `active`.
        if (entry.afterReading) entry.afterReading(series);
        const std::optional<DICOMSeries> active =
            entry.active ? test::seriesWithUID(series, *entry.active) : std::nullopt;
        // Guards the table itself: a mistyped series UID would otherwise reach `make` as "no
        // active series" and could pass as an expected refusal.
        if (entry.active) {
            ASSERT_TRUE(active.has_value());
        }
        if (entry.refusal) {
            // Only DICOMError is caught, so an exception of another type fails the test instead of
            // passing for a refusal.
            try {
                LinkSource::make(series, active);
                ADD_FAILURE() << "no refusal";
            } catch (const DICOMError& error) {
                EXPECT_STREQ(error.what(), entry.refusal);
            }
            continue;
        }
        entry.check(LinkSource::make(series, active));
    }
}

TEST(LinkSourceSnapshot, RecognisesTheGeneratedTeachingStudy) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<DICOMSeries> series = test::teachingStudySeries(folder.path().toStdString());
    ASSERT_EQ(series.size(), 1u);
    const LinkSource source = LinkSource::make(series, series.front());
    EXPECT_TRUE(source.teaching);
    EXPECT_EQ(source.patientID, kTeachingPatientID);
    EXPECT_EQ(source.title, QStringLiteral("MR · SPIDER 29 · учебная конвертация"));
    EXPECT_EQ(source.documents.size(), series.front().documents.size());
}

TEST(LinkSourceDate, ShowsEightDigitsAsDayMonthYearAndAnythingElseAsStored) {
    // "1970010x" and " 1970010" are eight characters long but not eight digits, so length alone
    // must not trigger the conversion. An absent date and an empty one read the same, "нет
    // данных".
    const std::vector<std::pair<std::optional<std::string>, QString>> dates{
        {"19700102", QStringLiteral("02.01.1970")},   {"1970-01-02", QStringLiteral("1970-01-02")},
        {std::nullopt, QStringLiteral("нет данных")}, {"", QStringLiteral("нет данных")},
        {"1970010", QStringLiteral("1970010")},       {"1970010x", QStringLiteral("1970010x")},
        {" 1970010", QStringLiteral(" 1970010")}};
    for (const auto& [stored, shown] : dates) EXPECT_EQ(LinkSource::date(stored), shown) << stored.value_or("(none)");
}

}  // namespace
}  // namespace varnholt
