/*
 * Holds the fixed twelve-stage training route and finds a stage by position or by id. The whole
 * route is one constant array built on first use, and the lookups hand out references or pointers
 * into it instead of copies. An index out of range is pulled to the nearest end, whereas an
 * unknown id is reported as a null pointer.
 */
#include "simulator/curriculum.h"

#include <algorithm>

namespace varnholt {

namespace Curriculum {

// Array order is the route order that stageAt counts in, so inserting or moving a stage changes
// what an existing index means.
const std::array<TrainingStage, 12>& stages() {
    // The first and fourth texts of a row are separate values: they agree in eleven rows, but the
    // "access" stage has "skin" as its fourth. Code that needs one must not use the other in its
    // place. Ids are also matched as text by supports(Complication, stage).
    static const std::array<TrainingStage, 12> route = {{
        {"plan",
         "Подготовка и план",
         "Сверьте учебную карточку, цель занятия и снимки. Назовите команде уровень, сторону и "
         "корешок, получите подтверждение готовности к упражнению.",
         "plan",
         SurgicalTool::pointer,
         {0.0f, 0.0f, 0.055f},
         0.03f,
         false},
        {"level",
         "Сторона и уровень",
         "Повторно проверьте карточку и ориентиры. В этом демо нет интраоперационной рентгенограммы.",
         "level",
         SurgicalTool::pointer,
         {0.0f, 0.045f, 0.04f},
         0.025f,
         false},
        {"access",
         "Поверхностный доступ",
         "Выберите скальпель и коснитесь обозначенного учебного слоя. Изменение слоя условное.",
         "skin",
         SurgicalTool::scalpel,
         {0.0f, 0.015f, 0.06f},
         0.02f,
         false},
        {"corridor",
         "Рабочий коридор",
         "Выберите ретрактор и обозначьте учебный коридор. Механика тканей и давление не "
         "рассчитываются.",
         "corridor",
         SurgicalTool::retractor,
         {0.0f, 0.0f, 0.045f},
         0.025f,
         false},
        {"optics",
         "Микроскоп",
         "Включите микроскоп, настройте положение и увеличение, затем подтвердите видимую мишень.",
         "optics",
         SurgicalTool::microscope,
         {0.0f, 0.0f, 0.03f},
         0.025f,
         true},
        {"bone",
         "Костный ориентир",
         "Найдите отмеченную костную мишень и подведите бор. Прототип меняет отдельный учебный "
         "объект, без физики резания.",
         "bone",
         SurgicalTool::drill,
         {-0.018f, 0.022f, 0.022f},
         0.012f,
         true},
        {"ligament",
         "Связочный слой",
         "Распознайте связочный слой и защищённую область. Используйте Kerrison на обозначенной "
         "учебной мишени.",
         "ligament",
         SurgicalTool::kerrison,
         {0.0f, 0.007f, 0.021f},
         0.012f,
         true},
        {"root",
         "Идентификация S1",
         "Зондом обозначьте учебный ориентир S1. Анимация не задаёт допустимую тракцию корешка.",
         "root",
         SurgicalTool::probe,
         {0.012f, -0.009f, 0.013f},
         0.01f,
         true},
        {"fragment",
         "Дисковый фрагмент",
         "Отличите учебный фрагмент от нервной структуры. Выберите дисковые щипцы и обозначьте "
         "фрагмент.",
         "fragment",
         SurgicalTool::pituitary,
         {0.023f, -0.018f, 0.006f},
         0.008f,
         true},
        {"inspect",
         "Контроль результата",
         "Осмотрите учебную зону. Удалённый виртуальный фрагмент не доказывает достаточную "
         "клиническую декомпрессию.",
         "inspect",
         SurgicalTool::probe,
         {0.02f, -0.024f, 0.012f},
         0.01f,
         true},
        {"field",
         "Контроль поля",
         "Обозначьте аспиратором учебную зону контроля поля. Завершение требует отдельного осмотра "
         "преподавателем.",
         "field",
         SurgicalTool::suction,
         {-0.018f, -0.028f, 0.015f},
         0.012f,
         true},
        {"closure",
         "Завершение и передача в палату",
         "Обозначьте закрытие на учебной мишени. Разыграйте передачу пациента в палату, назовите "
         "события занятия и запросите подтверждение принимающей команды. Физика шва не "
         "моделируется.",
         "closure",
         SurgicalTool::suture,
         {0.0f, 0.01f, 0.05f},
         0.025f,
         false},
    }};
    return route;
}

// Any index gives a stage: -1 gives "plan", and one past the end gives the last stage.
const TrainingStage& stageAt(int64_t index) {
    // Clamping has to precede the cast, since -1 as size_t would be a huge index. It keeps the
    // access in bounds as long as kStageCount lies between 1 and the array's size.
    return stages()[static_cast<size_t>(std::clamp<int64_t>(index, 0, kStageCount - 1))];
}

// The match is exact, so "access" finds its stage while "Access" and "skin" give null. The pointer
// leads into the static array: it stays valid until the program ends, and the caller must not
// delete it.
const TrainingStage* stageNamed(std::string_view id) {
    const auto found =
        std::find_if(stages().begin(), stages().end(), [&](const TrainingStage& stage) { return stage.id == id; });
    return found != stages().end() ? &*found : nullptr;
}

// Lets a caller check an id from outside before relying on it, by the same exact comparison as
// stageNamed; an empty text is no stage.
bool isStageID(std::string_view id) { return stageNamed(id) != nullptr; }

}  // namespace Curriculum

}  // namespace varnholt
