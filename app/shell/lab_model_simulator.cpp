// The simulator controller: applies the session rules to the root model's one session,
// writes the status line and saves the session.
#include "shell/lab_model.h"

#include "simulator/curriculum.h"
#include "simulator/training_session_json.h"

namespace varnholt {

namespace {

// The fixed status lines. The other texts come from the session's last event, the current stage's
// task, a complication's explanation or a sampled card's cue.
const QString kContactAccepted = QStringLiteral("Мишень обозначена. Подтвердите учебный этап после осмотра.");
const QString kActionUnavailable = QStringLiteral("Действие недоступно");
const QString kRouteCompleted = QStringLiteral("Учебный маршрут завершён. Откройте разбор.");
const QString kNoEventModel = QStringLiteral("Учебный генератор не загружен");
const QString kNoEventCard = QStringLiteral("Для этого этапа нет карточки события");

}  // namespace

void LabModel::contact(const QString& target, const Point3& point) {
    // While a complication is pending the contact is passed on as not visible, and the session
    // decides what that means for acceptance.
    const bool accepted = changeSession([&](TrainingSession& session) {
        const bool visible = !session.complication.has_value();
        return session.contact(target.toStdString(), point, visible);
    });
    if (accepted)
        setStatus(kContactAccepted);
    else
        setStatus(session_.events.empty() ? kActionUnavailable : QString::fromUtf8(session_.events.back().message));
    persist();
}

void LabModel::advance() {
    const bool moved = changeSession([](TrainingSession& session) { return session.advance(); });
    // completed() is asked after the move, so the step that ends the route shows the closing text
    // instead of a task. A refused move keeps the status line as it was.
    if (moved) setStatus(session_.completed() ? kRouteCompleted : QString::fromUtf8(session_.current().task));
    persist();
}

void LabModel::inject(Complication event) {
    changeSession([&](TrainingSession& session) { session.inject(event); });
    setStatus(QString::fromUtf8(explanation(event)));
    persist();
}

void LabModel::randomEvent() {
    if (!scheduler_) {
        setStatus(kNoEventModel);
        return;
    }
    // The draw depends on the current stage and the seed, and an empty result means there is no
    // card.
    const std::optional<TeachingScenario> card =
        scheduler_->sampleScenario(session_.current().id, static_cast<uint64_t>(eventSeed_));
    // Without a card the && stops here and the session is not touched. Past the check below,
    // `card` is certain to hold a value.
    const bool accepted = card && changeSession([&](TrainingSession& session) { return session.inject(*card); });
    if (!accepted) {
        setStatus(kNoEventCard);
        return;
    }
    setStatus(QString::fromStdString(card->cue));
    // The seed moves on only after an accepted event: 7 becomes 8. After a refusal it stays 7, so
    // a retry draws with the same seed.
    assign(eventSeed_, eventSeed_ + 1, &LabModel::eventSeedChanged);
    persist();
}

void LabModel::reset() {
    // With a patient selected, a reset is a new attempt on that patient. If the attempt cannot
    // start, the running session stays.
    if (patients_->selected()) {
        startPatientAttempt();
        return;
    }
    setSession(TrainingSession{});
    setStatus(QString::fromUtf8(session_.current().task));
    persist();
}

void LabModel::startPatientAttempt() {
    // Must come first: a refused start leaves session, status and section untouched, and persist()
    // below hands the fresh session to `patients_`.
    if (!patients_->start(assistant_->modelID())) return;
    setSession(TrainingSession{});
    setStatus(QString::fromUtf8(session_.current().task));
    persist();
    // Switched last, so whoever reacts to the section change finds the new session and status in
    // place.
    setSection(LabSection::practice);
}

void LabModel::persist() {
    // Encoding finishes before the stored value is touched. Only DataEncodingError is absorbed;
    // another exception would leave before record() below.
    try {
        const std::string encoded = encodeSessionForPreferences(session_);
        preferences_->setValue(QLatin1String(kLastTrainingSessionKey), QByteArray::fromStdString(encoded));
        preferences_->sync();
    } catch (const DataEncodingError&) {
        // The stored copy keeps its previous value; the case store still gets the session.
    }
    patients_->record(session_);
}

}  // namespace varnholt
