/*
 * Holds the demo records and builds the JSON replies and HTML pages that describe them, along with
 * the file bytes they point to. Fixed ids tie these together: makeDemoFiles stores each file under
 * its download path, and the replies look up sizes and SHA-256 digests under the same path, so a
 * listing agrees with the stored bytes. The file map is made on first use and stays unchanged
 * afterwards. Reply builders that take an id, page or cursor return an empty string for a value
 * they don't know, which callers must tell apart from a JSON text.
 */
#include "standin_demo.h"

#include <nlohmann/json.hpp>

#include "demo_files.h"
#include "support/sha256_digest.h"

namespace varnholt::standin {

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kNativeSchema = "ombrisk.native-cabinet/v1";
constexpr std::string_view kResearchSchema = "ombrisk.native-research/v1";
constexpr std::string_view kPreparationSchema = "ombrisk.care-preparation/v1";

// Before C++26 a std::string and a std::string_view can't be joined with +, so ids pass through
// here on their way into paths and markup.
std::string text(std::string_view part) { return std::string(part); }

// This and the path builders below yield the exact keys of demoFiles(), both outer slashes
// included: an id "abc" gives "/patient/files/abc/". Changing one changes the key and the lookup
// together, but links spelled out in the pages have to follow by hand.
std::string ownPath(std::string_view uploadID) { return "/patient/files/" + text(uploadID) + "/"; }

std::string patientBase() { return "/doctor/patients/" + std::to_string(kChartPatientNumber) + "/"; }

std::string doctorDocumentPath(std::string_view uploadID) {
    return patientBase() + "documents/" + text(uploadID) + "/";
}

std::string caseFilePath(std::string_view fileID) {
    return "/doctor/cases/" + text(kCaseID) + "/files/" + text(fileID) + "/";
}

std::string planDocumentPath() {
    return "/care/surgical-pathway/" + text(kPlanID) + "/documents/" + text(kPlanDocumentID) + "/";
}

/// One of the patient's own uploads: its id, file name and media type as uploaded.
struct OwnUpload {
    // A view that owns nothing, so it must refer to characters that outlive the static list, as
    // the id constants do.
    std::string_view id;
    std::string filename;
    std::string mimeType;
};

// The order here is the order of the upload list and of the gallery cards. Each id also needs an
// entry in makeDemoFiles, because uploadObject looks up its size and digest there and an unknown
// path throws.
const std::vector<OwnUpload>& ownUploads() {
    static const std::vector<OwnUpload> uploads{
        {kOwnSliceIDs[0], "КТ поясницы, срез 1.dcm", "application/dicom"},
        {kOwnSliceIDs[1], "КТ поясницы, срез 2.dcm", "application/dicom"},
        {kOwnSliceIDs[2], "КТ поясницы, срез 3.dcm", "application/dicom"},
        {kOwnZipID, "МРТ шеи (архив).zip", "application/zip"},
        {kOwnPDFID, "Выписка из стационара.pdf", "application/pdf"},
        {kOwnJPEGID, "Фото рецепта.jpg", "image/jpeg"},
    };
    return uploads;
}

// This upload is deliberately absent from ownUploads: uploadsReply doesn't list it, while
// receiptReply and ownImagingPage add it on their own.
constexpr std::string_view kGalleryOnlyName = "Снимок из галереи.dcm";

DemoSlice slice(std::string_view study, std::string_view series, int instance, std::string name,
                std::string patientID) {
    return DemoSlice{text(study), text(series), instance, std::move(name), std::move(patientID)};
}

// Runs inside the initialisation of the static map in demoFiles(), so nothing called from here may
// use demoFile, digestOf or sizeOf: entering that initialisation again from the same thread is
// undefined behaviour.
std::map<std::string, DemoFile> makeDemoFiles() {
    // Each study has one series, whose UID is the study's plus one. Files built with the same pair
    // belong to the same series, so a new group of slices needs a pair of its own.
    constexpr std::string_view ownStudy = "2.25.31415926535897932384626433832795028";
    constexpr std::string_view ownSeries = "2.25.31415926535897932384626433832795029";
    constexpr std::string_view neckStudy = "2.25.27182818284590452353602874713526624";
    constexpr std::string_view neckSeries = "2.25.27182818284590452353602874713526625";
    constexpr std::string_view chartStudy = "2.25.16180339887498948482045868343656381";
    constexpr std::string_view chartSeries = "2.25.16180339887498948482045868343656382";
    constexpr std::string_view caseStudy = "2.25.14142135623730950488016887242096980";
    constexpr std::string_view caseSeries = "2.25.14142135623730950488016887242096981";
    const auto ownSlice = [&](int instance) {
        return demoCTSlice(slice(ownStudy, ownSeries, instance, "Соколова^Анна^Игоревна", "OMB-7301"));
    };
    // Packs instances 1 to 3 as "series/1.dcm" to "series/3.dcm". The name and id are copied on
    // each round, not moved, because the next slice needs them again.
    const auto series = [](std::string_view study, std::string_view seriesUID, std::string name, std::string id) {
        std::vector<std::pair<std::string, std::string>> members;
        for (int instance = 1; instance <= 3; ++instance) {
            members.emplace_back("series/" + std::to_string(instance) + ".dcm",
                                 demoCTSlice(slice(study, seriesUID, instance, name, id)));
        }
        return demoZip(members);
    };
    std::map<std::string, DemoFile> files;
    for (int index = 0; index < 3; ++index) {
        // Instances count from 1 and the ids from 0, so kOwnSliceIDs[0] holds instance 1.
        files[ownPath(kOwnSliceIDs[index])] = {ownSlice(index + 1), "application/dicom"};
    }
    files[ownPath(kOwnZipID)] = {series(neckStudy, neckSeries, "Соколова^Анна^Игоревна", "OMB-7301"), "application/zip",
                                 false, true};
    // The PDFs and the JPEG are entered as application/octet-stream, while ownUploads gives
    // application/pdf and image/jpeg for the same ids. The upload list therefore states another
    // type than this map.
    files[ownPath(kOwnPDFID)] = {demoPDF(), "application/octet-stream"};
    files[ownPath(kOwnJPEGID)] = {demoJPEG(64, 48), "application/octet-stream", false};
    // Instance 4 continues the study and series of the three slices stored above, so together they
    // form one run of four.
    files[ownPath(kOwnGalleryOnlyID)] = {ownSlice(4), "application/dicom"};

    // Made from the same values as "series/1.dcm" in the archive stored next: one slice appears
    // both alone and as part of its series.
    files[doctorDocumentPath(kDoctorSliceID)] = {
        demoCTSlice(slice(chartStudy, chartSeries, 1, "Соколова^Анна^Игоревна", "4812")), "application/dicom"};
    files[doctorDocumentPath(kDoctorZipID)] = {series(chartStudy, chartSeries, "Соколова^Анна^Игоревна", "4812"),
                                               "application/zip"};
    files[doctorDocumentPath(kDoctorPDFID)] = {demoPDF(), "application/octet-stream"};
    files[doctorDocumentPath(kEvidenceID)] = {demoPDF(), "application/octet-stream", false, true};

    files[caseFilePath(kCaseFileZipID)] = {series(caseStudy, caseSeries, "Иванова^Мария^Петровна", "OMB-2210"),
                                           "application/zip", false, true};
    files[caseFilePath(kCaseFilePDFID)] = {demoPDF(), "application/octet-stream", false};
    files[planDocumentPath()] = {demoPDF(), "application/octet-stream"};
    return files;
}

// Throws std::out_of_range for a path the map lacks, so a record that names a file without an
// entry fails while its reply is being built. The reference stays valid because the map is static
// and const.
const DemoFile& demoFile(const std::string& path) { return demoFiles().at(path); }

// Hashes the stored bytes themselves, so the digest follows when a demo file changes and no reply
// holds a written-out value.
std::string digestOf(const std::string& path) {
    const std::string& bytes = demoFile(path).bytes;
    return sha256Digest(bytes.data(), bytes.size());
}

int64_t sizeOf(const std::string& path) { return static_cast<int64_t>(demoFile(path).bytes.size()); }

ordered_json role(bool available) { return ordered_json{{"available", available}}; }

// The start of the replies under kNativeSchema. ordered_json keeps insertion order, so schema and
// subject stay in front of whatever a caller adds.
ordered_json native(std::string_view subject) { return ordered_json{{"schema", kNativeSchema}, {"subject", subject}}; }

/// Text as HTML element content.
std::string escaped(std::string_view raw) {
    // Works byte by byte, which leaves Cyrillic names whole: in UTF-8 no byte of a multi-byte
    // character equals one of these ASCII signs. With both quote signs replaced, the result also
    // fits inside a quoted attribute.
    std::string out;
    for (char c : raw) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#x27;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The content is markup and goes in unchanged, so callers pass names through escaped() before they
// build it.
std::string page(std::string_view title, std::string_view content) {
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head><meta charset=\"utf-8\"><title>" + text(title) +
           " — Ombrisk</title></head>\n<body>\n" + text(content) + "</body>\n</html>\n";
}

// Needs a file stored under ownPath(upload.id). The receipt id repeats the upload id, so either
// one finds the same upload.
ordered_json uploadObject(const OwnUpload& upload) {
    const std::string path = ownPath(upload.id);
    return ordered_json{{"upload_id", upload.id},
                        {"receipt_id", upload.id},
                        {"state", "stored"},
                        {"filename", upload.filename},
                        {"mime_type", upload.mimeType},
                        {"size_bytes", sizeOf(path)},
                        {"sha256", digestOf(path)},
                        {"uploaded_at", "2026-11-12T08:15:00Z"}};
}

// The default branch stands for project 3, so any other number would be described as project 3
// too. Callers pass a literal id or check knownProject first.
ordered_json projectSummary(int64_t id) {
    switch (id) {
        case 12:
            return {{"id", 12}, {"title", "Боль после операций на позвоночнике"}, {"updated_at", "2026-11-18"}};
        case 7:
            return {{"id", 7}, {"title", "Нейропатическая боль в кисти"}, {"updated_at", "2026-10-02"}};
        default:
            return {{"id", 3}, {"title", "Мигрень у подростков"}, {"updated_at", "2026-06-21"}};
    }
}

bool knownProject(int64_t id) {
    return std::find(std::begin(kProjectIDs), std::end(kProjectIDs), id) != std::end(kProjectIDs);
}

}  // namespace

const std::map<std::string, DemoFile>& demoFiles() {
    // Initialised once, even when several threads make the first call together; later calls only
    // read.
    static const std::map<std::string, DemoFile> files = makeDemoFiles();
    return files;
}

std::string capabilitiesReply(const CabinetCapabilities& roles, std::string_view subject) {
    ordered_json reply = native(subject);
    // Each role is present with its own "available" value, so a missing role reads as false and
    // not as an absent key. A braced list made up of pairs that start with a string becomes a JSON
    // object.
    reply["roles"] = {
        {"patient", role(roles.patient)}, {"doctor", role(roles.doctor)}, {"researcher", role(roles.researcher)}};
    return reply.dump();
}

std::string patientsReply(std::string_view subject) {
    ordered_json reply = native(subject);
    // The two kinds differ in their keys: an assigned case has a case_id, a detail_path and a list
    // of visits, a shared atlas has a grant_id, an atlas_path and a single last_visit. Lists meant
    // as JSON arrays are wrapped in ordered_json::array, since a braced list of string-led pairs
    // would turn into an object.
    reply["patients"] = ordered_json::array({
        {{"kind", "assigned_case"},
         {"id", "case:" + text(kCaseID)},
         {"case_id", kCaseID},
         {"name", "Иванова Мария Петровна"},
         {"diagnosis", "Грыжа диска L5–S1"},
         {"detail_path", "/api/native/v1/doctor/cases/" + text(kCaseID) + "/"},
         {"visits", ordered_json::array({{{"date", "2026-10-28"}}, {{"date", "2026-09-14"}}})}},
        {{"kind", "shared_atlas"},
         {"id", "patient:" + std::to_string(kAtlasPatientNumber)},
         {"grant_id", kGrantID},
         {"name", "Орлов Дмитрий Сергеевич"},
         {"diagnosis", "Хроническая боль в шее"},
         {"atlas_path", "/care/grants/" + text(kGrantID) + "/atlas/"},
         {"last_visit", "2026-11-10"}},
    });
    return reply.dump();
}

std::string caseReply(std::string_view subject) {
    ordered_json reply = native(subject);
    reply["case_id"] = kCaseID;
    reply["identity"] = {{"name", "Иванова Мария Петровна"},
                         {"birth_date", "1974-03-12"},
                         {"primary_diagnosis", {{"diagnosis", "Грыжа диска L5–S1"}, {"icd10", "M51.1"}}}};
    // The dates are those patientsReply gives for this case, so both places change together. The
    // two visits use different keys for the same kind of value: "day" and "summary" in one,
    // "seen_on" and "note" in the other.
    reply["visits"] = ordered_json::array({
        {{"day", "2026-10-28"},
         {"specialty", "Нейрохирургия"},
         {"summary", "Боль в пояснице с иррадиацией в левую ногу"},
         {"recommendations", "МРТ пояснично-крестцового отдела"}},
        {{"seen_on", "2026-09-14"}, {"specialty", "Неврология"}, {"note", "Первичный приём"}},
    });
    reply["diagnostics"] = ordered_json::array({
        {{"title", "МРТ пояснично-крестцового отдела"},
         {"visit", "2026-10-28"},
         {"date", "2026-10-30"},
         {"findings", "Экструзия диска L5–S1 до 6 мм, компрессия корешка S1 слева"}},
    });
    // One path serves as both the download link and the key for the size, so the "bytes" value is
    // that of the file behind the link.
    const std::string zip = caseFilePath(kCaseFileZipID);
    const std::string pdf = caseFilePath(kCaseFilePDFID);
    reply["files"] = ordered_json::array({
        {{"id", kCaseFileZipID}, {"name", "МРТ L5–S1.zip"}, {"download_path", zip}, {"bytes", sizeOf(zip)}},
        {{"id", kCaseFilePDFID}, {"name", "Заключение МРТ.pdf"}, {"download_path", pdf}, {"bytes", sizeOf(pdf)}},
    });
    return reply.dump();
}

// Two pages with one chart each: page 1 points to page 2, and page 2 ends the run with a null
// next_page. Any other number gives an empty string.
std::string chartsReply(std::string_view subject, int page) {
    if (page != 1 && page != 2) return {};
    ordered_json reply = native(subject);
    if (page == 1) {
        reply["charts"] = ordered_json::array(
            {{{"id", kChartID}, {"name", "Соколова Анна Игоревна"}, {"updated_at", "2026-11-05T14:10:00Z"}}});
        reply["page"] = 1;
        reply["next_page"] = 2;
    } else {
        reply["charts"] = ordered_json::array(
            {{{"id", kSecondChartID}, {"name", "Белов Пётр Андреевич"}, {"updated_at", "2026-08-19T11:00:00Z"}}});
        reply["page"] = 2;
        reply["next_page"] = nullptr;
    }
    return reply.dump();
}

std::string chartReply(std::string_view subject, std::string_view chartID) {
    ordered_json reply = native(subject);
    // The full chart. Its file_patient_id is the number doctorDocumentPath builds with, and the
    // evidence entry's id and digest belong to a file stored under that path. The second chart has
    // neither a file_patient_id nor structured_sections.
    if (chartID == kChartID) {
        reply["chart"] = {
            {"schema", "ombrisk.clinical-chart/v1"},
            {"id", kChartID},
            {"role", "doctor"},
            {"file_patient_id", kChartPatientNumber},
            {"revision", 3},
            {"sections", {{"complaints", "Жалобы"}, {"imaging", "Визуализация"}, {"plan", "План лечения"}}},
            {"entries",
             ordered_json::array({
                 {{"section", "complaints"},
                  {"state", "patient_reported"},
                  {"observed_at", "2026-11-02T09:30:00Z"},
                  {"data",
                   {{"summary", "Боль в пояснице, отдаёт в левую ногу"}, {"severity", 2}, {"laterality", "left"}}}},
                 {{"section", "imaging"},
                  {"state", "doctor_verified"},
                  {"recorded_at", "2026-11-05T14:10:00Z"},
                  {"data",
                   {{"title", "МРТ поясничного отдела"},
                    {"findings", "Протрузия L4–L5, экструзия L5–S1"},
                    {"evidence", ordered_json::array({{{"kind", "upload"},
                                                       {"id", kEvidenceID},
                                                       {"sha256", digestOf(doctorDocumentPath(kEvidenceID))}},
                                                      {{"kind", "note"}, {"id", "note-17"}}})}}}},
                 {{"section", "plan"},
                  {"state", "clinician_draft"},
                  {"observed_at", "2026-11-05T14:30:00Z"},
                  {"data",
                   {{"recommendations", "Лечебная физкультура, нестероидные противовоспалительные"},
                    {"follow_up", "Повторный приём через месяц"}}}},
             })},
        };
        // Gives labels for coded values. The complaint above has the number 2 as its severity, and
        // the choices are keyed by text, so it is found under "2" and reads "Умеренная".
        reply["structured_sections"] = {
            {"complaints",
             ordered_json::array({{{"key", "severity"},
                                   {"label", "Выраженность"},
                                   {"choices", {{"1", "Лёгкая"}, {"2", "Умеренная"}, {"3", "Сильная"}}}}})}};
    } else if (chartID == kSecondChartID) {
        reply["chart"] = {
            {"schema", "ombrisk.clinical-chart/v1"},
            {"id", kSecondChartID},
            {"role", "doctor"},
            {"revision", 1},
            {"sections", {{"complaints", "Жалобы"}}},
            {"entries", ordered_json::array({{{"section", "complaints"},
                                              {"state", "patient_reported"},
                                              {"observed_at", "2026-08-19T10:45:00Z"},
                                              {"data", {{"summary", "Головная боль по утрам"}}}}})},
        };
    } else {
        return {};
    }
    return reply.dump();
}

std::string plansReply() {
    return ordered_json{{"schema", kPreparationSchema},
                        {"plans", ordered_json::array({{{"id", kPlanID},
                                                        {"title", "Микродискэктомия L5–S1"},
                                                        {"kind", "corvasse"},
                                                        {"phase_label", "Подготовка"},
                                                        {"revision", 2}}})}}
        .dump();
}

// Knows the single plan that plansReply lists, so title and phase label appear in both and have to
// be kept equal.
std::string planReply(std::string_view planID) {
    if (planID != kPlanID) return {};
    // The keys "performed" and "closure" are present with null, which a reader must handle
    // differently from a missing key. The document's digest comes from the file stored under
    // planDocumentPath().
    const ordered_json data{
        {"title", "Микродискэктомия L5–S1"},
        {"operation", {{"procedure", "Микродискэктомия"}, {"date", "2026-12-15"}, {"laterality", "left"}}},
        {"patient_context", "Боль усиливается при долгом сидении"},
        {"tasks", ordered_json::array({{{"title", "Анализы крови"}, {"due", "2026-12-01"}, {"state", "draft"}},
                                       {{"title", "Консультация анестезиолога"}, {"due", "2026-12-08"}}})},
        {"documents", ordered_json::array({{{"upload_id", kPlanDocumentID},
                                            {"name", "Согласие на операцию.pdf"},
                                            {"stage", "preparation"},
                                            {"label", "Информированное согласие"},
                                            {"approved", true},
                                            {"review_note", "Подпись проверена"},
                                            {"sha256", digestOf(planDocumentPath())}}})},
        {"reports", ordered_json::array({{{"at", "2026-11-20"}, {"text", "Анализы сданы, жду результатов"}}})},
        {"performed", nullptr},
        {"closure", nullptr},
    };
    return ordered_json{
        {"schema", kPreparationSchema}, {"id", kPlanID}, {"role", "doctor"}, {"consent_at", "2026-11-01T10:00:00.250Z"},
        {"phase_label", "Подготовка"},  {"data", data}}
        .dump();
}

// Pages run downwards by project id. A cursor of 0 means the start and gives 12 and 7 with
// next_before 7; passing 7 back gives project 3 and a null next_before. Any other cursor gives an
// empty string.
std::string projectsReply(std::string_view subject, int64_t before) {
    ordered_json reply = native(subject);
    if (before == 0) {
        reply["projects"] = ordered_json::array({projectSummary(12), projectSummary(7)});
        reply["next_before"] = 7;
    } else if (before == 7) {
        reply["projects"] = ordered_json::array({projectSummary(3)});
        reply["next_before"] = nullptr;
    } else {
        return {};
    }
    return reply.dump();
}

std::string projectReply(std::string_view subject, int64_t projectID) {
    if (!knownProject(projectID)) return {};
    ordered_json reply = native(subject);
    reply["project_id"] = projectID;
    // Taken from the summary so that the title here equals the one in the project list.
    reply["project_title"] = projectSummary(projectID)["title"];
    // The items vary in shape: one has a label, detail and eta_label, the next only a status and
    // title. The last stage has no items, and array() makes that an empty list where a default
    // value would be null.
    reply["pipeline"] = {
        {"window", "Октябрь — ноябрь 2026"},
        {"stages", ordered_json::array({
                       {{"label", "Отбор"},
                        {"items", ordered_json::array({{{"label", "Анкеты"},
                                                        {"title", "Анкеты участников"},
                                                        {"detail", "24 из 30"},
                                                        {"eta_label", "до 1 декабря"}},
                                                       {{"status", "Согласия"}, {"title", "Подписаны все"}}})}},
                       {{"label", "Анализ"}, {"items", ordered_json::array()}},
                   })},
    };
    return reply.dump();
}

std::string workbenchReply(std::string_view subject, int64_t projectID) {
    if (!knownProject(projectID)) return {};
    return ordered_json{{"schema", kResearchSchema},
                        {"subject", subject},
                        {"project_id", projectID},
                        {"cohort", {{"participants", 24}, {"planned", 30}}},
                        {"tasks", ordered_json::array({{{"title", "Сверить анкеты"}, {"state", "draft"}}})}}
        .dump();
}

std::string researchDocumentReply(std::string_view subject, int64_t projectID) {
    if (!knownProject(projectID)) return {};
    return ordered_json{{"schema", kResearchSchema},
                        {"subject", subject},
                        {"project_id", projectID},
                        {"title", "Протокол исследования"},
                        {"sections", ordered_json::array({{{"title", "Цель"}, {"text", "Оценить динамику боли"}}})}}
        .dump();
}

std::string uploadsReply(std::string_view subject) {
    ordered_json uploads = ordered_json::array();
    for (const OwnUpload& upload : ownUploads()) uploads.push_back(uploadObject(upload));
    // Written out by hand because this upload has no stored file: uploadObject would throw while
    // looking up its size. It therefore has no size, digest, type or upload time.
    uploads.push_back({{"upload_id", kOwnPendingID}, {"state", "processing"}, {"filename", "Загружается.dcm"}});
    return ordered_json{{"schema", "ombrisk.patient-upload-list/v1"}, {"subject", subject}, {"uploads", uploads}}
        .dump();
}

std::string receiptReply(std::string_view uploadID) {
    ordered_json receipt;
    if (uploadID == kOwnGalleryOnlyID) {
        receipt = uploadObject({kOwnGalleryOnlyID, text(kGalleryOnlyName), "application/dicom"});
    } else {
        for (const OwnUpload& upload : ownUploads()) {
            if (upload.id == uploadID) receipt = uploadObject(upload);
        }
        // A default-made JSON value is null, so null here means that no listed upload matched. The
        // pending upload also ends here, since it isn't part of ownUploads.
        if (receipt.is_null()) return {};
    }
    ordered_json reply{{"schema", "ombrisk.patient-intake/v1"}};
    // Appends the upload's keys behind the schema, so the receipt has them at the top level and
    // not in a nested object.
    reply.update(receipt);
    return reply.dump();
}

// Shows a card for each listed upload, whatever its type, and one more for the gallery-only slice;
// the pending upload gets none. The cover address is the card's link plus "cover/", and the fixed
// date matches the uploaded_at value in uploadObject.
std::string ownImagingPage() {
    std::string cards;
    const auto card = [&](std::string_view id, std::string_view name) {
        const std::string link = "/patient/imaging/uploads/" + text(id) + "/";
        cards += "<a class=\"cd-card\" href=\"" + link + "\"><img src=\"" + link + "cover/\" alt=\"\"><h2>" +
                 escaped(name) + "</h2><p>Загружено 12.11.2026</p></a>\n";
    };
    for (const OwnUpload& upload : ownUploads()) card(upload.id, upload.filename);
    card(kOwnGalleryOnlyID, kGalleryOnlyName);
    return page("Мои снимки",
                "<main data-dicom-upload class=\"cd-gallery\">\n<h1>Мои снимки</h1>\n" + cards + "</main>\n");
}

std::string doctorImagingPage() {
    const std::string base = patientBase();
    std::string cards;
    const auto card = [&](std::string_view id, std::string_view name) {
        cards += "<article class=\"cd-card\"><h2>" + escaped(name) + "</h2><a class=\"button\" href=\"" + base +
                 "imaging/uploads/" + text(id) + "/\">Открыть</a></article>\n";
    };
    card(kDoctorSliceID, "КТ поясницы.dcm");
    // The ampersand makes this name depend on escaped(): the heading's markup holds "&amp;" where
    // the name has "&".
    card(kDoctorZipID, "Серия КТ & МРТ.zip");
    return page("Снимки пациента", "<main class=\"cd-workbench\">\n<p><a href=\"" + base +
                                       "\">Соколова Анна Игоревна</a></p>\n" + cards + "</main>\n");
}

// Lists the PDF and the single slice; the archive appears only on the imaging page, which this
// page links to. The row's link must equal doctorDocumentPath(id), since that is the key its file
// is stored under.
std::string doctorPatientPage() {
    const std::string base = patientBase();
    const auto row = [&](std::string_view id, std::string_view name) {
        const std::string link = base + "documents/" + text(id) + "/";
        return "<article class=\"cd-record-row\"><strong>" + escaped(name) + "</strong> <a href=\"" + link +
               "\">Скачать</a> <a href=\"" + link + "preparation/\">Подготовка</a></article>\n";
    };
    // The third row is built without the helper because it links to a note: it has no document id
    // and no preparation link.
    const std::string rows = row(kDoctorPDFID, "Заключение МРТ.pdf") + row(kDoctorSliceID, "КТ поясницы.dcm") +
                             "<article class=\"cd-record-row\"><strong>Направление</strong> <a href=\"" + base +
                             "notes/1/\">Открыть</a></article>\n";
    return page("Соколова Анна Игоревна",
                "<h1>Соколова Анна Игоревна</h1>\n<section class=\"cd-card\" id=\"patient-documents\">\n"
                "<h2>Документы</h2>\n<p><a href=\"" +
                    base + "imaging/\">Снимки пациента</a></p>\n" + rows + "</section>\n");
}

}  // namespace varnholt::standin
