// The four record readers: the rows and files of a full clinical case, chart, care plan and
// research project, and the failure each malformed record ends with.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/projection.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using nlohmann::json;
using projection_checks::failureOf;
using projection_checks::nestedObjects;

// Lower case and length both matter: the failure cases below refuse 64 capital letters and 63
// small ones with an integrity failure. Two distinct digests are needed to make one document
// contradict itself.
const std::string kDigest(64, 'c');
const std::string kOtherDigest(64, 'd');

// ----- cases ----------------------------------------------------------------------------

constexpr const char* kCase = "3b2a1c0d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
// Small letters on purpose: paths are expected in this spelling even when a record gives the id in
// capitals.
constexpr const char* kCaseFile = "5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b";
constexpr const char* kOtherCaseFile = "6f7a8b9c-0d1e-4f2a-9b3c-4d5e6f7a8b9c";

// The reader compares a record's download path with this exact form, final slash included. The
// second parameter exists so that a test can build a well-formed path that belongs to another
// case.
std::string caseFilePath(const std::string& file, const std::string& caseID = kCase) {
    return "/doctor/cases/" + caseID + "/files/" + file + "/";
}

// The path is built from the same id, so a fresh entry passes the selection check, and a test
// breaks it by changing only one of the two. Name and size are json values rather than a string
// and a number, so that wrongly typed ones can be passed too.
json caseFile(const std::string& id, json name, json bytes) {
    return {{"id", id}, {"download_path", caseFilePath(id)}, {"name", std::move(name)}, {"bytes", std::move(bytes)}};
}

// Each oddity here feeds an expected row or file. The first visit has both day and seen_on, the
// second only seen_on, the third a null day beside a usable seen_on. One diagnostic has a number
// for a title, one file is empty, and the third file repeats the id, path and size of the first
// under another name. The failure cases address files by index, so their order matters.
json fullCase() {
    return {
        {"identity",
         {{"name", " Иванова Анна "},
          {"birth_date", "1980-03-04"},
          {"id", 17},
          {"primary_diagnosis", {{"icd10", "M51.1"}, {"name", "Грыжа диска"}}}}},
        {"visits",
         json::array({
             {{"day", "2026-01-10"},
              {"seen_on", "2026-01-09"},
              {"specialty", "Невролог"},
              {"id", "v1"},
              {"findings", "Симптом Ласега слева"},
              {"laterality", "left"}},
             {{"seen_on", "2026-02-01"}, {"visit_id", 4}},
             {{"day", nullptr}, {"seen_on", "2026-02-05"}, {"note", "Без даты"}},
         })},
        {"diagnostics",
         json::array({
             {{"title", " МРТ "}, {"visit", "2026-01-10"}, {"summary", "Протрузия L5–S1"}},
             {{"title", 5}},
         })},
        {"files",
         json::array({
             caseFile(kCaseFile, "МРТ.zip", 2048),
             caseFile(kOtherCaseFile, " Заключение.pdf ", 0),
             caseFile(kCaseFile, "МРТ (копия).zip", 2048),
         })},
    };
}

// Covers what is trimmed, translated, left out and merged. The ids in the identity and the visits,
// and the visit date of the diagnostic, leave no trace in the rows.
TEST(ProjectionReaders, ReadsCase) {
    Projection projection;
    projection.readCase(fullCase(), kCase);
    const std::vector<CabinetRow> rows = {
        {"Пациент", "Иванова Анна · 1980-03-04"},
        {"Основной диагноз", "МКБ-10 — M51.1\nНазвание — Грыжа диска"},
        {"Приём · 2026-01-10 · Невролог", "Результаты — Симптом Ласега слева\nСторона — Слева"},
        {"Приём · 2026-02-01", "Запись о приёме"},
        {"Приём", "Комментарий — Без даты"},
        {"Обследование · МРТ", "Краткое описание — Протрузия L5–S1"},
        {"Обследование", "Запись об обследовании"},
    };
    EXPECT_EQ(projection.rows(), rows);
    // Three entries give two files, because the repeated id merges into its first mention and
    // keeps that name. A size of 0 is a real size and must not turn into an absent one. The last
    // member is the digest, which case files do not carry.
    const std::vector<CabinetFile> files = {
        {"МРТ.zip", caseFilePath(kCaseFile), 2048, std::nullopt},
        {"Заключение.pdf", caseFilePath(kOtherCaseFile), 0, std::nullopt},
    };
    EXPECT_EQ(projection.files(), files);
}

// The four members must be present with the right type but may be empty. An empty identity then
// yields neither a patient row nor a diagnosis row, instead of rows with blank text.
TEST(ProjectionReaders, CaseWithoutDiagnosisOrPatientText) {
    Projection projection;
    projection.readCase({{"identity", json::object()},
                         {"visits", json::array()},
                         {"diagnostics", json::array()},
                         {"files", json::array()}},
                        kCase);
    EXPECT_TRUE(projection.rows().empty());
    EXPECT_TRUE(projection.files().empty());
}

// One line of a failure table: change edits a copy of a valid record, and failure is what reading
// it must end with. An empty failure means the changed record must still be read.
struct Failing {
    const char* label;
    std::function<void(json&)> change;
    std::optional<CabinetFailure> failure;
};

// Applies each case to its own copy of the record and reads it into a new Projection, so neither
// an edit nor rows and files gathered earlier can influence the next case. The label goes into the
// message because all cases share this one assertion line.
void expectFailures(const json& record, const std::function<void(Projection&, const json&)>& read,
                    std::initializer_list<Failing> cases) {
    for (const Failing& c : cases) {
        json changed = record;
        c.change(changed);
        Projection projection;
        EXPECT_EQ(failureOf([&] { read(projection, changed); }), c.failure) << c.label;
    }
}

// Shows which kind of failure wins. Wrong shape or type ends with format, a download path that
// does not belong to this case and file with selection, and two contradicting mentions of one file
// with integrity.
TEST(ProjectionReaders, CaseFailures) {
    const auto read = [](Projection& projection, const json& record) { projection.readCase(record, kCase); };
    // Builds an edit of the first file only. The returned closure runs after this call has ended,
    // so it copies the value; the key is kept as a bare pointer, which holds because callers pass
    // string literals.
    const auto fileMember = [](const char* key, json value) {
        return [key, value](json& record) { record["files"][0][key] = value; };
    };
    // The unchanged record comes first: if it failed, the failures below would prove nothing about
    // their edits. Nesting is tested on both sides of its limit, 31 levels read and 32 refused.
    // The size 2048.0 is refused although it equals a whole number, since json stores it as a
    // floating-point value. In the last case the third file says 2049 where the first, with the
    // same id, says 2048.
    expectFailures(fullCase(), read, {
        {"the full case", [](json&) {}, std::nullopt},
        {"identity missing", [](json& r) { r.erase("identity"); }, CabinetFailure::format},
        {"identity text", [](json& r) { r["identity"] = "Иванова"; }, CabinetFailure::format},
        {"visits missing", [](json& r) { r.erase("visits"); }, CabinetFailure::format},
        {"visits null", [](json& r) { r["visits"] = nullptr; }, CabinetFailure::format},
        {"a visit that is no object", [](json& r) { r["visits"].push_back("2026-03-01"); }, CabinetFailure::format},
        {"diagnostics an object", [](json& r) { r["diagnostics"] = json::object(); }, CabinetFailure::format},
        {"files missing", [](json& r) { r.erase("files"); }, CabinetFailure::format},
        {"a visit nested 31 deep", [](json& r) { r["visits"][0] = nestedObjects(31); }, std::nullopt},
        {"a visit nested 32 deep", [](json& r) { r["visits"][0] = nestedObjects(32); }, CabinetFailure::format},
        {"a diagnosis nested 32 deep", [](json& r) { r["identity"]["primary_diagnosis"] = nestedObjects(32); },
         CabinetFailure::format},
        {"file name \"..\"", fileMember("name", ".."), CabinetFailure::format},
        {"file name \".\"", fileMember("name", "."), CabinetFailure::format},
        {"a line break inside the name", fileMember("name", "МРТ\n.zip"), CabinetFailure::format},
        {"a slash in the name", fileMember("name", "../МРТ.zip"), CabinetFailure::format},
        {"a backslash in the name", fileMember("name", "C:\\МРТ.zip"), CabinetFailure::format},
        {"a format character in the name", fileMember("name", "МРТ\u200B.zip"), CabinetFailure::format},
        {"a blank name", fileMember("name", " \t "), CabinetFailure::format},
        {"no name", [](json& r) { r["files"][0].erase("name"); }, CabinetFailure::format},
        {"another case's download path",
         fileMember("download_path", caseFilePath(kCaseFile, "4c3b2a1d-0e9f-4a8b-8c7d-6e5f4a3b2c1d")),
         CabinetFailure::selection},
        {"another file's download path", fileMember("download_path", caseFilePath(kOtherCaseFile)),
         CabinetFailure::selection},
        {"a download path without its final slash",
         fileMember("download_path", "/doctor/cases/" + std::string(kCase) + "/files/" + kCaseFile),
         CabinetFailure::selection},
        {"no download path", [](json& r) { r["files"][0].erase("download_path"); }, CabinetFailure::selection},
        {"a bad path before a bad name",
         [](json& r) {
             // Both members are made wrong at once to pin the order of the checks. The name alone
             // would end with format, so the expected selection failure shows that the path is
             // judged first.
             r["files"][0]["download_path"] = "/elsewhere/";
             r["files"][0]["name"] = "..";
         },
         CabinetFailure::selection},
        {"an upper-case file id names the lower-case path",
         [](json& r) { r["files"][0]["id"] = "5E6F7A8B-9C0D-4E1F-8A2B-3C4D5E6F7A8B"; }, std::nullopt},
        {"a file id that is no UUID", fileMember("id", "5e6f7a8b"), CabinetFailure::format},
        {"a negative size", fileMember("bytes", -1), CabinetFailure::format},
        {"a size with a fraction", fileMember("bytes", 2048.0), CabinetFailure::format},
        {"a size as text", fileMember("bytes", "2048"), CabinetFailure::format},
        {"no size", [](json& r) { r["files"][0].erase("bytes"); }, CabinetFailure::format},
        {"one file with two sizes", [](json& r) { r["files"][2]["bytes"] = 2049; }, CabinetFailure::integrity},
    });
}

// ----- charts ---------------------------------------------------------------------------

constexpr const char* kEvidence = "8A9B0C1D-2E3F-4A5B-8C6D-7E8F9A0B1C2D";
// The same id as kEvidence in small letters. The first chart entry uses the capitals and the last
// entry this spelling, so the two mentions merge only if the reader ignores letter case in ids.
constexpr const char* kEvidenceLower = "8a9b0c1d-2e3f-4a5b-8c6d-7e8f9a0b1c2d";
constexpr const char* kOtherEvidence = "1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";

// The three entries differ in what they lack. The first has evidence without a digest, the second
// has no observed_at and a state with no translation, and the third has a null observed_at and a
// list for data that holds nothing but evidence. Tests reach into entries by index, so a new entry
// belongs at the end, and even there it shifts the expected rows.
json fullChart() {
    return {
        {"schema", "ombrisk.clinical-chart/v1"},
        {"sections", {{"neuro", "Неврологический статус"}, {"pain", "Боль"}}},
        {"file_patient_id", 42},
        {"revision", 3},
        {"entries",
         json::array({
             {{"section", "neuro"},
              {"state", "doctor_verified"},
              {"observed_at", "2026-01-10T09:00:00Z"},
              {"recorded_at", "2026-01-11T09:00:00Z"},
              {"data",
               {{"reflexes", {{"value", "снижены"}, {"evidence", {{{"kind", "upload"}, {"id", kEvidence}}}}}}}}},
             {{"section", "pain"},
              {"state", "custom_state"},
              {"recorded_at", "2026-01-12T09:00:00Z"},
              {"data", {{"pain", 2}, {"pain_score", 7}}}},
             {{"section", "neuro"},
              {"state", "patient_reported"},
              {"observed_at", nullptr},
              {"recorded_at", "2026-01-13T09:00:00Z"},
              {"data",
               json::array({{{"evidence",
                              {{{"kind", "upload"}, {"id", kOtherEvidence}, {"sha256", kDigest}},
                               {{"kind", "upload"}, {"id", kEvidenceLower}, {"sha256", kOtherDigest}}}}}})}},
         })},
    };
}

// Descriptors are grouped by section key. The one for pain sits in a list and takes effect; the
// one for neuro is a bare object, which the reader passes over, so its label must not appear in
// the expected rows. Choices are keyed by text, yet the number 2 in the chart has to find the
// choice "2".
json chartFields() {
    return {
        {"pain", json::array({{{"key", "pain"}, {"label", "Боль по шкале"}, {"choices", {{"2", "Умеренная"}}}}})},
        {"neuro", {{"key", "reflexes"}, {"label", "Рефлексы"}}},
    };
}

// Builds the file expected for one piece of evidence. Its name is the section title and the first
// eight characters of the document id, for example "Неврологический статус · 1c2d3e4f". The 42 in
// the path is the file_patient_id of fullChart and has to change with it. Evidence has no size.
CabinetFile evidenceFile(const std::string& section, const std::string& document, std::optional<std::string> digest) {
    return {section + " · " + document.substr(0, 8), "/doctor/patients/42/documents/" + document + "/", std::nullopt,
            std::move(digest)};
}

// After the revision row, entries come out in reverse order of the record, so the last one
// supplies the second row and the first one the fourth.
TEST(ProjectionReaders, ReadsChartFromTheLastEntry) {
    Projection projection;
    projection.readChart(fullChart(), chartFields());
    // The date is observed_at, or recorded_at when observed_at is missing, as for pain. A null
    // observed_at gives no date at all, even with recorded_at at hand. In the pain row the value 2
    // becomes "Умеренная" through its choice, while pain_score has no descriptor and shows its key
    // with a space for the underscore. Evidence is kept out of the text, so an entry holding
    // nothing else reads as having no filled fields.
    const std::vector<CabinetRow> rows = {
        {"Клиническая карта", "Версия 3"},
        {"Неврологический статус · Со слов пациента", "Нет заполненных полей"},
        {"Боль · custom_state · 2026-01-12T09:00:00Z", "Боль по шкале — Умеренная\npain score — 7"},
        {"Неврологический статус · Подтверждено врачом · 2026-01-10T09:00:00Z", "reflexes — Значение — снижены"},
    };
    EXPECT_EQ(projection.rows(), rows);
    // The last entry is read first; the first entry's mention of one document merges into
    // the digest the last entry gave it.
    const std::vector<CabinetFile> files = {
        evidenceFile("Неврологический статус", kOtherEvidence, kDigest),
        evidenceFile("Неврологический статус", kEvidenceLower, kOtherDigest),
    };
    EXPECT_EQ(projection.files(), files);
}

// Without a patient number there is no document path to build. A null and a missing
// file_patient_id must behave alike.
TEST(ProjectionReaders, ChartWithoutFilePatientGathersNoEvidence) {
    // The text "absent" never enters the chart; it only selects the branch that erases the member
    // and names the case in the messages.
    for (const json& patient : {json(nullptr), json("absent")}) {
        json chart = fullChart();
        if (patient.is_null()) chart["file_patient_id"] = nullptr;
        else chart.erase("file_patient_id");
        // Evidence that would fail to be read is never looked at.
        chart["entries"][1]["data"]["evidence"] = "не список";
        Projection projection;
        EXPECT_EQ(failureOf([&] { projection.readChart(chart, chartFields()); }), std::nullopt) << patient;
        EXPECT_TRUE(projection.files().empty()) << patient;
        // The revision row and the three entries remain, so only the files are given up and not
        // the entries that mention them.
        EXPECT_EQ(projection.rows().size(), 4u) << patient;
    }
}

// Adds the permission failure to the other kinds: it answers an entry whose section is not among
// the chart's sections, while an entry with no section at all is a matter of format.
TEST(ProjectionReaders, ChartFailures) {
    const json fields = chartFields();
    // Fields is captured by reference, which is sound because expectFailures calls the reader
    // before this test returns.
    const auto read = [&](Projection& projection, const json& chart) { projection.readChart(chart, fields); };
    const auto entry = [](const char* key, json value) {
        return [key, value](json& chart) { chart["entries"][0][key] = value; };
    };
    // A missing schema is accepted but a null one is not, whereas file_patient_id may be null but
    // not 0. Section keys are compared with letter case, unlike document ids. The malformed
    // evidence list fails here because the chart has a patient number. In the last case the first
    // entry claims kDigest for a document to which the last entry, read before it, gave
    // kOtherDigest.
    expectFailures(fullChart(), read, {
        {"the full chart", [](json&) {}, std::nullopt},
        {"no schema", [](json& c) { c.erase("schema"); }, std::nullopt},
        {"another schema", [](json& c) { c["schema"] = "ombrisk.clinical-chart/v2"; }, CabinetFailure::format},
        {"a schema that is no text", [](json& c) { c["schema"] = 1; }, CabinetFailure::format},
        {"a null schema", [](json& c) { c["schema"] = nullptr; }, CabinetFailure::format},
        {"no sections", [](json& c) { c.erase("sections"); }, CabinetFailure::format},
        {"sections a list", [](json& c) { c["sections"] = json::array({"neuro"}); }, CabinetFailure::format},
        {"a section title that is no text", [](json& c) { c["sections"]["other"] = 1; }, CabinetFailure::format},
        {"file patient zero", [](json& c) { c["file_patient_id"] = 0; }, CabinetFailure::format},
        {"file patient as text", [](json& c) { c["file_patient_id"] = "42"; }, CabinetFailure::format},
        {"no revision", [](json& c) { c.erase("revision"); }, CabinetFailure::format},
        {"a negative revision", [](json& c) { c["revision"] = -1; }, CabinetFailure::format},
        {"entries an object", [](json& c) { c["entries"] = json::object(); }, CabinetFailure::format},
        {"an entry that is no object", [](json& c) { c["entries"].push_back(1); }, CabinetFailure::format},
        {"an unlisted section", entry("section", "cardio"), CabinetFailure::permission},
        {"a section key in another letter case", entry("section", "Neuro"), CabinetFailure::permission},
        {"no section", [](json& c) { c["entries"][0].erase("section"); }, CabinetFailure::format},
        {"data text", entry("data", "снижены"), CabinetFailure::format},
        {"data null", entry("data", nullptr), CabinetFailure::format},
        {"no data", [](json& c) { c["entries"][0].erase("data"); }, CabinetFailure::format},
        {"no state", [](json& c) { c["entries"][0].erase("state"); }, CabinetFailure::format},
        {"a blank state", entry("state", " "), CabinetFailure::format},
        {"data nested 32 deep", entry("data", nestedObjects(32)), CabinetFailure::format},
        {"evidence no list", [](json& c) { c["entries"][1]["data"]["evidence"] = json::object(); },
         CabinetFailure::format},
        {"an evidence digest malformed",
         [](json& c) { c["entries"][2]["data"][0]["evidence"][0]["sha256"] = std::string(64, 'C'); },
         CabinetFailure::integrity},
        {"one document with two digests",
         [](json& c) { c["entries"][0]["data"]["reflexes"]["evidence"][0]["sha256"] = kDigest; },
         CabinetFailure::integrity},
    });
}

// Descriptors only improve labels, so badly shaped ones must not fail the chart; the reader falls
// back to raw keys and values. The fallback covers the whole section: one number in the list also
// cancels the valid descriptor beside it, and "Боль по шкале — Умеренная" turns into "pain — 2".
TEST(ProjectionReaders, ChartDescriptorsCountOnlyAsListOfObjects) {
    json chart = fullChart();
    chart.erase("file_patient_id");
    const struct {
        const char* label;
        json fields;
        std::string painText;
    } cases[] = {
        {"a list of objects", chartFields(), "Боль по шкале — Умеренная\npain score — 7"},
        {"a list holding a number", {{"pain", json::array({{{"key", "pain"}, {"label", "Боль по шкале"}}, 5})}},
         "pain — 2\npain score — 7"},
        {"an object", {{"pain", {{"key", "pain"}, {"label", "Боль по шкале"}}}}, "pain — 2\npain score — 7"},
        {"none for the section", json::object(), "pain — 2\npain score — 7"},
    };
    for (const auto& c : cases) {
        Projection projection;
        projection.readChart(chart, c.fields);
        // Stops before the index below could run past the end. With reverse order the pain entry
        // is row 2, after the revision row and the last entry.
        ASSERT_EQ(projection.rows().size(), 4u) << c.label;
        EXPECT_EQ(projection.rows()[2].text, c.painText) << c.label;
    }
}

// ----- care plans -----------------------------------------------------------------------

constexpr const char* kPlan = "9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a";
// Capitals on purpose: fullPlan uses this spelling, while the expected path and the cases that
// name one upload twice use kUploadLower.
constexpr const char* kUpload = "2B3C4D5E-6F7A-4B8C-9D0E-1F2A3B4C5D6E";
constexpr const char* kUploadLower = "2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e";
constexpr const char* kOtherUpload = "4d5e6f7a-8b9c-4d0e-8f1a-2b3c4d5e6f7a";

// Inserts the upload id as given, so an expected path needs the small-letter spelling.
std::string planPath(const std::string& upload) {
    return "/care/surgical-pathway/" + std::string(kPlan) + "/documents/" + upload + "/";
}

// Holds parts that must vanish as well as parts that must show: a task with only a title, a report
// with blank text, one whose text is a number, and a null closure. The second document has neither
// label nor note, and its stage has no translation.
json fullPlan() {
    return {
        {"phase_label", "Подготовка к операции"},
        {"data",
         {{"title", " Микродискэктомия "},
          {"operation", {{"procedure", "Микродискэктомия L5–S1"}, {"date", "2026-03-01"}, {"surgeon_id", 3}}},
          {"patient_context", " Боли усиливаются к вечеру "},
          {"tasks",
           json::array({
               {{"title", "Анализы"}, {"due", "2026-02-20"}, {"state", "approved"}},
               {{"title", "Звонок"}},
           })},
          {"documents",
           json::array({
               {{"upload_id", kUpload},
                {"name", "ЭКГ.pdf"},
                {"approved", true},
                {"stage", "preparation"},
                {"label", "ЭКГ"},
                {"review_note", " норма "},
                {"sha256", kDigest}},
               {{"upload_id", kOtherUpload}, {"name", "Согласие.pdf"}, {"approved", false}, {"stage", "consent"},
                {"sha256", kOtherDigest}},
           })},
          {"reports",
           json::array({
               {{"at", "2026-02-25"}, {"text", " Всё хорошо "}},
               {{"at", "2026-02-26"}, {"text", "  "}},
               {{"at", 5}, {"text", "Без даты"}},
               {{"text", 7}},
           })},
          {"performed", {{"date", "2026-03-01"}, {"note", "Без осложнений"}}},
          {"closure", nullptr}}},
    };
}

TEST(ProjectionReaders, ReadsPlan) {
    Projection projection;
    projection.readPlan(fullPlan(), kPlan);
    // The lines of a row follow the sorted keys of the json object, so the date precedes the
    // procedure although the record lists them the other way round; surgeon_id leaves no line. The
    // task "Звонок" has nothing beyond its title and gets no row. Of four reports two remain:
    // blank or non-text messages are dropped, and a date that is no text is left out of the title
    // while the message stays.
    const std::vector<CabinetRow> rows = {
        {"План", "Микродискэктомия · Подготовка к операции"},
        {"Назначение", "Дата — 2026-03-01\nПроцедура — Микродискэктомия L5–S1"},
        {"Со слов пациента", "Боли усиливаются к вечеру"},
        {"Анализы", "Срок — 2026-02-20\nСостояние — Подтверждено"},
        {"ЭКГ.pdf", "Подготовка · ЭКГ · Подтверждён врачом · норма"},
        {"Согласие.pdf", "consent · Нет подтверждения врача"},
        {"Сообщение пациента · 2026-02-25", "Всё хорошо"},
        {"Сообщение пациента", "Без даты"},
        {"Выполнено", "Дата — 2026-03-01\nКомментарий — Без осложнений"},
    };
    EXPECT_EQ(projection.rows(), rows);
    // Plan documents carry a digest but no size, the reverse of case files. The first path is in
    // small letters although the record has capitals.
    const std::vector<CabinetFile> files = {
        {"ЭКГ.pdf", planPath(kUploadLower), std::nullopt, kDigest},
        {"Согласие.pdf", planPath(kOtherUpload), std::nullopt, kOtherDigest},
    };
    EXPECT_EQ(projection.files(), files);
}

// Here a document must bring a digest, and a missing or null one ends with integrity, while chart
// evidence may go without.
TEST(ProjectionReaders, PlanFailures) {
    const auto read = [](Projection& projection, const json& plan) { projection.readPlan(plan, kPlan); };
    const auto data = [](const char* key, json value) { return [key, value](json& p) { p["data"][key] = value; }; };
    // Edits the first document only. The second stays valid, so a failure can be traced to the one
    // changed member.
    const auto document = [](const char* key, json value) {
        return [key, value](json& p) { p["data"]["documents"][0][key] = value; };
    };
    // The task titles are checked even where the task would give no row: "Звонок" shows nothing in
    // the full plan, yet removing its title is a format failure. A closure may be null, but one
    // nested too deep is still refused.
    expectFailures(fullPlan(), read, {
        {"the full plan", [](json&) {}, std::nullopt},
        {"no phase label", [](json& p) { p.erase("phase_label"); }, std::nullopt},
        {"no data", [](json& p) { p.erase("data"); }, CabinetFailure::format},
        {"data a list", [](json& p) { p["data"] = json::array(); }, CabinetFailure::format},
        {"no operation", [](json& p) { p["data"].erase("operation"); }, CabinetFailure::format},
        {"operation text", data("operation", "Микродискэктомия"), CabinetFailure::format},
        {"no title", [](json& p) { p["data"].erase("title"); }, CabinetFailure::format},
        {"a blank title", data("title", "  "), CabinetFailure::format},
        {"no tasks", [](json& p) { p["data"].erase("tasks"); }, CabinetFailure::format},
        {"a task without title", [](json& p) { p["data"]["tasks"][1].erase("title"); }, CabinetFailure::format},
        {"a blank task title", [](json& p) { p["data"]["tasks"][1]["title"] = "\n "; }, CabinetFailure::format},
        {"a task title that is no text", [](json& p) { p["data"]["tasks"][1]["title"] = 1; }, CabinetFailure::format},
        {"no documents", [](json& p) { p["data"].erase("documents"); }, CabinetFailure::format},
        {"no reports", [](json& p) { p["data"].erase("reports"); }, CabinetFailure::format},
        {"an upload id that is no UUID", document("upload_id", "2b3c4d5e"), CabinetFailure::format},
        {"a document name \"..\"", document("name", ".."), CabinetFailure::format},
        {"a soft hyphen in the name", document("name", "ЭК\u00ADГ.pdf"), CabinetFailure::format},
        {"a slash in the name", document("name", "docs/ЭКГ.pdf"), CabinetFailure::format},
        {"approved as text", document("approved", "true"), CabinetFailure::format},
        {"approved missing", [](json& p) { p["data"]["documents"][0].erase("approved"); }, CabinetFailure::format},
        {"no digest", [](json& p) { p["data"]["documents"][0].erase("sha256"); }, CabinetFailure::integrity},
        {"a null digest", document("sha256", nullptr), CabinetFailure::integrity},
        {"an upper-case digest", document("sha256", std::string(64, 'C')), CabinetFailure::integrity},
        {"a digest one short", document("sha256", std::string(63, 'c')), CabinetFailure::integrity},
        {"one upload named twice with one digest",
         [](json& p) {
             // The first document has the same id in capitals, so this makes two mentions of one
             // upload even though their names differ.
             p["data"]["documents"][1]["upload_id"] = kUploadLower;
             // Without this line the second document would keep kOtherDigest and the record would
             // end with integrity, as in the next case.
             p["data"]["documents"][1]["sha256"] = kDigest;
         },
         std::nullopt},
        {"one upload with two digests", [](json& p) { p["data"]["documents"][1]["upload_id"] = kUploadLower; },
         CabinetFailure::integrity},
        {"an operation nested 32 deep", data("operation", nestedObjects(32)), CabinetFailure::format},
        {"a closure nested 32 deep", data("closure", nestedObjects(32)), CabinetFailure::format},
    });
}

// ----- research projects ----------------------------------------------------------------

json fullProject() {
    // The first stage has an empty item list. The items of the second cover a label beside a
    // status, a status alone, a null label beside a status, and an item with nothing but a label
    // and a blank title.
    return {
        {"project_title", " Поясничные грыжи "},
        {"pipeline",
         {{"window", " 2026, I квартал "},
          {"stages",
           json::array({
               {{"label", " Отбор "}, {"items", json::array()}},
               {{"label", "Разметка"},
                {"items",
                 json::array({
                     {{"label", "Пациент 1"}, {"status", "done"}, {"title", "МРТ"}, {"detail", "ожидает"},
                      {"eta_label", "неделя"}},
                     {{"status", "done"}, {"title", "КТ"}, {"eta_label", "завтра"}},
                     {{"label", nullptr}, {"status", "queued"}, {"detail", "без названия"}},
                     {{"label", "пустой"}, {"title", " "}},
                 })}},
           })}}},
    };
}

TEST(ProjectionReaders, ReadsProject) {
    Projection projection;
    projection.readProject(fullProject());
    // An item's title is the stage followed by its label, or by its status when there is no label:
    // "Пациент 1" hides "done", while the second item shows it. A null label does not fall back to
    // the status, so the third item keeps the bare stage name. Title, detail and eta_label are
    // joined in that order, skipping missing ones. The fourth item has no text left and gives no
    // row, but a stage with an empty list gets one saying so.
    const std::vector<CabinetRow> rows = {
        {"Исследование", "Поясничные грыжи"},
        {"Текущая подборка", "2026, I квартал"},
        {"Отбор", "Нет записей"},
        {"Разметка · Пациент 1", "МРТ · ожидает · неделя"},
        {"Разметка · done", "КТ · завтра"},
        {"Разметка", "без названия"},
    };
    EXPECT_EQ(projection.rows(), rows);
    EXPECT_TRUE(projection.files().empty());
}

// Separates what a project may lack from what it must have: the window is optional, while the
// title, the stages, their labels and their item lists are not.
TEST(ProjectionReaders, ProjectFailures) {
    const auto read = [](Projection& projection, const json& project) { projection.readProject(project); };
    // Edits the first stage, whose item list is empty in the full project, so a replaced list
    // holds only the item under test.
    const auto stage = [](const char* key, json value) {
        return [key, value](json& p) { p["pipeline"]["stages"][0][key] = value; };
    };
    // An empty item list is valid, as the full project shows, but null does not count as one.
    // Labels and the project title must have text left after trimming.
    expectFailures(fullProject(), read, {
        {"the full project", [](json&) {}, std::nullopt},
        {"no window", [](json& p) { p["pipeline"].erase("window"); }, std::nullopt},
        {"no pipeline", [](json& p) { p.erase("pipeline"); }, CabinetFailure::format},
        {"pipeline a list", [](json& p) { p["pipeline"] = json::array(); }, CabinetFailure::format},
        {"no title", [](json& p) { p.erase("project_title"); }, CabinetFailure::format},
        {"a blank title", [](json& p) { p["project_title"] = " "; }, CabinetFailure::format},
        {"no stages", [](json& p) { p["pipeline"].erase("stages"); }, CabinetFailure::format},
        {"a stage without items", [](json& p) { p["pipeline"]["stages"][0].erase("items"); }, CabinetFailure::format},
        {"items null", stage("items", nullptr), CabinetFailure::format},
        {"an item that is no object", stage("items", json::array({"МРТ"})), CabinetFailure::format},
        {"a stage without label", [](json& p) { p["pipeline"]["stages"][0].erase("label"); },
         CabinetFailure::format},
        {"a blank stage label", stage("label", "\t"), CabinetFailure::format},
        {"a stage label that is no text", stage("label", 1), CabinetFailure::format},
    });
}

// A blank window has to act like a missing one and must not produce a row with empty text.
TEST(ProjectionReaders, ProjectWithoutWindowLeavesNoRow) {
    json project = fullProject();
    project["pipeline"]["window"] = "   ";
    Projection projection;
    projection.readProject(project);
    ASSERT_FALSE(projection.rows().empty());
    // Row 0 is the project title and row 1 would be the window if it had survived, so finding the
    // first stage here proves that it was dropped.
    EXPECT_EQ(projection.rows()[1].title, "Отбор");
}

}  // namespace
}  // namespace varnholt
