#include "cases/patient_workspace.h"

#include <algorithm>

namespace varnholt {

namespace {

// The card with `id` in `cards` (const or not), or null.
template <class Cards>
auto findCard(Cards& cards, const std::optional<UUID>& id) -> decltype(&cards.front()) {
    if (!id) return nullptr;
    const auto found = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.id == *id; });
    return found == cards.end() ? nullptr : &*found;
}

}  // namespace

void PatientWorkspace::insert(PatientRehearsal card) {
    if (PatientRehearsal* held = findCard(cards_, card.id))
        *held = std::move(card);
    else
        cards_.push_back(std::move(card));
}

void PatientWorkspace::setSelectedID(std::optional<UUID> id) {
    if (selectedID_ == id) return;
    selectedID_ = id;
    emit selectedIDChanged();
}

const PatientRehearsal* PatientWorkspace::selected() const { return findCard(cards_, selectedID_); }

PatientRehearsal* PatientWorkspace::selectedCard() { return findCard(cards_, selectedID_); }

bool PatientWorkspace::start(const QString& modelID) {
    PatientRehearsal* card = selectedCard();
    if (!card) {
        setStatus(QStringLiteral("Карточка пациента не выбрана. Выберите случай в списке."));
        return false;
    }
    AnonymousAttempt version;
    version.caseID = card->id;
    version.attemptID = UUID::random();
    version.number = static_cast<int64_t>(card->versions.size()) + 1;
    version.level = card->level;
    version.side = card->side;
    version.root = card->root;
    version.modelID = modelID.toStdString();
    card->versions.push_back(version);
    card->activeVersion = version.attemptID;
    card->activeSession.reset();
    setStatus(QStringLiteral("Начата версия репетиции %1.").arg(version.number));
    return true;
}

void PatientWorkspace::record(const TrainingSession& session) {
    PatientRehearsal* card = selectedCard();
    if (!card || !card->activeVersion) return;
    card->activeSession = session;
}

QString PatientWorkspace::modelContext() const {
    const PatientRehearsal* card = selected();
    if (!card) return QStringLiteral("Учебная сессия без карточки пациента");
    const auto active = anonymous();
    return QStringLiteral("Случай %1 · %2 · %3 · %4 · версия %5. ФИО исключено из контекста.")
        .arg(QString::fromStdString(card->pseudonym), QString::fromStdString(card->level),
             QString::fromStdString(card->side), QString::fromStdString(card->root),
             active ? QString::number(active->number) : QStringLiteral("—"));
}

std::optional<AnonymousAttempt> PatientWorkspace::anonymous() const {
    const PatientRehearsal* card = selected();
    if (!card || !card->activeVersion) return std::nullopt;
    for (const AnonymousAttempt& version : card->versions)
        if (version.attemptID == *card->activeVersion) return version;
    return std::nullopt;
}

void PatientWorkspace::setStatus(const QString& status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

}  // namespace varnholt
