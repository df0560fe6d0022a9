#pragma once
// What the teaching MRI screen reads from the root model and asks of it. The screen keeps
// no volume state of its own: it draws from this model on every change and acts through
// it. The shell binds it to the root model.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace varnholt {

struct NiftiVolume;

class NiftiImagingModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~NiftiImagingModel() override = default;

    /// The volume on display; null when there is none.
    virtual std::shared_ptr<const NiftiVolume> volume() const = 0;
    /// Why the last volume load failed.
    virtual std::optional<QString> volumeError() const = 0;
    /// Where the volume on display came from.
    virtual QString volumeProvenance() const = 0;
    /// A volume load is running.
    virtual bool importingVolume() const = 0;

    /// Shows the dialog for one NIfTI-1 file; the chosen file is imported.
    virtual void chooseVolumeFile() = 0;
    /// Loads one sequence ("T2", "T1") of the teaching lesson.
    virtual void loadMRILesson(const QString& sequence) = 0;
    /// Drops the volume on display; its origin line and any error stay.
    virtual void clearVolume() = 0;

signals:
    void volumeChanged();
    void volumeErrorChanged();
    void volumeProvenanceChanged();
    void importingVolumeChanged();
};

}  // namespace varnholt
