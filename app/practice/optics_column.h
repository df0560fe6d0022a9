#pragma once
// The optics column of the practice screen: the microscope toggle, the sliders of
// magnification, light and field position, the labels toggle with the tracking status,
// the instructor toggle with the instructor panel and the event card beneath it, and the
// button that begins a new session. Sliders and toggles write the model on every change.
#include <QScrollArea>

#include "practice/practice_model.h"

class QCheckBox;
class QLabel;

namespace varnholt {

class CorvasseButton;
class EventCard;
class InstructorPanel;
class ModelSlider;

/// The caption over the magnification slider: "Увеличение вида ×" and one decimal.
QString magnificationCaption(double zoom);

class OpticsColumn final : public QScrollArea {
    Q_OBJECT

public:
    explicit OpticsColumn(PracticeModel& model, QWidget* parent = nullptr);

    QCheckBox* microscopeToggle() const { return microscope_; }
    QLabel* zoomLabel() const { return zoomLabel_; }
    ModelSlider* zoomSlider() const { return zoom_; }
    ModelSlider* lightSlider() const { return light_; }
    ModelSlider* focusXSlider() const { return focusX_; }
    ModelSlider* focusYSlider() const { return focusY_; }
    QCheckBox* labelsToggle() const { return labels_; }
    QLabel* trackingLabel() const { return tracking_; }
    QCheckBox* instructorToggle() const { return instructor_; }
    InstructorPanel* instructorPanel() const { return instructorPanel_; }
    EventCard* eventCard() const { return eventCard_; }
    CorvasseButton* newSessionButton() const { return newSession_; }

private:
    void refreshSession();
    void refreshOptics();
    void refreshTracking();

    PracticeModel& model_;
    QCheckBox* microscope_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    ModelSlider* zoom_ = nullptr;
    ModelSlider* light_ = nullptr;
    ModelSlider* focusX_ = nullptr;
    ModelSlider* focusY_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QLabel* tracking_ = nullptr;
    QCheckBox* instructor_ = nullptr;
    InstructorPanel* instructorPanel_ = nullptr;
    EventCard* eventCard_ = nullptr;
    CorvasseButton* newSession_ = nullptr;
};

}  // namespace varnholt
