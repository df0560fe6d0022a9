#pragma once
// The store of patient case cards with their rehearsal versions. For now a stand-in that
// keeps its cards in memory only: it opens no vault, reads no setting and saves nothing.
// It offers what the root model relies on — the selected card, starting a rehearsal
// version, recording the simulator session into it, the name-free context line and the
// anonymous attempt record — and `insert()` for whoever fills it (tests, the demo case).
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "simulator/anonymous_attempt.h"
#include "simulator/training_session.h"
#include "support/uuid_value.h"

namespace varnholt {

/// A case card as far as the stand-in knows it.
struct PatientRehearsal {
    UUID id;
    std::string pseudonym;
    std::string level;  ///< e.g. "L5–S1"
    std::string side;
    std::string root;
    std::vector<AnonymousAttempt> versions;        ///< rehearsal versions, oldest first
    std::optional<UUID> activeVersion;             ///< attemptID of the active version
    std::optional<TrainingSession> activeSession;  ///< last session recorded into it
};

class PatientWorkspace final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    PatientWorkspace() = default;

    /// Adds a card (or replaces the card with the same id).
    void insert(PatientRehearsal card);

    std::optional<UUID> selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<UUID> id);
    /// The card whose id is the selected id; null when none is selected or none matches.
    const PatientRehearsal* selected() const;

    /// Begins a new rehearsal version of the selected card for `modelID` and makes it
    /// active. False (with `status` saying why) when no card is selected.
    bool start(const QString& modelID);
    /// Keeps `session` in the active version of the selected card; no card, no change.
    void record(const TrainingSession& session);
    /// One line about the selected card without the patient's name, or
    /// "Учебная сессия без карточки пациента".
    QString modelContext() const;
    /// The name-free record of the selected card's active version.
    std::optional<AnonymousAttempt> anonymous() const;

    QString status() const { return status_; }

signals:
    void selectedIDChanged();
    void statusChanged();

private:
    PatientRehearsal* selectedCard();
    void setStatus(const QString& status);

    std::vector<PatientRehearsal> cards_;
    std::optional<UUID> selectedID_;
    QString status_;
};

}  // namespace varnholt
