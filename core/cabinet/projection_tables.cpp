/*
 * Translates record member names and state codes into Russian display text through two constant
 * string maps, one per vocabulary. Both public lookups go through one shared search that returns a
 * pointer into the map, or nullptr for an unknown key, so callers choose their own fallback. The
 * maps live for the rest of the program once built, which keeps those pointers usable after the
 * call.
 */
#include "cabinet/projection_tables.h"

#include <map>

namespace varnholt::projection_tables {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// A function-local static is built at the first call, and the language makes that safe when
// threads race to it. Different keys may share a text: "name" and "title" both give "Название".
const Table& labels() {
    static const Table table = {
        {"name", "Название"},
        {"date", "Дата"},
        {"level", "Уровень"},
        {"diagnosis", "Диагноз"},
        {"icd10", "МКБ-10"},
        {"title", "Название"},
        {"summary", "Краткое описание"},
        {"findings", "Результаты"},
        {"details", "Подробности"},
        {"recommendations", "Рекомендации"},
        {"follow_up", "Наблюдение"},
        {"state", "Состояние"},
        {"value", "Значение"},
        {"note", "Комментарий"},
        {"stage", "Этап"},
        {"instructions", "Инструкции"},
        {"due", "Срок"},
        {"category", "Категория"},
        {"patient_done", "Отметка пациента"},
        {"verified", "Проверено врачом"},
        {"verification", "Проверка"},
        {"source", "Источник"},
        {"result_day", "Дата результата"},
        {"order_day", "Дата назначения"},
        {"dicom", "DICOM"},
        {"finding", "Признак"},
        {"observation", "Осмотр"},
        {"laterality", "Сторона"},
        {"procedure", "Процедура"},
        {"frequency", "Частота"},
        {"dose_value", "Доза"},
        {"dose_unit", "Единицы дозы"},
        {"route", "Путь введения"},
        {"start_date", "Начало"},
        {"end_date", "Окончание"},
    };
    return table;
}

// Keys match byte for byte, so "left" gives "Слева" while "Left" has no entry.
const Table& states() {
    static const Table table = {
        {"patient_reported", "Со слов пациента"},
        {"clinician_draft", "Черновик врача"},
        {"doctor_verified", "Подтверждено врачом"},
        {"not_examined", "Не исследовано"},
        {"not_testable", "Невозможно оценить"},
        {"unknown", "Неизвестно"},
        {"observed", "Исследовано"},
        {"preparation", "Подготовка"},
        {"recovery", "Восстановление"},
        {"approved", "Подтверждено"},
        {"draft", "Черновик"},
        {"cancelled", "Отменено"},
        {"left", "Слева"},
        {"right", "Справа"},
        {"bilateral", "С обеих сторон"},
        {"midline", "По средней линии"},
        {"not_applicable", "Неприменимо"},
    };
    return table;
}

// The transparent std::less<> of Table lets the map compare a string_view with its keys directly,
// without building a temporary std::string.
const std::string* find(const Table& table, std::string_view key) {
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

const std::string* label(std::string_view member) { return find(labels(), member); }

const std::string* state(std::string_view value) { return find(states(), value); }

// The view points into the static table for a known value but into the caller's own text
// otherwise, so it must not outlive `value`.
std::string_view stateOr(std::string_view value) {
    const std::string* text = state(value);
    return text ? std::string_view(*text) : value;
}

}  // namespace varnholt::projection_tables
