// The detail of one chosen entry: a detail of each kind read whole, and the checks that
// the reply is about that entry and confirms the doctor's access.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_pages.h"
#include "cabinet_replies.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using cabinet_replies::kSubject;
using nlohmann::json;
using projection_checks::failureOf;

// Feeds readCabinetDetail hand-built JSON replies and compares the rows, files and file patient it
// returns, or the failure it raises. Four builders give one valid reply for each kind of entry,
// and read wraps a reply in the envelope that kind needs before calling the reader for the fixed
// subject. The failure tests alter copies of those replies, so a result can be traced to the
// altered value. The ids below are shared by replies and chosen entries, which must name the same
// thing for a reading to succeed.
constexpr char kCase[] = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b";
constexpr char kChart[] = "5a6b7c8d-1e2f-4a3b-9c4d-5e6f7a8b9c0d";
constexpr char kPlan[] = "0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e";
// Appears in none of the valid replies; written over an id, it makes the reply be about something
// else.
constexpr char kOther[] = "7d1e2f30-4a5b-4c6d-8e7f-901a2b3c4d5e";
constexpr char kFile[] = "e1e2e3e4-0000-4000-8000-000000000001";
constexpr char kDocument[] = "d0c0d0c0-1111-4111-8111-111111111111";
constexpr char kDigest[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Title and subtitle are fixed fillers, as no expectation in these tests depends on them. A grant
// is passed just for the shared atlas, which has no detail to read.
CabinetEntry entry(CabinetKind kind, std::string id, std::optional<std::string> grant = std::nullopt) {
    return {.id = std::move(id), .kind = kind, .title = "x", .subtitle = "", .grantID = std::move(grant)};
}

// The one file brings its own download path, which comes back unchanged in the detail. Charts and
// plans carry no paths, so there the reader builds them from ids. The empty lists are spelled
// json::array() because empty braces would become null.
json caseReply() {
    return {
        {"case_id", kCase},
        {"identity", {{"name", "Иванов Иван"}, {"birth_date", "1980-01-01"}}},
        {"visits", json::array()},
        {"diagnostics", json::array()},
        {"files", json::array({{{"id", kFile},
                                {"download_path", std::string("/doctor/cases/") + kCase + "/files/" + kFile + "/"},
                                {"name", "снимки.zip"},
                                {"bytes", 1024}}})},
    };
}

// Names are looked up in two places: the section title in chart.sections and the field label in
// structured_sections. So exam and pain come out as "Осмотр" and "Боль". The evidence upload turns
// into a file, and its path needs file_patient_id.
json chartReply() {
    return {
        {"chart",
         {{"id", kChart},
          {"role", "doctor"},
          {"file_patient_id", 7},
          {"revision", 2},
          {"sections", {{"exam", "Осмотр"}}},
          {"entries", json::array({{{"section", "exam"},
                                    {"state", "draft"},
                                    {"observed_at", "2026-03-01"},
                                    {"data",
                                     {{"pain", 2},
                                      {"evidence", json::array({{{"kind", "upload"},
                                                                 {"id", kDocument},
                                                                 {"sha256", kDigest}}})}}}}})}}},
        {"structured_sections", {{"exam", json::array({{{"key", "pain"}, {"label", "Боль"}}})}}},
    };
}

// The role and the consent time confirm the doctor's access; changing either is enough for a
// permission failure. The heading row joins the title inside data with phase_label outside it.
json planReply() {
    return {
        {"id", kPlan},
        {"role", "doctor"},
        {"consent_at", "2026-03-01T10:00:00Z"},
        {"phase_label", "Подготовка"},
        {"data",
         {{"title", "Артроскопия"},
          {"operation", json::object()},
          {"tasks", json::array()},
          {"documents", json::array({{{"upload_id", kDocument},
                                      {"name", "анализ.pdf"},
                                      {"approved", true},
                                      {"sha256", kDigest}}})},
          {"reports", json::array()}}},
    };
}

// The id is a number here, while the chosen entry carries it as the text "42", and the reader has
// to match the two. The stage without items is there to show that it still gets a row.
json projectReply() {
    return {
        {"project_id", 42},
        {"project_title", "Исследование боли"},
        {"pipeline", {{"window", "март"}, {"stages", json::array({{{"label", "Отбор"}, {"items", json::array()}}})}}},
    };
}

CabinetDetail read(const json& reply, const CabinetEntry& chosen) {
    // The kind picks the envelope: preparation for plans, and for the rest a native one that names
    // the subject. A plan in a native envelope fails as a format error.
    const std::string data = chosen.kind == CabinetKind::plans ? cabinet_replies::preparation(reply)
                                                               : cabinet_replies::nativeAboutSubject(reply);
    return readCabinetDetail(data, chosen, std::string(kSubject));
}

TEST(CabinetDetailReader, ReadsEachKindWhole) {
    const CabinetDetail caseDetail = read(caseReply(), entry(CabinetKind::patients, kCase));
    // at() throws when there are no rows, where operator[] would be undefined behaviour.
    EXPECT_EQ(caseDetail.rows.at(0), (CabinetRow{"Пациент", "Иванов Иван · 1980-01-01"}));
    EXPECT_EQ(caseDetail.files,
              std::vector<CabinetFile>({{.name = "снимки.zip",
                                         .path = std::string("/doctor/cases/") + kCase + "/files/" + kFile + "/",
                                         .bytes = 1024,
                                         .sha256 = std::nullopt}}));
    EXPECT_EQ(caseDetail.filePatientID, std::nullopt);

    const CabinetDetail chart = read(chartReply(), entry(CabinetKind::charts, kChart));
    EXPECT_EQ(chart.filePatientID, 7);
    // Stops the test when the count is wrong, so the indexing below stays in range.
    ASSERT_EQ(chart.rows.size(), 2u);
    EXPECT_EQ(chart.rows[0], (CabinetRow{"Клиническая карта", "Версия 2"}));
    EXPECT_EQ(chart.rows[1], (CabinetRow{"Осмотр · Черновик · 2026-03-01", "Боль — 2"}));
    // The file is named after its section and the first eight characters of the document id, here
    // "Осмотр · d0c0d0c0". The 7 in the path is the chart's file_patient_id, and the size stays
    // empty because the evidence gives none.
    EXPECT_EQ(chart.files, std::vector<CabinetFile>({{.name = std::string("Осмотр · ") + std::string(kDocument, 8),
                                                      .path = std::string("/doctor/patients/7/documents/") +
                                                              kDocument + "/",
                                                      .bytes = std::nullopt,
                                                      .sha256 = kDigest}}));

    const CabinetDetail plan = read(planReply(), entry(CabinetKind::plans, kPlan));
    EXPECT_EQ(plan.rows.at(0), (CabinetRow{"План", "Артроскопия · Подготовка"}));
    // The path is put together from the plan id and the upload_id; the digest is carried over for
    // checking the download.
    EXPECT_EQ(plan.files, std::vector<CabinetFile>({{.name = "анализ.pdf",
                                                     .path = std::string("/care/surgical-pathway/") + kPlan +
                                                             "/documents/" + kDocument + "/",
                                                     .bytes = std::nullopt,
                                                     .sha256 = kDigest}}));
    EXPECT_EQ(plan.filePatientID, std::nullopt);

    const CabinetDetail project = read(projectReply(), entry(CabinetKind::projects, "42"));
    // One row for the title, one for the window and one per stage; the stage with no items reads
    // "Нет записей".
    EXPECT_EQ(project.rows, std::vector<CabinetRow>({{"Исследование", "Исследование боли"},
                                                     {"Текущая подборка", "март"},
                                                     {"Отбор", "Нет записей"}}));
    EXPECT_TRUE(project.files.empty());
}

TEST(CabinetDetailReader, ChartWithoutFilePatientOrDescriptors) {
    json reply = chartReply();
    // Null means that the chart has no file patient, and the reading goes on. A value that is
    // present but unusable, such as 0 or "7", is a format failure in the table below.
    reply["chart"]["file_patient_id"] = nullptr;
    reply["structured_sections"] = "none";
    const CabinetDetail chart = read(reply, entry(CabinetKind::charts, kChart));
    EXPECT_EQ(chart.filePatientID, std::nullopt);
    // Without a file patient there is no path to build, so the evidence upload is left out of the
    // files.
    EXPECT_TRUE(chart.files.empty());
    // With text in place of the descriptors the reader falls back to the raw key, so "pain" stands
    // where "Боль" would.
    EXPECT_EQ(chart.rows.at(1).text, "pain — 2");
}

TEST(CabinetDetailReader, ChecksTheEntryAndTheAccess) {
    // An empty failure means that the reply has to be read without an error.
    struct DetailCase {
        const char* label;
        json reply;
        CabinetEntry chosen;
        std::optional<CabinetFailure> failure;
    };
    // Takes the reply by value, so each row alters its own copy. A discarded value asks for
    // removal: the key is erased from its parent object, and for "/chart" the parent is the whole
    // reply. Other values overwrite what stands at the pointer.
    const auto changed = [](json reply, const json::json_pointer& at, const json& value) {
        if (value.is_discarded())
            reply.at(at.parent_pointer()).erase(at.back());
        else
            reply[at] = value;
        return reply;
    };
    // Null cannot serve as the removal mark, because null is itself a value under test, as in the
    // consent rows.
    const json removed(json::value_t::discarded);
    const CabinetEntry theCase = entry(CabinetKind::patients, kCase);
    const CabinetEntry theChart = entry(CabinetKind::charts, kChart);
    const CabinetEntry thePlan = entry(CabinetKind::plans, kPlan);
    const CabinetEntry theProject = entry(CabinetKind::projects, "42");
    using P = json::json_pointer;
    // A reply about something else is a selection failure, a role or consent that does not confirm
    // access is a permission failure, and an id of the wrong type or range is a format failure.
    // Case ids match regardless of letter case, but the role must be exactly "doctor". For project
    // id 0 the chosen entry is "0" as well, so the ids agree and the value itself is what gets
    // refused.
    const DetailCase cases[] = {
        {"a shared atlas has no detail", caseReply(), entry(CabinetKind::patients, std::string("grant:") + kCase, kCase),
         CabinetFailure::selection},
        {"another case", changed(caseReply(), P("/case_id"), kOther), theCase, CabinetFailure::selection},
        {"case id in upper case", changed(caseReply(), P("/case_id"), "3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A0B"),
         theCase, std::nullopt},
        {"case id missing", changed(caseReply(), P("/case_id"), removed), theCase, CabinetFailure::format},
        {"no chart", changed(chartReply(), P("/chart"), removed), theChart, CabinetFailure::selection},
        {"chart not an object", changed(chartReply(), P("/chart"), json::array()), theChart, CabinetFailure::selection},
        {"another chart", changed(chartReply(), P("/chart/id"), kOther), theChart, CabinetFailure::selection},
        {"chart of a patient", changed(chartReply(), P("/chart/role"), "patient"), theChart,
         CabinetFailure::permission},
        {"chart without a role", changed(chartReply(), P("/chart/role"), removed), theChart,
         CabinetFailure::permission},
        {"chart role in upper case", changed(chartReply(), P("/chart/role"), "Doctor"), theChart,
         CabinetFailure::permission},
        {"file patient 0", changed(chartReply(), P("/chart/file_patient_id"), 0), theChart, CabinetFailure::format},
        {"file patient as text", changed(chartReply(), P("/chart/file_patient_id"), "7"), theChart,
         CabinetFailure::format},
        {"another plan", changed(planReply(), P("/id"), kOther), thePlan, CabinetFailure::selection},
        {"plan of a patient", changed(planReply(), P("/role"), "patient"), thePlan, CabinetFailure::permission},
        {"plan without a role", changed(planReply(), P("/role"), removed), thePlan, CabinetFailure::permission},
        {"consent with fractions", changed(planReply(), P("/consent_at"), "2026-03-01T10:00:00.123456+03:00"), thePlan,
         std::nullopt},
        {"consent as a date only", changed(planReply(), P("/consent_at"), "2026-03-01"), thePlan,
         CabinetFailure::permission},
        {"consent without seconds", changed(planReply(), P("/consent_at"), "2026-03-01T10:00Z"), thePlan,
         CabinetFailure::permission},
        {"no consent", changed(planReply(), P("/consent_at"), removed), thePlan, CabinetFailure::permission},
        {"consent null", changed(planReply(), P("/consent_at"), nullptr), thePlan, CabinetFailure::permission},
        {"another project", changed(projectReply(), P("/project_id"), 43), theProject, CabinetFailure::selection},
        {"project id as text", changed(projectReply(), P("/project_id"), "42"), theProject, CabinetFailure::format},
        {"project id 0", changed(projectReply(), P("/project_id"), 0), entry(CabinetKind::projects, "0"),
         CabinetFailure::format},
        {"the body's own failure passes through", changed(caseReply(), P("/files/0/download_path"), "/"), theCase,
         CabinetFailure::selection},
        {"a body's digest", changed(planReply(), P("/data/documents/0/sha256"), "ABC"), thePlan,
         CabinetFailure::integrity},
    };
    for (const DetailCase& c : cases)
        EXPECT_EQ(failureOf([&] { read(c.reply, c.chosen); }), c.failure) << c.label;
}

TEST(CabinetDetailReader, EnvelopeByKind) {
    // The lambda is called on the spot to build a chart reply with a subject that differs from
    // kSubject.
    const std::string aboutAnother = cabinet_replies::native([] {
        json reply = chartReply();
        reply["subject"] = std::string(64, 'e');
        return reply;
    }());
    // The chart is the chosen one, so the foreign subject alone causes the account failure.
    EXPECT_EQ(failureOf([&] { readCabinetDetail(aboutAnother, entry(CabinetKind::charts, kChart), std::string(kSubject)); }),
              CabinetFailure::account);
    // Plans are preparation replies: no subject, and a native one is refused.
    EXPECT_EQ(failureOf([] {
                  readCabinetDetail(cabinet_replies::preparation(planReply()), entry(CabinetKind::plans, kPlan),
                                    std::string(kSubject));
              }),
              std::nullopt);
    // The plan body is the same as in the check above, so the envelope alone decides the outcome.
    EXPECT_EQ(failureOf([] {
                  readCabinetDetail(cabinet_replies::nativeAboutSubject(planReply()), entry(CabinetKind::plans, kPlan),
                                    std::string(kSubject));
              }),
              CabinetFailure::format);
}

}  // namespace
}  // namespace varnholt
