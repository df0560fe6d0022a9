#pragma once
// What the course screens (the module list with its card, and the slide deck) read from
// the root model and do to it. The screens keep no course data of their own: they draw
// from this model on every change and write back through it. The shell binds it to the
// root model.
#include <QObject>
#include <QString>

#include <vector>

#include "platform/resource_bundle.h"
#include "simulator/course_module.h"
#include "simulator/source_record.h"

namespace varnholt {

class CourseModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CourseModel() override = default;

    /// The course modules in resource order; empty when the course did not load.
    virtual const std::vector<CourseModule>& modules() const = 0;
    /// The source catalogue in catalogue order.
    virtual const std::vector<SourceRecord>& sources() const = 0;
    /// The id of the chosen module; any text, even one no module has.
    virtual QString selectedModule() const = 0;
    /// Notifies only on a change.
    virtual void setSelectedModule(const QString& id) = 0;
    /// Switches the window to the course section unless it is shown already.
    virtual void openCourse() = 0;
    /// The program's resource bundle (the clinical-rounds page).
    virtual const ResourceBundle& resources() const = 0;

signals:
    void modulesChanged();
    void sourcesChanged();
    void selectedModuleChanged();
};

}  // namespace varnholt
