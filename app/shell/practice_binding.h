#pragma once
// The simulator's screens on the root model.
#include "practice/practice_model.h"

namespace varnholt {

class LabModel;

/// The practice model over `model`: reads and writes go straight to the root model, and
/// its change signals are passed on. `model` must outlive it.
class LabPracticeModel final : public PracticeModel {
    Q_OBJECT

public:
    explicit LabPracticeModel(LabModel* model, QObject* parent = nullptr);

    const TrainingSession& session() const override;
    void setSession(const TrainingSession& session) override;
    QString status() const override;
    void setStatus(const QString& status) override;
    std::optional<QString> modelLoadError() const override;
    void setModelLoadError(const std::optional<QString>& error) override;
    double zoom() const override;
    void setZoom(double zoom) override;
    double light() const override;
    void setLight(double light) override;
    double focusX() const override;
    void setFocusX(double focusX) override;
    double focusY() const override;
    void setFocusY(double focusY) override;
    bool showLabels() const override;
    void setShowLabels(bool show) override;
    bool showInstructor() const override;
    void setShowInstructor(bool show) override;
    QString trackingStatus() const override;
    std::vector<VideoBookmark> bookmarks() const override;
    const EventScheduler* scheduler() const override;

    void contact(const QString& target, const Point3& point) override;
    void advance() override;
    void inject(Complication event) override;
    void randomEvent() override;
    void reset() override;
    void persist() override;

    void open(PracticeSection section) override;
    void seekVideo(double seconds) override;
    QByteArray report() const override;
    bool exportJournal(const QString& path) override;

private:
    LabModel* model_;
};

}  // namespace varnholt
