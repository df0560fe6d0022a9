#pragma once
// The course screens on the root model.
#include <QWidget>

#include "course/course_model.h"

namespace varnholt {

class LabModel;

/// The course model over `model`: reads and writes go straight to the root model, and its
/// change signals are passed on. `model` must outlive it.
class LabCourseModel final : public CourseModel {
    Q_OBJECT

public:
    explicit LabCourseModel(LabModel* model, QObject* parent = nullptr);

    const std::vector<CourseModule>& modules() const override;
    const std::vector<SourceRecord>& sources() const override;
    QString selectedModule() const override;
    void setSelectedModule(const QString& id) override;
    void openCourse() override;
    const ResourceBundle& resources() const override;

private:
    LabModel* model_;
};

/// The course section's screen over `model`; the rounds module gets the program's
/// services for web modules.
QWidget* makeCourseScreen(LabModel* model, QWidget* parent);
/// The presentations section's screen over `model`.
QWidget* makePresentationScreen(LabModel* model, QWidget* parent);

}  // namespace varnholt
