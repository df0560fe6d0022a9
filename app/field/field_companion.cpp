/*
 * Holds the rules for the views that cover the field: their traits, the factories that build them,
 * the chrome around them and the step from one to the next. The last two are pure functions of the
 * companion shown, which the caller keeps and passes in. Both look up the traits, so a companion's
 * behaviour is changed in its table and not in their logic.
 */
#include "field/field_companion.h"

#include "nerve/nerve_micro_atlas.h"

namespace varnholt {

const FieldCompanionTraits& fieldCompanionTraits(FieldCompanion companion) {
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held. Members not named here keep the defaults of the struct: this one toggles and narrows
    // the tools.
    static const FieldCompanionTraits micro{
        .label = QStringLiteral("Микроатлас"),
        .symbol = QStringLiteral("magnifyingglass"),
    };
    static const FieldCompanionTraits reference{
        .label = QStringLiteral("Атлас L5–S1"),
        .symbol = QStringLiteral("figure.stand"),
        .toggles = false,
        .hidesHeader = true,
        .narrowsTools = false,
    };
    static const FieldCompanionTraits video{
        .label = QStringLiteral("Запись операции"),
        .symbol = QStringLiteral("play.rectangle"),
        .keepsHeader = true,
    };
    switch (companion) {
        case FieldCompanion::micro:
            return micro;
        case FieldCompanion::reference:
            return reference;
        case FieldCompanion::video:
            return video;
    }
    return micro;
}

FieldCompanionViews fieldCompanionViews(CellAtlasFactory lessonModules,
                                        FieldVideoReference::ControllerFactory references) {
    // Both factories ignore the close callback, since these companions toggle and their header
    // button leads back to the field.
    FieldCompanionViews views{
        {FieldCompanion::micro,
         [](QWidget* parent, const std::function<void()>&) { return new NerveMicroAtlas(parent); }},
        {FieldCompanion::video,
         [references = std::move(references)](QWidget* parent, const std::function<void()>&) {
             // Passed on without a move, so the same factory can build the view again after it has
             // been closed.
             return new FieldVideoReference(references, parent);
         }},
    };
    // An empty factory adds no entry, so the map then has no view for the reference companion.
    if (lessonModules)
        views[FieldCompanion::reference] = [make = std::move(lessonModules)](QWidget* parent,
                                                                             std::function<void()> close) {
            return make(LantrelTopic::spine, false, std::move(close), parent);
        };
    return views;
}

FieldScreenChrome fieldScreenChrome(std::optional<FieldCompanion> shown, bool controlsHidden) {
    const FieldCompanionTraits* traits = shown ? &fieldCompanionTraits(*shown) : nullptr;
    const bool keepsHeader = traits && traits->keepsHeader;
    const bool narrow = traits && traits->narrowsTools;
    // Field-only mode removes the header unless the companion keeps it. With the video shown and
    // the controls hidden, the header stays, "Панели" is absent, the field tools are gone and the
    // width is 420.
    return {
        .header = !(traits && traits->hidesHeader) && !(controlsHidden && !keepsHeader),
        .panels = controlsHidden && !keepsHeader,
        .fieldTools = !narrow,
        .toolAreaWidth = narrow ? kFieldNarrowToolAreaWidth : kFieldToolAreaWidth,
    };
}

std::optional<FieldCompanion> afterChoosing(std::optional<FieldCompanion> shown, FieldCompanion chosen) {
    // Only a toggling companion closes on a second press; the reference stays shown. Pressing
    // another companion's button replaces the shown one directly, without passing through the
    // field.
    if (shown == chosen && fieldCompanionTraits(chosen).toggles) return std::nullopt;
    return chosen;
}

}  // namespace varnholt
