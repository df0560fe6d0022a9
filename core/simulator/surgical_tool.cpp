/*
 * Answers questions about an instrument from one constant table, whose row is picked by the
 * enumeration's numeric value. The search by name walks the instrument list and compares raw
 * values from the same table, so reading and writing a name cannot drift apart. The rows must
 * stand in the enumeration's order, and a new instrument needs both a row there and an entry in
 * the list.
 */
#include "simulator/surgical_tool.h"

#include <cstddef>

namespace varnholt {

namespace {

// The views point at string literals, so they stay valid for the whole run of the program.
struct ToolText {
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
    std::string_view purpose;
    bool cutting;
};

// Indexed by the enumeration's value.
constexpr ToolText kTools[] = {
    {"pointer", "Указатель", "cursorarrow", "Выбор ориентиров и подтверждение учебной карточки.", false},
    {"scalpel", "Скальпель", "pencil.tip", "Рабочая часть — лезвие; учебная мишень — поверхностный слой.", true},
    {"retractor", "Ретрактор", "pencil.tip",
     "Формирование и удержание учебного коридора. Усилие в прототипе не измеряется.", false},
    {"microscope", "Микроскоп", "viewfinder",
     "Позиционирование вида, увеличение и свет. Оптическая калибровка пока не выполнена.", false},
    {"drill", "Бор", "gearshape", "Учебная костная мишень. Реальное фрезерование и тепловая модель не реализованы.",
     true},
    {"kerrison", "Kerrison", "pencil.tip", "Рабочие бранши; условное изменение отмеченной связочной мишени.", true},
    {"probe", "Зонд", "pencil.tip", "Идентификация ориентиров. Допустимое усилие и подвижность корешка не оцениваются.",
     false},
    {"pituitary", "Дисковые щипцы", "pencil.tip", "Работа с учебным дисковым фрагментом, раздельно от нервной ткани.",
     true},
    {"suction", "Аспиратор", "drop", "Учебная аспирация. Жидкость пока задаётся графическим состоянием.", false},
    {"bipolar", "Биполярный пинцет", "bolt", "Карточка инструмента; модель тепла и режимы энергии не реализованы.",
     true},
    {"cottonoid", "Патти", "pencil.tip",
     "Учебный объект для защиты/учёта. Не имитирует подтверждённую механику материала.", false},
    {"suture", "Иглодержатель", "point.topleft.down.to.point.bottomright.curvepath",
     "Завершение учебного маршрута. Реальный шов пока не моделируется.", false},
};

// The index is not checked, so the tool must be a declared enumerator. For example, kerrison has
// the value 5 and takes the sixth row.
const ToolText& textOf(SurgicalTool tool) { return kTools[static_cast<size_t>(tool)]; }

}  // namespace

const std::array<SurgicalTool, 12>& allSurgicalTools() {
    // Static storage keeps the returned reference valid after the call. An entry left out would
    // still compile: the free place at the end would hold the value 0, which is pointer.
    static constexpr std::array<SurgicalTool, 12> kAllTools = {
        SurgicalTool::pointer, SurgicalTool::scalpel,  SurgicalTool::retractor, SurgicalTool::microscope,
        SurgicalTool::drill,   SurgicalTool::kerrison, SurgicalTool::probe,     SurgicalTool::pituitary,
        SurgicalTool::suction, SurgicalTool::bipolar,  SurgicalTool::cottonoid, SurgicalTool::suture,
    };
    return kAllTools;
}

std::string_view rawValue(SurgicalTool tool) { return textOf(tool).raw; }

std::optional<SurgicalTool> surgicalToolNamed(std::string_view raw) {
    // Raw values are distinct, so the first match is the sole one; "bipolar" is found at the tenth
    // comparison.
    for (SurgicalTool tool : allSurgicalTools())
        if (rawValue(tool) == raw) return tool;
    return std::nullopt;
}

std::string_view title(SurgicalTool tool) { return textOf(tool).title; }
std::string_view icon(SurgicalTool tool) { return textOf(tool).icon; }
std::string_view purpose(SurgicalTool tool) { return textOf(tool).purpose; }
bool isCutting(SurgicalTool tool) { return textOf(tool).cutting; }

}  // namespace varnholt
