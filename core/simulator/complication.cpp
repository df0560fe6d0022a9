/*
 * Holds the texts, severity and allowed stages of the teaching events. The texts and the severity
 * flag come from one constant table that textOf indexes by enumeration value, and the accessors
 * each return one column of a row. Stage rules live apart from it, in supports. A new event thus
 * needs an enumerator, a table row in the same position, an entry in allComplications and, if it
 * is tied to certain stages, a case in supports.
 */
#include "simulator/complication.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace varnholt {

namespace {

// Shared by venousBleeding and obscuredView, which are not critical: the trainee is told to stop
// and discuss how to restore the view, not to end the session.
constexpr std::string_view kStopAndDiscuss =
    "Прекратите работу вслепую. Зафиксируйте проблему и обсудите восстановление обзора с "
    "преподавателем. Сценарий не задаёт клинический алгоритм гемостаза.";
// Shared by four critical events, from duralTear to wrongLevel; the text sends the trainee to end
// the session, so it suits only rows whose critical flag is true.
constexpr std::string_view kRouteStopped =
    "Обычный учебный маршрут остановлен. Зафиксируйте проблему, обозначьте необходимость командной "
    "помощи и завершите сессию для разбора. Лечение этого осложнения здесь не реализовано.";
constexpr std::string_view kRecognition = "Как команда распознала событие и зафиксировала остановку упражнения?";

// The views point at string literals, so what the accessors hand out stays valid for the whole
// run. Rows are filled by position, and raw, title, explanation and reviewPrompt have the same
// type, so a swap among them would compile.
struct EventText {
    std::string_view raw;
    std::string_view title;
    bool critical;
    std::string_view explanation;
    std::string_view reviewPrompt;
};

// Indexed by the enumeration's value.
constexpr EventText kEvents[] = {
    {"venousBleeding", "Кровотечение в поле", false, kStopAndDiscuss, kRecognition},
    {"obscuredView", "Потеря обзора", false, kStopAndDiscuss, kRecognition},
    {"duralTear", "Подозрение на дуротомию", true, kRouteStopped, kRecognition},
    {"neuralAlert", "Тревога нервной структуры", true, kRouteStopped, kRecognition},
    {"vascularEmergency", "Подозрение на сосудистую катастрофу", true, kRouteStopped, kRecognition},
    {"wrongLevel", "Несоответствие уровня", true, kRouteStopped, kRecognition},
    {"trackingLoss", "Потеря трекинга", false,
     "Инструмент деактивирован. Восстановите устойчивое отслеживание и ориентацию; перед "
     "продолжением проверьте обзор.",
     kRecognition},
    {"preparationMismatch", "Расхождение при подготовке", true,
     "Подготовка остановлена. Назовите расхождение команде и завершите упражнение для разбора.",
     "Какие сведения расходятся и как команда зафиксировала расхождение?"},
    {"hypertension", "Артериальная гипертензия", true,
     "Анестезиолог сообщает о повышении артериального давления. Упражнение остановлено. "
     "Подтвердите сообщение и перейдите к разбору с командой.",
     "Кто сообщил о повышении давления и кто подтвердил получение сообщения?"},
    {"inadequateAnesthesia", "Подозрение на недостаточную анестезию", true,
     "Анестезиолог сообщает о сомнениях в достаточности анестезии. Упражнение остановлено. "
     "Повторите сообщение команде и завершите сессию для разбора.",
     "Как прозвучало сообщение анестезиолога и что осталось неясным?"},
    {"unexpectedConsciousnessChange", "Неожиданное нарушение сознания", true,
     "Учебный пациент неожиданно перестаёт отвечать при ранее установленном контакте. Упражнение "
     "остановлено. Передайте наблюдение команде и перейдите к разбору.",
     "В какой момент изменился контакт с учебным пациентом и кто принял сообщение?"},
    {"handoverIncomplete", "Передача в палату не подтверждена", true,
     "Передача пациента в палату в учебной сцене прервана. Назовите неподтверждённые сведения и "
     "завершите сессию для разбора.",
     "Чего не хватает в передаче и какая команда должна подтвердить приём сообщения?"},
};

// No bounds check is made: the value must be a declared enumerator with its own row. For example
// duralTear has the value 2 and takes the third row.
const EventText& textOf(Complication event) { return kEvents[static_cast<size_t>(event)]; }

// Compares whole ids, so "bone" does not match "Bone" or "bones".
bool oneOf(std::string_view stage, std::initializer_list<std::string_view> stages) {
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

}  // namespace

const std::array<Complication, 12>& allComplications() {
    // The size is fixed at 12, and a slot left without an initialiser would silently become
    // venousBleeding, the enumerator with value 0.
    static constexpr std::array<Complication, 12> kAllEvents = {
        Complication::venousBleeding,
        Complication::obscuredView,
        Complication::duralTear,
        Complication::neuralAlert,
        Complication::vascularEmergency,
        Complication::wrongLevel,
        Complication::trackingLoss,
        Complication::preparationMismatch,
        Complication::hypertension,
        Complication::inadequateAnesthesia,
        Complication::unexpectedConsciousnessChange,
        Complication::handoverIncomplete,
    };
    return kAllEvents;
}

std::string_view rawValue(Complication event) { return textOf(event).raw; }

// Searches the same raw texts that rawValue returns, so a name written from an event reads back as
// that event. An event left out of allComplications would not be found here even if it had a table
// row.
std::optional<Complication> complicationNamed(std::string_view raw) {
    for (Complication event : allComplications())
        if (rawValue(event) == raw) return event;
    return std::nullopt;
}

std::string_view title(Complication event) { return textOf(event).title; }
std::string_view explanation(Complication event) { return textOf(event).explanation; }
std::string_view reviewPrompt(Complication event) { return textOf(event).reviewPrompt; }
bool isCritical(Complication event) { return textOf(event).critical; }

// The stage ids are the ones Curriculum::stages defines, repeated here as plain text. Renaming a
// stage there without changing these lists would quietly bar the event from that stage, with no
// compile error.
bool supports(Complication event, std::string_view stage) {
    switch (event) {
        case Complication::preparationMismatch:
            return oneOf(stage, {"plan", "level"});
        case Complication::hypertension:
            // Nine of the twelve stages; "optics", "ligament" and "inspect" are left out.
            return oneOf(stage,
                         {"plan", "level", "access", "corridor", "bone", "root", "fragment", "field", "closure"});
        case Complication::inadequateAnesthesia:
            return oneOf(stage, {"access", "optics", "bone", "ligament", "root", "inspect", "field"});
        case Complication::unexpectedConsciousnessChange:
            return oneOf(stage, {"plan", "closure"});
        case Complication::handoverIncomplete:
            return stage == "closure";
        // Takes in the first seven events, critical ones such as wrongLevel included. An
        // enumerator added without a case of its own would also land here and be allowed at every
        // stage.
        default:
            return true;
    }
}

}  // namespace varnholt
