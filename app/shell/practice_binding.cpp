/*
 * Presents the root model to the simulator's screens through the narrower practice interface. Most
 * methods forward one call; the exceptions merge signals, convert the optional scheduler to a
 * pointer and map practice sections to program sections. No value is cached or range-checked here,
 * so whatever a setter does to its argument in the root model shows in the next read.
 */
#include "shell/practice_binding.h"

#include "shell/lab_model.h"
#include "video/operative_media_controller.h"

namespace varnholt {

LabPracticeModel::LabPracticeModel(LabModel* model, QObject* parent) : PracticeModel(parent), model_(model) {
    // These are signal-to-signal connections, so a screen that listens to this object needs no
    // knowledge of LabModel. Qt drops them when either end is destroyed.
    connect(model, &LabModel::sessionChanged, this, &PracticeModel::sessionChanged);
    connect(model, &LabModel::statusChanged, this, &PracticeModel::statusChanged);
    connect(model, &LabModel::modelLoadErrorChanged, this, &PracticeModel::modelLoadErrorChanged);
    connect(model, &LabModel::trackingStatusChanged, this, &PracticeModel::trackingStatusChanged);
    connect(model, &LabModel::bookmarksChanged, this, &PracticeModel::bookmarksChanged);
    // Six separate root signals become one opticsChanged. A listener cannot tell which value moved
    // and has to read again whichever of zoom, light, focus, labels and instructor display it
    // uses.
    for (auto changed : {&LabModel::zoomChanged, &LabModel::lightChanged, &LabModel::focusXChanged,
                         &LabModel::focusYChanged, &LabModel::showLabelsChanged, &LabModel::showInstructorChanged}) {
        connect(model, changed, this, &PracticeModel::opticsChanged);
    }
}

const TrainingSession& LabPracticeModel::session() const { return model_->session(); }
void LabPracticeModel::setSession(const TrainingSession& session) { model_->setSession(session); }
QString LabPracticeModel::status() const { return model_->status(); }
void LabPracticeModel::setStatus(const QString& status) { model_->setStatus(status); }
std::optional<QString> LabPracticeModel::modelLoadError() const { return model_->modelLoadError(); }
void LabPracticeModel::setModelLoadError(const std::optional<QString>& error) { model_->setModelLoadError(error); }
double LabPracticeModel::zoom() const { return model_->zoom(); }
void LabPracticeModel::setZoom(double zoom) { model_->setZoom(zoom); }
double LabPracticeModel::light() const { return model_->light(); }
void LabPracticeModel::setLight(double light) { model_->setLight(light); }
double LabPracticeModel::focusX() const { return model_->focusX(); }
void LabPracticeModel::setFocusX(double focusX) { model_->setFocusX(focusX); }
double LabPracticeModel::focusY() const { return model_->focusY(); }
void LabPracticeModel::setFocusY(double focusY) { model_->setFocusY(focusY); }
bool LabPracticeModel::showLabels() const { return model_->showLabels(); }
void LabPracticeModel::setShowLabels(bool show) { model_->setShowLabels(show); }
bool LabPracticeModel::showInstructor() const { return model_->showInstructor(); }
void LabPracticeModel::setShowInstructor(bool show) { model_->setShowInstructor(show); }
QString LabPracticeModel::trackingStatus() const { return model_->trackingStatus(); }
std::vector<VideoBookmark> LabPracticeModel::bookmarks() const { return model_->bookmarks(); }

// An empty scheduler becomes null, which callers have to check for. Otherwise they get the address
// of the contained object, not a copy, so the pointer is for immediate use and should not be kept
// across changes to the model.
const EventScheduler* LabPracticeModel::scheduler() const {
    const auto& scheduler = model_->scheduler();
    return scheduler ? &*scheduler : nullptr;
}

void LabPracticeModel::contact(const QString& target, const Point3& point) { model_->contact(target, point); }
void LabPracticeModel::advance() { model_->advance(); }
void LabPracticeModel::inject(Complication event) { model_->inject(event); }
void LabPracticeModel::randomEvent() { model_->randomEvent(); }
void LabPracticeModel::reset() { model_->reset(); }
void LabPracticeModel::persist() { model_->persist(); }

void LabPracticeModel::open(PracticeSection section) {
    // Review maps to review, and any other value falls to practice.
    const LabSection wanted = section == PracticeSection::review ? LabSection::review : LabSection::practice;
    // Opening the section already shown does not call setSection again.
    if (model_->section() != wanted) model_->setSection(wanted);
}

// The section is switched first and the seek follows, so a jump from the review screen to second
// 90 leaves review and then moves the recording to 90.
void LabPracticeModel::seekVideo(double seconds) {
    // The recording is watched in the operating room; the seek clamps to its length.
    open(PracticeSection::practice);
    model_->media()->seek(seconds);
}
QByteArray LabPracticeModel::report() const { return model_->report(); }
bool LabPracticeModel::exportJournal(const QString& path) { return model_->exportJournal(path); }

}  // namespace varnholt
