/*
 * Reads the four kinds of detail record into the rows and files of a Projection. Each reader
 * checks the objects it can't do without, then adds rows in display order through add, which drops
 * a row with empty text, and passes files to attach, which merges mentions of one path.
 * Placeholders stand where an entry must stay visible though it has no details. A failure throws
 * at once and leaves whatever was added before it.
 */
#include "cabinet/projection.h"

#include "cabinet/cabinet_file_name.h"
#include "cabinet/projection_describe.h"
#include "cabinet/projection_tables.h"
#include "cabinet/wire.h"

namespace varnholt {

namespace {

using nlohmann::json;

[[noreturn]] void fail(CabinetFailure failure) { throw CabinetReadError(failure); }

const json* member(const json& object, std::string_view key) { return wire::member(object, key); }

std::string text(const json& object, std::string_view key) { return wire::string(member(object, key)); }

/// The member under `key`, or under `fallback` when the object has no member `key`.
std::string textOr(const json& object, std::string_view key, std::string_view fallback) {
    // Presence decides, not content: a member that is there but renders to nothing still keeps the
    // fallback from being used.
    const json* value = member(object, key);
    return wire::string(value ? value : member(object, fallback));
}

const json& objectMember(const json& object, std::string_view key) {
    const json* value = member(object, key);
    if (!value || !value->is_object()) fail(CabinetFailure::format);
    return *value;
}

std::string safeName(const json& object) {
    std::string name = wire::required(member(object, "name"));
    if (!isSafeCabinetFileName(name)) fail(CabinetFailure::format);
    return name;
}

std::string orWhenEmpty(std::string text, std::string_view placeholder) {
    return text.empty() ? std::string(placeholder) : text;
}

// An empty array passes; a missing value doesn't.
bool isListOfObjects(const json* value) {
    if (!value || !value->is_array()) return false;
    for (const json& element : *value)
        if (!element.is_object()) return false;
    return true;
}

}  // namespace

void Projection::readCase(const json& record, std::string_view id) {
    const json& identity = objectMember(record, "identity");
    add("Пациент", wire::join({text(identity, "name"), text(identity, "birth_date")}));
    add("Основной диагноз", describe(member(identity, "primary_diagnosis"), nullptr, 0));

    for (const json* visit : wire::objects(member(record, "visits"))) {
        const std::string title =
            wire::join({"Приём", textOr(*visit, "day", "seen_on"), text(*visit, "specialty")});
        // The members named here already stand in the title, so the text leaves them out. A visit
        // with nothing else still gets a row, through the placeholder.
        add(title, orWhenEmpty(projection_describe::objectWithout(*visit, {"day", "seen_on", "specialty"}),
                               "Запись о приёме"));
    }

    for (const json* diagnostic : wire::objects(member(record, "diagnostics"))) {
        const std::string title = wire::join({"Обследование", text(*diagnostic, "title")});
        // "visit" is left out of both the title and the text.
        add(title, orWhenEmpty(projection_describe::objectWithout(*diagnostic, {"title", "visit"}),
                               "Запись об обследовании"));
    }

    for (const json* file : wire::objects(member(record, "files"))) {
        const std::string path =
            "/doctor/cases/" + std::string(id) + "/files/" + wire::uuid(member(*file, "id")) + "/";
        const json* downloadPath = member(*file, "download_path");
        // The path is built from the case and file identifiers, and the record's own one must
        // equal it character for character. A record thus can't point the download at another case
        // or address.
        if (!downloadPath || !downloadPath->is_string() || downloadPath->get_ref<const std::string&>() != path)
            fail(CabinetFailure::selection);
        std::string name = safeName(*file);
        const int64_t bytes = wire::integer(member(*file, "bytes"), 0);
        attach(CabinetFile{.name = std::move(name), .path = path, .bytes = bytes, .sha256 = std::nullopt});
    }
}

void Projection::readChart(const json& chart, const json& structured) {
    // A chart without a schema is accepted, but one that names a schema must name exactly this
    // one.
    if (const json* schema = member(chart, "schema");
        schema && !(schema->is_string() && schema->get_ref<const std::string&>() == "ombrisk.clinical-chart/v1"))
        fail(CabinetFailure::format);

    const json& sections = objectMember(chart, "sections");
    // Checked for every section up front, since get_ref in the loop below throws a JSON library
    // exception on a title that isn't text.
    for (const auto& [key, title] : sections.items())
        if (!title.is_string()) fail(CabinetFailure::format);

    // Stays empty when the chart names no patient; evidence is then not collected, as its download
    // path needs the number.
    std::optional<int64_t> filePatient;
    if (const json* number = member(chart, "file_patient_id"); number && !number->is_null())
        filePatient = wire::integer(number, 1);

    add("Клиническая карта", "Версия " + std::to_string(wire::integer(member(chart, "revision"), 0)));

    const std::vector<const json*> entries = wire::objects(member(chart, "entries"));
    // Walks the list backwards, so the last entry in the record becomes the first row after the
    // revision.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const json& record = **entry;
        const std::string section = wire::required(member(record, "section"));
        const json* sectionTitle = member(sections, section);
        // `sections` also serves as the list of sections this reader may show: one entry outside
        // it fails the whole chart instead of being skipped.
        if (!sectionTitle) fail(CabinetFailure::permission);
        const std::string& title = sectionTitle->get_ref<const std::string&>();

        const json* data = member(record, "data");
        if (!data || !(data->is_object() || data->is_array())) fail(CabinetFailure::format);
        const std::string state = wire::required(member(record, "state"));
        const std::string time = textOr(record, "observed_at", "recorded_at");

        const json* descriptors = member(structured, section);
        // Unusable descriptors aren't an error; the entry is then shown with the table labels or
        // its plain member names.
        if (!isListOfObjects(descriptors)) descriptors = nullptr;
        add(wire::join({title, projection_tables::stateOr(state), time}),
            orWhenEmpty(describe(data, descriptors, 0), "Нет заполненных полей"));

        // The depth starts again at 0 for each entry, and the section title becomes the first part
        // of each evidence file's name. An upload cited by several entries ends up as one file,
        // named after the entry read first unless only a later one has a digest.
        if (filePatient) collectEvidence(*data, *filePatient, title, 0);
    }
}

void Projection::readPlan(const json& plan, std::string_view id) {
    const json& data = objectMember(plan, "data");
    const json& operation = objectMember(data, "operation");

    add("План", wire::join({wire::required(member(data, "title")), text(plan, "phase_label")}));
    add("Назначение", describe(&operation, nullptr, 0));
    add("Со слов пациента", text(data, "patient_context"));

    for (const json* task : wire::objects(member(data, "tasks"))) {
        const std::string title = wire::required(member(*task, "title"));
        // There is no placeholder here, so a task with nothing but a title adds no row.
        add(title, projection_describe::objectWithout(*task, {"title"}));
    }

    for (const json* document : wire::objects(member(data, "documents"))) {
        const std::string path = "/care/surgical-pathway/" + std::string(id) + "/documents/" +
                                 wire::uuid(member(*document, "upload_id")) + "/";
        std::string name = safeName(*document);
        const bool approved = wire::boolean(member(*document, "approved"));
        const std::string stage = text(*document, "stage");
        // The row must be added before `name` is moved into the file below.
        add(name, wire::join({projection_tables::stateOr(stage), text(*document, "label"),
                              approved ? "Подтверждён врачом" : "Нет подтверждения врача",
                              text(*document, "review_note")}));
        // The digest is read without a test for absence, unlike in collectEvidence, and is passed
        // on so that attach can compare repeated mentions of one upload.
        std::string digest = wire::digest(member(*document, "sha256"));
        attach(CabinetFile{.name = std::move(name), .path = path, .bytes = std::nullopt, .sha256 = std::move(digest)});
    }

    for (const json* report : wire::objects(member(data, "reports"))) {
        add(wire::join({"Сообщение пациента", text(*report, "at")}), text(*report, "text"));
    }

    // describe gives empty text for a missing member, so a plan without these parts simply lacks
    // their rows.
    add("Выполнено", describe(member(data, "performed"), nullptr, 0));
    add("Итог", describe(member(data, "closure"), nullptr, 0));
}

void Projection::readProject(const json& project) {
    const json& pipeline = objectMember(project, "pipeline");
    add("Исследование", wire::required(member(project, "project_title")));
    add("Текущая подборка", text(pipeline, "window"));

    for (const json* stage : wire::objects(member(pipeline, "stages"))) {
        const std::string label = wire::required(member(*stage, "label"));
        const std::vector<const json*> items = wire::objects(member(*stage, "items"));
        // Keeps an empty stage visible with a single row; otherwise there is one row per item.
        if (items.empty()) add(label, "Нет записей");
        for (const json* item : items) {
            // The item's status stands in the title only when it has no "label" member.
            add(wire::join({label, textOr(*item, "label", "status")}),
                wire::join({text(*item, "title"), text(*item, "detail"), text(*item, "eta_label")}));
        }
    }
}

}  // namespace varnholt
