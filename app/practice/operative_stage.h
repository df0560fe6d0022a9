#pragma once
// The stage of the operative field on the practice screen: the field widget on a rounded
// dark ground, with the header row (general view or microscope) over its top and, while a
// teaching event is active, the event banner over its lower part. Header and banner let
// every click through to the field.
#include <QWidget>

#include "practice/event_capsule.h"
#include "practice/practice_model.h"

class QLabel;

namespace varnholt {

class OperativeStage final : public QWidget {
    Q_OBJECT

public:
    /// Takes `field` into the stage.
    OperativeStage(PracticeModel& model, QWidget* field, QWidget* parent = nullptr);

    QWidget* field() const { return field_; }
    QWidget* header() const { return header_; }
    QWidget* banner() const { return banner_; }
    /// The red capsule of the banner.
    EventCapsule* bannerCapsule() const { return capsule_; }
    /// "ОБЩИЙ ВИД" or "МИКРОСКОП".
    QString viewTitle() const;
    /// The banner's text: the active event's title.
    QString bannerTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    PracticeModel& model_;
    QWidget* field_;
    QWidget* header_ = nullptr;
    QLabel* viewTitle_ = nullptr;
    QWidget* banner_ = nullptr;
    EventCapsule* capsule_ = nullptr;
};

}  // namespace varnholt
