#pragma once
// What the simulator's screens (the practice screen with its operative field and
// instructor panel, the instruments screen, the journal screen) read from the root model
// and do to it. The screens keep no state of their own: they draw from this model on
// every change and write back through it. The shell binds it to the root model.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "simulator/complication.h"
#include "simulator/event_scheduler.h"
#include "simulator/point3.h"
#include "simulator/training_session.h"
#include "simulator/video_bookmark.h"

namespace varnholt {

/// The sections the simulator's screens lead to.
enum class PracticeSection {
    practice,  ///< the operating room
    review,    ///< the training journal
};

class PracticeModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~PracticeModel() override = default;

    // Observed state; each setter notifies only on a change.
    virtual const TrainingSession& session() const = 0;
    /// Screens that change the session in place write it back here (then call persist()).
    virtual void setSession(const TrainingSession& session) = 0;
    virtual QString status() const = 0;
    virtual void setStatus(const QString& status) = 0;
    virtual std::optional<QString> modelLoadError() const = 0;
    virtual void setModelLoadError(const std::optional<QString>& error) = 0;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual double light() const = 0;
    virtual void setLight(double light) = 0;
    virtual double focusX() const = 0;
    virtual void setFocusX(double focusX) = 0;
    virtual double focusY() const = 0;
    virtual void setFocusY(double focusY) = 0;
    virtual bool showLabels() const = 0;
    virtual void setShowLabels(bool show) = 0;
    virtual bool showInstructor() const = 0;
    virtual void setShowInstructor(bool show) = 0;
    virtual QString trackingStatus() const = 0;
    virtual std::vector<VideoBookmark> bookmarks() const = 0;
    /// The teaching event model; null when it did not load.
    virtual const EventScheduler* scheduler() const = 0;

    // The simulator controller: each changes the session at most once, writes the
    // status and saves as its rule says.
    virtual void contact(const QString& target, const Point3& point) = 0;
    virtual void advance() = 0;
    virtual void inject(Complication event) = 0;
    virtual void randomEvent() = 0;
    virtual void reset() = 0;
    virtual void persist() = 0;

    /// Shows `section` unless it is already shown.
    virtual void open(PracticeSection section) = 0;
    /// Opens the operating room and moves the operative recording to `seconds` (clamped
    /// to the recording).
    virtual void seekVideo(double seconds) = 0;
    /// The journal document as it stands now; empty when it cannot be encoded.
    virtual QByteArray report() const = 0;
    /// Writes the journal to `path`; on failure writes nothing, sets the status and
    /// returns false.
    virtual bool exportJournal(const QString& path) = 0;

signals:
    void sessionChanged();
    void statusChanged();
    void modelLoadErrorChanged();
    /// zoom, light, focusX, focusY, showLabels or showInstructor changed.
    void opticsChanged();
    void trackingStatusChanged();
    void bookmarksChanged();
};

}  // namespace varnholt
