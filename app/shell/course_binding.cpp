/*
 * Lets the course screens work on the root model through LabCourseModel, which keeps no course
 * data itself. Reads and writes go to the root model, and its signals come back through the course
 * model, so a module chosen on one screen is announced to the others. withCourseModel gives each
 * screen its own course model and makes the screen its owner.
 */
#include "shell/course_binding.h"

#include "course/course_presentation_view.h"
#include "course/course_view.h"
#include "shell/lab_model.h"
#include "shell/lantrel_services_binding.h"

namespace varnholt {

LabCourseModel::LabCourseModel(LabModel* model, QObject* parent) : CourseModel(parent), model_(model) {
    // Signal to signal: the root model's changes are sent on as the course model's own, and the
    // connections end when either object goes.
    connect(model_, &LabModel::modulesChanged, this, &CourseModel::modulesChanged);
    connect(model_, &LabModel::sourcesChanged, this, &CourseModel::sourcesChanged);
    connect(model_, &LabModel::selectedModuleChanged, this, &CourseModel::selectedModuleChanged);
}

const std::vector<CourseModule>& LabCourseModel::modules() const { return model_->modules(); }

const std::vector<SourceRecord>& LabCourseModel::sources() const { return model_->sources(); }

QString LabCourseModel::selectedModule() const { return model_->selectedModule(); }

void LabCourseModel::setSelectedModule(const QString& id) { model_->setSelectedModule(id); }

void LabCourseModel::openCourse() {
    if (model_->section() != LabSection::course) model_->setSection(LabSection::course);
}

const ResourceBundle& LabCourseModel::resources() const { return model_->resources(); }

namespace {

/// `screen` made over a new course model, which goes with the screen after the screen's
/// own children (they go in the order they came).
template <class Make>
QWidget* withCourseModel(LabModel* model, Make make) {
    auto* course = new LabCourseModel(model);
    QWidget* screen = make(*course);
    course->setParent(screen);
    return screen;
}

}  // namespace

QWidget* makeCourseScreen(LabModel* model, QWidget* parent) {
    const LantrelServices services = lantrelServices(model->resources());
    // Capturing by reference works because withCourseModel calls the lambda before it returns.
    return withCourseModel(model, [&](CourseModel& course) { return new CourseView(course, services, parent); });
}

QWidget* makePresentationScreen(LabModel* model, QWidget* parent) {
    return withCourseModel(model, [&](CourseModel& course) { return new CoursePresentationView(course, parent); });
}

}  // namespace varnholt
