/*
 * Runs the rules of a training session as a small state machine over the session's own fields. A
 * valid contact sets a flag, and confirming the stage consumes it and moves the index on. An
 * injected event clears that flag and blocks both steps until it is acknowledged and then resumed
 * by the instructor, or until the session is finished for review. Journal entries take the stage
 * id from the current index, so an entry must be recorded before the index changes.
 */
#include "simulator/training_session.h"

#include <algorithm>
#include <string>

#include "simulator/curriculum.h"

namespace varnholt {

namespace {

constexpr std::string_view kGeneralReviewPrompt = "Какие этапы занятия требуют повторения?";

// Other events cannot be resumed; once active, they leave finishing for review as the way out.
bool isRecoverable(Complication event) {
    return event == Complication::venousBleeding || event == Complication::obscuredView ||
           event == Complication::trackingLoss;
}

std::string joined(std::string_view head, std::string_view tail) {
    std::string text(head);
    text += tail;
    return text;
}

}  // namespace

int64_t TrainingSession::clampedStageIndex() const {
    return std::clamp<int64_t>(stageIndex, 0, Curriculum::kStageCount);
}

const TrainingStage& TrainingSession::current() const { return Curriculum::stageAt(stageIndex); }

// An index of 11 is the last stage still being worked, and 12 means it was confirmed.
bool TrainingSession::completed() const { return clampedStageIndex() > 11; }

bool TrainingSession::canAdvance() const {
    return contactRegistered && !complication && !ended && clampedStageIndex() < 12;
}

std::string TrainingSession::reviewPrompt() const {
    if (scenario) return scenario->reviewPrompt;
    // The namespace is spelled out because the member of the same name hides the free function
    // here.
    if (complication) return std::string(varnholt::reviewPrompt(*complication));
    return std::string(kGeneralReviewPrompt);
}

void TrainingSession::record(std::string message, bool accepted) {
    events.push_back(SessionEvent::make(std::string(current().id), std::move(message), accepted));
}

bool TrainingSession::contact(std::string_view target, const Point3& point, bool visible) {
    // A finished session is refused silently, while the refusals below leave an entry. The order
    // of the checks decides which single reason is journalled: during a tracking loss, the active
    // event is named, not the missing tracking.
    if (ended || completed()) return false;
    if (complication) {
        record("Действие заблокировано: активное событие", false);
        return false;
    }
    if (!trackingAvailable) {
        record("Действие заблокировано: нет трекинга", false);
        return false;
    }
    if (!visible) {
        record("Действие заблокировано: мишень не видна", false);
        return false;
    }
    const TrainingStage& stage = current();
    if (stage.requiresOptics && !microscope) {
        record("Сначала настройте микроскоп", false);
        return false;
    }
    if (selectedTool != stage.tool) {
        record(joined("Выбран другой инструмент: ", title(selectedTool)), false);
        return false;
    }
    // Written as "inside" so that a NaN distance counts as outside.
    const bool inside = stage.position.distance(point) <= stage.radius;
    if (target != stage.target || !inside) {
        record("Контакт вне учебной мишени", false);
        return false;
    }
    // A repeated hit still succeeds but adds no second entry to the journal.
    if (contactRegistered) return true;
    contactRegistered = true;
    record(joined("Учебная мишень обозначена: ", title(selectedTool)), true);
    return true;
}

bool TrainingSession::advance() {
    if (!contactRegistered || complication || ended || completed()) return false;
    // Recorded while the index still points at the confirmed stage, so the entry carries that
    // stage's id.
    record("Этап подтверждён учащимся", true);
    const int64_t confirmed = clampedStageIndex();
    stageIndex = confirmed + 1;
    contactRegistered = false;
    // Confirming index 11 leaves the index at 12 and closes the session in the same call.
    if (confirmed >= 11) ended = true;
    return true;
}

void TrainingSession::inject(Complication event) {
    if (ended || completed() || complication) return;
    // Drops a leftover card, so that an event started by hand does not show another card's
    // question.
    scenario.reset();
    complication = event;
    complicationAcknowledged = false;
    // The contact has to be made again after the event, even if the target was hit before it.
    contactRegistered = false;
    if (event == Complication::trackingLoss) trackingAvailable = false;
    record(joined("Учебное событие: ", title(event)), false);
}

bool TrainingSession::inject(const TeachingScenario& card) {
    if (ended || completed() || complication) return false;
    const std::string_view stage = current().id;
    if (card.stage != stage || !supports(card.event, stage)) return false;
    // The card is stored after this call because starting the event clears the scenario. The
    // journal gets two entries, first the event and then the cue.
    inject(card.event);
    scenario = card;
    record(card.cue, true);
    return true;
}

void TrainingSession::acknowledge() {
    if (ended || complicationAcknowledged || !complication) return;
    complicationAcknowledged = true;
    record(joined("Событие распознано: ", title(*complication)), true);
}

bool TrainingSession::instructorResume(bool trackingRestored) {
    // Restored tracking is demanded for each recoverable event, not just for a tracking loss.
    if (ended || !complication || !complicationAcknowledged || !isRecoverable(*complication) || !trackingRestored)
        return false;
    trackingAvailable = true;
    complication.reset();
    scenario.reset();
    complicationAcknowledged = false;
    record("Учебная пауза завершена для продолжения разбора", true);
    return true;
}

void TrainingSession::finishForReview() {
    if (ended) return;
    // The event and its card stay set afterwards, so the review question can still be asked for
    // once the session has ended.
    if (complication) record(reviewPrompt(), true);
    record("Сессия завершена для разбора", true);
    ended = true;
}

}  // namespace varnholt
